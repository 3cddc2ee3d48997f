#!/usr/bin/env bash
# CI stage: the VS Code extension. Tests its TextMate grammar and its own
# modules, packages it into editors/vscode/xaledit.vsix with the pinned
# @vscode/vsce 2.x (which runs on Debian 12's Node 18 as on Node 20; the
# install and package stages then carry the .vsix) and checks the package's
# file list. Every step runs under a time limit; a step that cannot run fails.
set -euo pipefail
cd "$(dirname "$0")/../editors/vscode"
if [ ! -x node_modules/.bin/vsce ]; then
  echo "editors/vscode: its packages are missing; run 'npm ci' there first"
  exit 1
fi
timeout 120 npm run -s test:grammar
timeout 120 npm run -s test:unit
timeout 120 npm run -s test:files
rm -f xaledit.vsix
timeout 180 npm run -s package </dev/null
# The listing is read whole: grep -q ending early would stop unzip with SIGPIPE, which pipefail reports.
listing=$(unzip -l xaledit.vsix)
for part in extension/syntaxes/xal.tmLanguage.json extension/extension.js extension/src/server.js extension/images/icon.png; do
  grep -q "$part" <<<"$listing" || { echo "xaledit.vsix lacks $part"; exit 1; }
done
echo "xaledit.vsix: built, with its grammar, its modules and its icon"
