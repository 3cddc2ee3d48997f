#!/usr/bin/env bash
# Installs the pinned code-server and the browser driver into this folder's
# node_modules (ignored by git) without the steps that reach past the npm
# registry: code-server's own install script fetches node-gyp through npx and
# downloads ripgrep, so its work is done here by hand from Debian's packages.
# Safe to run again: a finished install is kept and only checked.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.xal-code-server-ready
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "code-server already installed"
  exit 0
fi

major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" != 20 ]; then
  echo "code-server 4.100 needs Node 20, this machine has Node $major"
  exit 1
fi
for tool in rg g++ make python3 pkg-config; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing $tool: apt-get install ripgrep g++ make python3 pkg-config libkrb5-dev libsecret-1-dev"
    exit 1
  fi
done

headers=$(dirname "$(dirname "$(command -v node)")")
if [ ! -e "$headers/include/node/common.gypi" ]; then
  echo "Node's headers are missing ($headers/include/node): they come with Node's own package"
  exit 1
fi

rm -f "$stamp"
timeout 600 npm ci --ignore-scripts --no-audit --no-fund
gyp=$PWD/node_modules/.bin/node-gyp
vscode=node_modules/code-server/lib/vscode
(
  cd "$vscode"
  timeout 1200 npm install --omit=dev --ignore-scripts --no-audit --no-fund
  # The native modules the server loads, built against this Node's own headers
  # (their install scripts would download prebuilt ones or node-gyp itself).
  for module in kerberos @parcel/watcher @vscode/spdlog native-watchdog node-pty @vscode/deviceid; do
    (cd "node_modules/$module" && timeout 600 "$gyp" rebuild --nodedir="$headers" >/dev/null)
  done
  mkdir -p node_modules/@vscode/ripgrep/bin
  cp "$(command -v rg)" node_modules/@vscode/ripgrep/bin/rg
  # What code-server's install script links after installing.
  rm -rf node_modules.asar
  ln -s node_modules node_modules.asar
  (cd bin/remote-cli && rm -f code-server && ln -s code-linux.sh code-server)
  (cd bin/helpers && rm -f browser.sh && ln -s browser-linux.sh browser.sh)
  cd extensions
  timeout 1200 npm install --omit=dev --ignore-scripts --no-audit --no-fund
)
(cd node_modules/argon2 && PATH=$PWD/../.bin:$PATH timeout 600 ../.bin/node-pre-gyp rebuild \
  --build-from-source --nodedir="$headers" >/dev/null)
echo "$want" >"$stamp"
echo "code-server installed"
