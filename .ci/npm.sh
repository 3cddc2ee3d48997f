#!/usr/bin/env bash
# CI stage: the node packages of the language server's protocol suite and of
# the VS Code extension, installed from their lock files.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd tests/lsp/node && timeout 300 npm ci --no-audit --no-fund)
(cd editors/vscode && timeout 300 npm ci --no-audit --no-fund)
echo "node packages: $(node --version), installed from tests/lsp/node and editors/vscode lock files"
