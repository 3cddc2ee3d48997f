#!/usr/bin/env bash
# CI stage: the Windows build under wine. After the plain core is
# cross-compiled with MinGW-w64 and packed into the zip (`cmake --workflow
# --preset windows`, CI's windows stage), runs every golden case against the
# .exe files under wine, then compiles the example tables under wine (the
# record files must be the Linux release build's, byte for byte, from the
# examples stage), and xaledit.exe's check, decode, build and workbooks
# beside the Linux release build. The zip must hold the record library, and
# the example game must build against it.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/release_built.sh

if ! zip=$(ls build/windows/xaledit-*-win64.zip 2>/dev/null); then
  echo "no Windows build in build/windows: run cmake --workflow --preset windows first"
  exit 1
fi
echo "-- $zip"
listing=$(cmake -E tar tf "$zip")
echo "$listing"
# The libraries built into xaledit.exe come with their licences.
for licence in expat zlib; do
  grep -q "/doc/licenses/$licence.txt$" <<<"$listing" || { echo "the zip holds no doc/licenses/$licence.txt"; exit 1; }
done

echo "-- the record library in the zip, and the example game built against it with MinGW"
for part in bin/libxalrecords.dll lib/libxalrecords.a lib/libxalrecords.dll.a include/xal/records.h \
            lib/pkgconfig/xalrecords.pc lib/cmake/XalEdit/XalEditRecordsTargets.cmake; do
  grep -q "/$part\$" <<<"$listing" || { echo "the zip has no $part"; exit 1; }
done
unpacked=$(mktemp -d)
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
root=$(echo "$unpacked"/xaledit-*-win64)
x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -pedantic -I "$root/include" examples/game/main.c \
  "$root/lib/libxalrecords.a" -o "$unpacked/greyfen.exe"
rm -rf "$unpacked"
echo "greyfen.exe builds with gcc -std=c99 -pedantic against the zip's library"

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

echo "-- xaledit.exe's workbooks under wine beside the Linux release build"
sh tests/windows/xaledit_workbooks.sh build/windows/bin build/release/bin

echo "-- xaledit.exe lsp under wine: initialize and shutdown"
sh tests/windows/xaledit_lsp.sh build/windows/bin
