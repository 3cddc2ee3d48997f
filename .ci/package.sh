#!/usr/bin/env bash
# CI stage: the Debian package. Builds the release with the /usr prefix (linked
# against the system's shared libraries, whose packages dpkg-shlibdeps names),
# packs it with cpack, checks it with lintian (no error may remain), installs it
# with dpkg, reads a man page and compiles the installed example tables with
# the installed compilers; the bytes must be the release build's
# (build/release/examples/, from the examples stage). The package is removed
# again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/release_built.sh
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

# The hardening that Debian builds its own packages with, beyond what g++ does by default.
cmake --preset release -B build/package -DCMAKE_INSTALL_PREFIX=/usr -DXAL_STATIC=OFF \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,now" >/dev/null
cmake --build build/package --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/xaledit_*.deb)

echo "-- $deb: metadata"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Section Priority Depends
echo "-- files"
dpkg-deb --contents "$deb" | awk '{print $6}'
echo "-- lintian"
lintian --fail-on error --display-info "$deb" && echo "lintian: no error"

# Installed, that is: a package removed earlier leaves only its state, which is no reason to stop.
if dpkg-query --showformat='${Status}' --show xaledit 2>/dev/null | grep -q ' installed$'; then
  echo "a package xaledit is installed already: not replacing it"
  exit 1
fi
trap '$SUDO dpkg --purge xaledit >/dev/null' EXIT
$SUDO dpkg -i "$deb" >/dev/null
echo "-- installed: xaledit $(dpkg-query --showformat='${Version}' --show xaledit), $(command -v XalEditDeath)"
man -w XalEditDeath
page=$(man XalEditDeath 2>/dev/null)
grep -q "compile the death table" <<<"$page" && echo "man XalEditDeath: shows the page"
bash .ci/examples_match.sh /usr/bin /usr/share/doc/xaledit/examples

# A game's build finds the installed package where CMake looks by default.
game=$(mktemp -d)
cmake -S examples/game -B "$game" >/dev/null && echo "find_package(XalEdit) finds $(grep '^XalEdit_DIR' "$game/CMakeCache.txt")"
rm -rf "$game"
