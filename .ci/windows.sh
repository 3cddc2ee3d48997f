#!/usr/bin/env bash
# CI stage: the Windows build. Cross-compiles the plain core with MinGW-w64
# and packs the zip (`cmake --workflow --preset windows`), runs every golden
# case against the .exe files under wine, then compiles the example tables
# under wine (the record files must be the Linux build's, byte for byte), and
# xaledit.exe's check, decode and build beside the Linux release build.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset examples >/dev/null  # the Linux record files to compare with
cmake --workflow --preset windows >/dev/null
zip=$(ls build/windows/xaledit-*-win64.zip)
echo "-- $zip"
cmake -E tar tf "$zip"

# One private wine prefix for both runs; nothing of wine's stays outside it.
. tests/windows/wine_private.sh
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; wine_forget "$WINEPREFIX"' EXIT

echo "-- golden cases under wine"
bash tests/windows/run_golden.sh build/windows/bin

echo "-- the example tables under wine"
# The golden run's wrappers start each .exe under wine, as a Linux program.
bash .ci/examples_match.sh build/wine-golden/bin examples

echo "-- xaledit.exe under wine beside the Linux release build"
cmake --workflow --preset release >/dev/null
sh tests/windows/xaledit_smoke.sh build/windows/bin build/release/bin examples

echo "-- xaledit.exe lsp under wine: initialize and shutdown"
sh tests/windows/xaledit_lsp.sh build/windows/bin
