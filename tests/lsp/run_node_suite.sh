#!/usr/bin/env bash
# Runs the node protocol suite under a time limit; exit 77 (skipped) when its
# packages are not installed (npm ci in tests/lsp/node does that).
set -euo pipefail
node=$1
cd "$(dirname "$0")/node"
if [ ! -d node_modules/vscode-languageserver-protocol ]; then
  echo "tests/lsp/node: run 'npm ci' there first; the protocol suite is skipped"
  exit 77
fi
exec timeout 150 "$node" --test --test-reporter=tap
