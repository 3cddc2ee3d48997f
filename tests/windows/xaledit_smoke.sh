#!/bin/sh
# xaledit.exe under wine beside the Linux build: check, decode, build and fix on the
# example tables, the record files compared byte for byte with the Linux ones,
# the diagnostics compared with CR LF line ends made LF, and the exit statuses.
#
# Usage: tests/windows/xaledit_smoke.sh WINDOWS_BIN LINUX_BIN [EXAMPLES]
#   WINDOWS_BIN  folder of xaledit.exe and the five compilers' .exe files
#   LINUX_BIN    folder of a Linux build's xaledit and compilers (release)
#   EXAMPLES     folder of the example tables (default: examples/ beside tests/)
# WINE names the wine program (default /usr/lib/wine/wine64), WINESERVER its
# server (default: wineserver beside it). Exit status 0
# when every case passed, 1 when one failed, 2 for a usage error.
set -u

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
  sed -n 6,12p "$0" >&2
  exit 2
fi
win_bin=$(cd "$1" && pwd) || exit 2
linux_bin=$(cd "$2" && pwd) || exit 2
examples=$(cd "${3:-$here/../../examples}" && pwd) || exit 2
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-$(dirname "$wine")/wineserver}
for program in xaledit XalEditCharacter XalEditTalk XalEditClue XalEditCommand XalEditDeath; do
  [ -x "$linux_bin/$program" ] || { echo "no $linux_bin/$program" >&2; exit 2; }
  [ -f "$win_bin/$program.exe" ] || { echo "no $win_bin/$program.exe" >&2; exit 2; }
done
[ -x "$wine" ] || { echo "no wine at $wine (set WINE)" >&2; exit 2; }
[ -x "$wineserver" ] || { echo "no wineserver at $wineserver (set WINESERVER)" >&2; exit 2; }

work=$(mktemp -d)
. "$here/wine_private.sh"
trap '"$wineserver" -w; wine_forget "$work/prefix"; rm -rf "$work"' EXIT INT TERM
export WINEPREFIX="$work/prefix"
. "$here/side_by_side.sh"

# The same status and, with CR LF made LF, the same standard error on both systems.
same_diagnostics() {
  name=$1
  if [ "$(status)" != "$(cat "$work/lstatus")" ]; then
    fail "$name: exit status $(status) on Windows, $(cat "$work/lstatus") on Linux"
  elif ! lf "$work/err" | cmp -s - "$work/lerr"; then
    fail "$name: the diagnostics differ"
    lf "$work/err" | diff "$work/lerr" - | sed 's/^/      /' | head -20
  else
    pass "$name (exit status $(status))"
  fi
}

mkdir -p "$work/linux" "$work/windows"
cp "$examples"/*.txt "$work/linux/"
cp "$examples"/*.txt "$work/windows/"
# The prefix is made once, and its setup has ended before anything is compared.
"$wine" cmd /c exit >/dev/null 2>&1
"$wineserver" -w

tables="characters.txt:XalEditCharacter:xalCharacter.dat talk.txt:XalEditTalk:xalTalk.dat clues.txt:XalEditClue:xalClue.dat
commands.txt:XalEditCommand:xalCommand.dat deaths.txt:XalEditDeath:xalDeath.dat"

# The compilers: the .exe record files are the Linux ones.
for entry in $tables; do
  source=${entry%%:*} rest=${entry#*:}
  compiler=${rest%%:*} record=${rest#*:}
  lin "$work/linux" "$compiler" "$source"
  win "$work/windows" "$compiler" "$source"
  if cmp -s "$work/linux/$record" "$work/windows/$record"; then
    pass "$compiler.exe $source: $record the same bytes"
  else
    fail "$compiler.exe $source: $record differs from the Linux one"
  fi
done

# check: every example table is clean, alone and all together.
for entry in $tables; do
  source=${entry%%:*}
  win "$work/windows" xaledit check "$source"
  lin "$work/linux" xaledit check "$source"
  same_diagnostics "xaledit.exe check $source"
done
win "$work/windows" xaledit check characters.txt talk.txt clues.txt commands.txt deaths.txt
lin "$work/linux" xaledit check characters.txt talk.txt clues.txt commands.txt deaths.txt
same_diagnostics "xaledit.exe check of all five tables"

# check: faults, and the exit statuses 1 and 2.
printf '3\tabc\nnot a number\tdef\nEND OF FILE\t' >"$work/windows/deaths-bad.txt"
cp "$work/windows/deaths-bad.txt" "$work/linux/"
printf '\357\273\2771\tHELLO\t0,\tsomeone\tsays\nEND OF FILE\t' >"$work/windows/characters-bom.txt"
cp "$work/windows/characters-bom.txt" "$work/linux/"
win "$work/windows" xaledit check --kind death deaths-bad.txt
lin "$work/linux" xaledit check --kind death deaths-bad.txt
same_diagnostics "xaledit.exe check of a table with an error"
win "$work/windows" xaledit check --kind character characters-bom.txt
lin "$work/linux" xaledit check --kind character characters-bom.txt
same_diagnostics "xaledit.exe check of a table with warnings"
win "$work/windows" xaledit check --kind character --werror characters-bom.txt
lin "$work/linux" xaledit check --kind character --werror characters-bom.txt
same_diagnostics "xaledit.exe check --werror"
win "$work/windows" xaledit check --diagnostics-format=json --kind death deaths-bad.txt
lin "$work/linux" xaledit check --diagnostics-format=json --kind death deaths-bad.txt
same_diagnostics "xaledit.exe check --diagnostics-format=json"
win "$work/windows" xaledit check no-such-table.txt
lin "$work/linux" xaledit check no-such-table.txt
same_diagnostics "xaledit.exe check of a missing file"
win "$work/windows" xaledit check notes.txt
lin "$work/linux" xaledit check notes.txt
same_diagnostics "xaledit.exe check of a file whose kind is not known"
mkdir -p "$work/windows/folder.txt"
win "$work/windows" xaledit check --kind death folder.txt
if [ "$(status)" = 2 ] && grep -q "it is a folder" "$work/err"; then
  pass "xaledit.exe check of a folder (exit status 2)"
else
  fail "xaledit.exe check of a folder: exit status $(status): $(lf "$work/err")"
fi
win "$work/windows" xaledit check --kind death NUL
if [ "$(status)" = 2 ] && grep -q "not a regular file" "$work/err"; then
  pass "xaledit.exe check of the device NUL (exit status 2)"
else
  fail "xaledit.exe check of the device NUL: exit status $(status): $(lf "$work/err")"
fi

# decode: the same bytes on standard output as on Linux, in every format, and
# the source form compiles back to the record file.
for entry in $tables; do
  source=${entry%%:*} rest=${entry#*:}
  compiler=${rest%%:*} record=${rest#*:}
  for format in source annotated json; do
    win "$work/windows" xaledit decode --format "$format" "$record"
    lin "$work/linux" xaledit decode --format "$format" "$record"
    if [ "$(status)" = 0 ] && cmp -s "$work/out" "$work/lout"; then
      pass "xaledit.exe decode --format $format $record: the Linux bytes"
    else
      fail "xaledit.exe decode --format $format $record: exit status $(status), output differs: $(lf "$work/err")"
    fi
  done
  mkdir -p "$work/again"
  win "$work/windows" xaledit decode "$record"
  cp "$work/out" "$work/again/$source"
  win "$work/again" "$compiler" "$source"
  if cmp -s "$work/again/$record" "$work/windows/$record"; then
    pass "$record decoded and compiled again by $compiler.exe: the same bytes"
  else
    fail "$record decoded and compiled again by $compiler.exe differs"
  fi
done
printf 'not a record file' >"$work/windows/xalDeath-text.dat"
cp "$work/windows/xalDeath-text.dat" "$work/linux/"
win "$work/windows" xaledit decode --kind death xalDeath-text.dat
lin "$work/linux" xaledit decode --kind death xalDeath-text.dat
same_diagnostics "xaledit.exe decode of a file that is no record file"

# build: the record files of the whole folder, the Linux bytes, again over
# the old ones, and never over a source table.
win "$work/windows" xaledit build -o out
lin "$work/linux" xaledit build -o out
same_diagnostics "xaledit.exe build of the examples"
for entry in $tables; do
  record=${entry##*:}
  if cmp -s "$work/windows/out/$record" "$work/linux/out/$record" &&
    cmp -s "$work/windows/out/$record" "$work/windows/$record"; then
    pass "xaledit.exe build: $record the same bytes"
  else
    fail "xaledit.exe build: $record differs"
  fi
done
printf 'old' >"$work/windows/out/stale" # a file that a build leaves alone
win "$work/windows" xaledit build -o out
if [ "$(status)" = 0 ] && cmp -s "$work/windows/out/xalTalk.dat" "$work/linux/out/xalTalk.dat" &&
  [ "$(ls -a "$work/windows/out" | grep -c '\.new-')" = 0 ]; then
  pass "xaledit.exe build again replaces the old record files, no temporary file left"
else
  fail "xaledit.exe build again: exit status $(status): $(lf "$work/err")"
fi
cp "$work/windows/deaths.txt" "$work/windows/out/xalDeath.dat"
cp "$work/windows/deaths.txt" "$work/linux/out/xalDeath.dat"
win "$work/windows" xaledit build -o out deaths.txt
lin "$work/linux" xaledit build -o out deaths.txt
same_diagnostics "xaledit.exe build refuses to write over a source table"
if cmp -s "$work/windows/out/xalDeath.dat" "$work/windows/deaths.txt"; then
  pass "xaledit.exe build left the source table where the record file would go"
else
  fail "xaledit.exe build wrote over a source table"
fi
win "$work/windows" xaledit build --kind death -o out deaths-bad.txt
lin "$work/linux" xaledit build --kind death -o out deaths-bad.txt
same_diagnostics "xaledit.exe build of a table with an error"

# The record file guards: another kind's records, a read-only file, and the
# temporary file of a stopped build (its process id is beyond any there is).
cp "$work/windows/out/xalDeath.dat" "$work/windows/out/xalTalk.dat"
cp "$work/linux/out/xalDeath.dat" "$work/linux/out/xalTalk.dat"
win "$work/windows" xaledit build -o out talk.txt
lin "$work/linux" xaledit build -o out talk.txt
same_diagnostics "xaledit.exe build refuses a record file of another kind"
chmod a-w "$work/windows/out/xalClue.dat"
win "$work/windows" xaledit build -o out clues.txt
if [ "$(status)" = 1 ] && grep -q "it is read-only" "$work/err"; then
  pass "xaledit.exe build refuses a read-only record file (exit status 1)"
else
  fail "xaledit.exe build of a read-only record file: exit status $(status): $(lf "$work/err")"
fi
win "$work/windows" xaledit build --force -o out clues.txt
if [ "$(status)" = 0 ] && cmp -s "$work/windows/out/xalClue.dat" "$work/linux/out/xalClue.dat"; then
  pass "xaledit.exe build --force replaces a read-only record file"
else
  fail "xaledit.exe build --force: exit status $(status): $(lf "$work/err")"
fi
chmod u+w "$work/windows/out/xalClue.dat"
printf 'partial' >"$work/windows/out/.xalClue.dat.new-2147483646-0"
win "$work/windows" xaledit build -o out clues.txt
if [ "$(status)" = 0 ] && [ ! -e "$work/windows/out/.xalClue.dat.new-2147483646-0" ] && grep -q "removed" "$work/err"; then
  pass "xaledit.exe build removes the temporary file of a stopped build"
else
  fail "xaledit.exe build and a stopped build's temporary file: exit status $(status): $(lf "$work/err")"
fi

# diff: the same lines on both systems.
win "$work/windows" xaledit diff out/xalClue.dat out/xalClue.dat
if [ "$(status)" = 0 ] && [ ! -s "$work/out" ]; then
  pass "xaledit.exe diff of a file with itself (exit status 0)"
else
  fail "xaledit.exe diff of a file with itself: exit status $(status): $(lf "$work/err")"
fi
win "$work/windows" xaledit diff out/xalCharacter.dat
lin "$work/linux" xaledit diff out/xalCharacter.dat
if [ "$(status)" = 0 ] && lf "$work/out" | cmp -s - "$work/lout"; then
  pass "xaledit.exe diff lists a record file's entries as on Linux"
else
  fail "xaledit.exe diff of one file: exit status $(status): $(lf "$work/err")"
fi

# fix: the same mended bytes on both systems, no temporary file left, and a clean table left alone.
printf '\357\273\277"HELLO"\t1\tALAQUA \t0\tHi.\r\n\r\nGOODBYE\t1\tALAQUA\t0\tBye.\r\nEND OF FILE\r\n' >"$work/windows/talk-fix.txt"
cp "$work/windows/talk-fix.txt" "$work/linux/talk-fix.txt"
win "$work/windows" xaledit fix --kind talk talk-fix.txt
lin "$work/linux" xaledit fix --kind talk talk-fix.txt
if [ "$(status)" = 0 ] && [ "$(cat "$work/lstatus")" = 0 ] && cmp -s "$work/windows/talk-fix.txt" "$work/linux/talk-fix.txt" &&
  grep -q '^HELLO' "$work/windows/talk-fix.txt" && [ "$(ls -a "$work/windows" | grep -c '\.new-')" = 0 ]; then
  pass "xaledit.exe fix: the Linux bytes, no temporary file left"
else
  fail "xaledit.exe fix: exit status $(status): $(lf "$work/err")"
fi
cp "$work/windows/deaths.txt" "$work/deaths-before.txt"
win "$work/windows" xaledit fix deaths.txt
if [ "$(status)" = 0 ] && [ ! -s "$work/out" ] && cmp -s "$work/windows/deaths.txt" "$work/deaths-before.txt"; then
  pass "xaledit.exe fix leaves a clean table alone"
else
  fail "xaledit.exe fix of a clean table: exit status $(status): $(lf "$work/out") $(lf "$work/err")"
fi

# Windows paths: backslashes, and the kind from a name in another folder.
win "$work" xaledit check 'windows\deaths.txt'
if [ "$(status)" = 0 ]; then
  pass "xaledit.exe check windows\\deaths.txt (exit status 0)"
else
  fail "xaledit.exe check windows\\deaths.txt: exit status $(status): $(lf "$work/err")"
fi
win "$work" xaledit build -o 'windows\out2\' windows
if [ "$(status)" = 0 ] && cmp -s "$work/windows/out2/xalClue.dat" "$work/linux/out/xalClue.dat"; then
  pass "xaledit.exe build -o windows\\out2\\ windows: the Linux bytes"
else
  fail "xaledit.exe build -o windows\\out2\\ windows: exit status $(status): $(lf "$work/err")"
fi

echo "xaledit under wine: $passed passed, $failed failed"
[ "$failed" = 0 ]
