#!/usr/bin/env bash
# CI stage: the bundled example tables compiled by the release build's five
# compilers (into build/release/examples/, the record files that the install,
# package and Windows stages compare with), each saying "Didn't fail".
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/release_built.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --build --preset examples | tee "$log"
verdicts=$(grep -ac "^Didn't fail$" "$log" || true)
if [ "$verdicts" -ne 5 ]; then
  echo "expected five example tables to compile without failure, saw $verdicts"
  exit 1
fi
echo "five example tables compiled without failure into build/release/examples/"
