#!/usr/bin/env bash
# A real VS Code (the pinned code-server) with the built extension installed,
# driven from headless Chromium over the DevTools protocol, on a copy of the
# example tables. Screenshots go to artefacts/ beside this script.
# Usage: run.sh XALEDIT VSIX   (install.sh first installs code-server)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
xaledit=$(readlink -f "$1")
vsix=$(readlink -f "$2")
if [ ! -f "$here/node_modules/.xal-code-server-ready" ]; then
  echo "code-server is not installed: run $here/install.sh first"
  exit 1
fi
chromium=${XAL_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
  echo "chromium is not installed: apt-get install chromium"
  exit 1
fi
work=$(mktemp -d)
# XAL_KEEP_WORK=1 keeps the folder (the tables, code-server's logs) for a look afterwards.
[ -n "${XAL_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
rm -rf "$here/artefacts"
mkdir -p "$here/artefacts"
echo "work folder: $work"
export XAL_WORK=$work XAL_XALEDIT=$xaledit XAL_VSIX=$vsix XAL_CHROMIUM=$chromium
export XAL_EXAMPLES=$here/../../../examples XAL_ARTEFACTS=$here/artefacts
exec timeout 600 node --test --test-concurrency=1 --test-reporter=tap "$here/e2e.test.mjs"
