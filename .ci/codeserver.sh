#!/usr/bin/env bash
# CI stage: the VS Code extension in a real VS Code. Installs what the pinned
# code-server and headless Chromium need (Debian packages; code-server from its
# lock file into tests/editors/vscode/node_modules, kept between runs), then
# runs tests/editors/vscode/run.sh with the release xaledit and the .vsix of
# the vscode stage. Its screenshots are in tests/editors/vscode/artefacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
need=()
for tool in chromium:chromium rg:ripgrep g++:g++ make:make python3:python3 pkg-config:pkg-config; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
for header in krb5.h:libkrb5-dev libsecret-1/libsecret/secret.h:libsecret-1-dev; do
  [ -e "/usr/include/${header%%:*}" ] || need+=("${header##*:}")
done
if [ "${#need[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi
xaledit=build/release/bin/xaledit
vsix=editors/vscode/xaledit.vsix
[ -x "$xaledit" ] || { echo "no $xaledit: the release stage builds it"; exit 1; }
[ -f "$vsix" ] || { echo "no $vsix: the vscode stage packages it"; exit 1; }
timeout 1800 tests/editors/vscode/install.sh
tests/editors/vscode/run.sh "$xaledit" "$vsix"
