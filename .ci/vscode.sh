#!/usr/bin/env bash
# CI stage: the VS Code extension. Tests its TextMate grammar, packages it
# into editors/vscode/xaledit.vsix with the pinned @vscode/vsce (which needs
# Node 20; the install and package stages then carry the .vsix) and checks
# the package's file list. Every step runs under a time limit.
set -euo pipefail
cd "$(dirname "$0")/../editors/vscode"
timeout 120 npm run -s test:grammar
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
  echo "Node $major: @vscode/vsce 3.9 needs Node 20, so no .vsix is built here"
  exit 0
fi
timeout 120 npm run -s test:files
rm -f xaledit.vsix
timeout 180 npx vsce package --allow-missing-repository -o xaledit.vsix </dev/null
# The listing is read whole: grep -q ending early would stop unzip with SIGPIPE, which pipefail reports.
listing=$(unzip -l xaledit.vsix)
grep -q "extension/syntaxes/xal.tmLanguage.json" <<<"$listing"
echo "xaledit.vsix: built, with its grammar"
