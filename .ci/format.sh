#!/usr/bin/env bash
# CI stage: every C++ file in the tree is as clang-format leaves it, with the
# project's .clang-format. It changes nothing; the files that differ are named.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cc' '*.h')
if clang-format --dry-run --Werror "${files[@]}"; then
  echo "clang-format: ${#files[@]} files as formatted"
else
  echo "clang-format: the files above differ; run: git ls-files '*.cc' '*.h' | xargs clang-format -i"
  exit 1
fi
