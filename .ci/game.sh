#!/usr/bin/env bash
# CI stage: the example game (examples/game/) builds against an installed
# XalEdit through find_package(XalEdit) and xaledit_add_tables(), and loads
# its tables with the record library (built with gcc and clang, through
# pkg-config and find_package, all printing the same records): every table
# is compiled on the first build, none on a build with nothing changed, only a
# changed table after an edit; the tables are checked together before any is
# compiled, so a table with an error (a death numbered 0) or, under WERROR, a
# reference to a character that characters.txt does not define fails the
# build before anything is written, and the previous record files stay whole.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/release_built.sh

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null
cp -r examples "$work/"
tables="$work/examples"
data="$work/build/data"

build() {
  local status=0
  cmake --build "$work/build" >"$work/build.log" 2>&1 || status=$?
  sed 's/^/  | /' "$work/build.log"
  return "$status"
}
expect_compiled() {
  local compiled
  compiled=$( (grep -o 'Compiling table [^ ]*' "$work/build.log" || true) | sed 's/Compiling table //' | sort | xargs)
  if [ "$compiled" != "$1" ]; then
    echo "expected to compile [$1], compiled [$compiled]"
    exit 1
  fi
  echo "compiled: [${compiled}]"
}

echo "-- configure examples/game against the installed prefix"
cmake -S "$tables/game" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
echo "-- first build"
build
expect_compiled "../characters.txt ../clues.txt ../commands.txt ../deaths.txt ../talk.txt"
"$work/build/greyfen" >"$work/game.out"
head -3 "$work/game.out"

echo "-- the game against the installed record library: gcc and clang, through pkg-config and find_package"
flags=(-std=c99 -Wall -Wextra -Werror -pedantic)
for cc in gcc clang; do
  $cc "${flags[@]}" -I records/include -fsyntax-only records/src/*.c
  echo "$cc: the record library's sources are C99 without a warning"
done
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/$(gcc -print-multiarch)/pkgconfig"
for cc in gcc clang; do
  read -r -a found <<<"$(pkg-config --cflags --libs xalrecords)"
  $cc "${flags[@]}" "-DGREYFEN_DATA=\"$data\"" "$tables/game/main.c" "${found[@]}" -o "$work/greyfen-$cc"
  LD_LIBRARY_PATH="$(pkg-config --variable=libdir xalrecords)" "$work/greyfen-$cc" | cmp - "$work/game.out"
  echo "$cc, pkg-config: the same records"
done
cmake -S "$tables/game" -B "$work/build-clang" -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="${flags[*]}" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build-clang" >/dev/null
"$work/build-clang/greyfen" | cmp - "$work/game.out"
echo "clang, find_package: the same records"

echo "-- build again, nothing changed"
build
expect_compiled ""

echo "-- touch talk.txt"
touch "$tables/talk.txt"
build
expect_compiled "../talk.txt"

echo "-- change the first death's description"
cp "$data/xalDeath.dat" "$work/before.dat"
sed -i '1s/$/ (revised)/' "$tables/deaths.txt"
build
expect_compiled "../deaths.txt"
if cmp -s "$work/before.dat" "$data/xalDeath.dat"; then
  echo "xalDeath.dat did not change"
  exit 1
fi

expect_checked() {
  if ! grep -q "Checking tables together" "$work/build.log"; then
    echo "the tables were not checked together"
    exit 1
  fi
}
expect_in_log() {
  if ! grep -q -- "$1" "$work/build.log"; then
    echo "the build log does not say \"$1\""
    exit 1
  fi
}

echo "-- a death numbered 0 at the top of deaths.txt"
cp "$data/xalDeath.dat" "$work/before.dat"
cp "$tables/deaths.txt" "$work/deaths.txt"
sed -i '1i 0\tA death without a number.' "$tables/deaths.txt"
if build; then
  echo "the build passed with a broken table"
  exit 1
fi
expect_checked
expect_compiled ""
expect_in_log "deaths.txt:1:1: error: "
cmp "$work/before.dat" "$data/xalDeath.dat"
echo "the check failed the build before any table was compiled, and the previous xalDeath.dat is whole"
cp "$work/deaths.txt" "$tables/deaths.txt"

echo "-- a talk line that names a character characters.txt does not define (WERROR)"
cp "$data/xalTalk.dat" "$work/before.dat"
cp "$tables/talk.txt" "$work/talk.txt"
sed -i '1i HELLO\t9\t134217999\t0\tWho is there?' "$tables/talk.txt"
if build; then
  echo "the build passed with a reference to no character under WERROR"
  exit 1
fi
expect_checked
expect_compiled ""
expect_in_log "\[-Wunknown-reference\]"
cmp "$work/before.dat" "$data/xalTalk.dat"
echo "the cross-table warning failed the build, and the previous xalTalk.dat is whole"
cp "$work/talk.txt" "$tables/talk.txt"
build
expect_compiled "../deaths.txt ../talk.txt"

echo "-- WARNINGS turns the warning off for the check and the build"
mkdir -p "$work/quiet"
cp "$tables/characters.txt" "$work/quiet/"
printf 'HELLO\t9\t134217999\t0\tWho is there?\nEND OF FILE\t\n' >"$work/quiet/talk.txt"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(Quiet NONE)\nfind_package(XalEdit REQUIRED)\n%s\n' \
  "xaledit_add_tables(TARGET t SOURCES characters.txt talk.txt WERROR WARNINGS no-unknown-reference)" \
  >"$work/quiet/CMakeLists.txt"
cmake -S "$work/quiet" -B "$work/quiet/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/quiet/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
expect_checked
test -s "$work/quiet/build/xalTalk.dat"
echo "built with -Wno-unknown-reference under WERROR"

echo "-- xaledit_add_tables refuses what it cannot compile"
misuse() {
  local expected=$1 call=$2
  mkdir -p "$work/misuse"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(Misuse NONE)\nfind_package(XalEdit REQUIRED)\n%s\n' "$call" \
    >"$work/misuse/CMakeLists.txt"
  if cmake -S "$work/misuse" -B "$work/misuse/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/misuse.log" 2>&1 \
     || ! grep -q "$expected" "$work/misuse.log"; then
    echo "no \"$expected\" for $call"
    cat "$work/misuse.log"
    exit 1
  fi
  rm -rf "$work/misuse"
  echo "refused: $call"
}
misuse "is not known from its name" "xaledit_add_tables(TARGET t SOURCES notes.txt)"
misuse "would both write" "xaledit_add_tables(TARGET t SOURCES a/deaths.txt b/Deaths.txt)"
misuse "usage: xaledit_add_tables" "xaledit_add_tables(TARGET t)"
misuse "unknown arguments" "xaledit_add_tables(game_tables TARGET t SOURCES deaths.txt)"
