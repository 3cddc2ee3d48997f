#!/usr/bin/env bash
# CI stage: `cmake --install` of the release build into a temporary prefix, then
# the installed compilers compile the installed example tables into the same
# bytes as the build's.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset examples >/dev/null  # the reference record files
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null
bash .ci/examples_match.sh "$prefix/bin" "$prefix/share/doc/xaledit/examples"
