#!/usr/bin/env bash
# CI stage: the Windows build under wine. After the plain core is
# cross-compiled with MinGW-w64 and packed into the zip (`cmake --workflow
# --preset windows`, CI's windows stage), runs every golden case against the
# .exe files under wine, then compiles the example tables under wine (the
# record files must be the Linux release build's, byte for byte, from the
# examples stage), and xaledit.exe's check, decode and build beside the Linux
# release build.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/release_built.sh

if ! zip=$(ls build/windows/xaledit-*-win64.zip 2>/dev/null); then
  echo "no Windows build in build/windows: run cmake --workflow --preset windows first"
  exit 1
fi
echo "-- $zip"
cmake -E tar tf "$zip"

# One private wine prefix for both runs; nothing of wine's stays outside it.
. tests/windows/wine_private.sh
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; wine_forget "$WINEPREFIX"' EXIT

echo "-- golden cases under wine"
XAL_WINE_SHARDS=${XAL_WINE_SHARDS:-${CI_JOBS:-4}} bash tests/windows/run_golden.sh build/windows/bin

echo "-- the example tables under wine"
# The golden run's wrappers start each .exe under wine, as a Linux program.
bash .ci/examples_match.sh build/wine-golden/bin examples

echo "-- xaledit.exe under wine beside the Linux release build"
sh tests/windows/xaledit_smoke.sh build/windows/bin build/release/bin examples

echo "-- xaledit.exe lsp under wine: initialize and shutdown"
sh tests/windows/xaledit_lsp.sh build/windows/bin
