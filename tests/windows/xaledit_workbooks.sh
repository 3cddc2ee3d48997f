#!/bin/sh
# xaledit.exe's workbooks under wine beside the Linux build. Real LibreOffice
# workbooks (.ods and .xlsx, made by soffice from the sheet tests' office
# tables) build, check and import under wine as on Linux: the same record
# files and tables byte for byte, the same diagnostics with CR LF made LF, the
# same exit statuses, and the same help. Then workbooks that xaledit.exe
# exports read back through the Linux import as the very tables they came
# from, and build to the Linux record files.
#
# Usage: tests/windows/xaledit_workbooks.sh WINDOWS_BIN LINUX_BIN
#   WINDOWS_BIN  folder of xaledit.exe
#   LINUX_BIN    folder of a Linux build's xaledit (with workbooks)
# WINE names the wine program (default /usr/lib/wine/wine64), WINESERVER its
# server (default: wineserver beside it). Needs soffice
# (libreoffice-calc-nogui). Exit status 0 when every case passed, 1 when one
# failed, 2 when it cannot run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
  sed -n 10,17p "$0" >&2
  exit 2
fi
win_bin=$(cd "$1" && pwd) || exit 2
linux_bin=$(cd "$2" && pwd) || exit 2
office=$here/../xaledit/fixtures/sheet/office
examples=$here/../../examples
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-$(dirname "$wine")/wineserver}
[ -x "$linux_bin/xaledit" ] || { echo "no $linux_bin/xaledit" >&2; exit 2; }
[ -f "$win_bin/xaledit.exe" ] || { echo "no $win_bin/xaledit.exe" >&2; exit 2; }
[ -x "$wine" ] || { echo "no wine at $wine (set WINE)" >&2; exit 2; }
command -v soffice >/dev/null || { echo "no soffice to make the workbooks (apt-get install libreoffice-calc-nogui)" >&2; exit 2; }

work=$(mktemp -d)
. "$here/wine_private.sh"
trap '"$wineserver" -w; wine_forget "$work/prefix"; rm -rf "$work"' EXIT INT TERM
export WINEPREFIX="$work/prefix"
. "$here/side_by_side.sh"

# same NAME FOLDER...: the same status and diagnostics on both systems (the
# Windows ones with CR LF made LF and a path's \ made /), and each FOLDER
# (under windows/ and linux/) holding the same files, byte for byte.
same() {
  name=$1
  shift
  if [ "$(cat "$work/status")" != "$(cat "$work/lstatus")" ]; then
    fail "$name: exit status $(cat "$work/status") on Windows, $(cat "$work/lstatus") on Linux: $(tr -d '\r' <"$work/err")"
    return
  fi
  if ! tr -d '\r' <"$work/err" | tr '\\' / | cmp -s - "$work/lerr"; then
    fail "$name: the diagnostics differ"
    tr -d '\r' <"$work/err" | tr '\\' / | diff "$work/lerr" - | sed 's/^/      /' | head -20
    return
  fi
  for folder in "$@"; do
    if ! diff -r "$work/windows/$folder" "$work/linux/$folder" >"$work/diff" 2>&1; then
      fail "$name: $folder differs from the Linux one"
      sed 's/^/      /' "$work/diff" | head -10
      return
    fi
  done
  pass "$name (exit status $(cat "$work/status")$([ $# -gt 0 ] && echo ", $* the same bytes"))"
}

# The help of every command that reads or writes sheets: the Linux text.
for command in build check import export; do
  win "$work" xaledit "$command" --help
  lin "$work" xaledit "$command" --help
  # The usage line names the program as it was started.
  tr -d '\r' <"$work/out" | sed 's/^Usage: [^ ]* /Usage: xaledit /' >"$work/help"
  sed 's/^Usage: [^ ]* /Usage: xaledit /' "$work/lout" >"$work/lhelp"
  if [ "$(cat "$work/status")" = 0 ] && cmp -s "$work/help" "$work/lhelp"; then
    pass "xaledit.exe $command --help: the Linux text"
  else
    fail "xaledit.exe $command --help differs from the Linux text"
    diff "$work/lhelp" "$work/help" | sed 's/^/      /' | head -10
  fi
done

# The real workbooks, made once and given to both systems.
mkdir -p "$work/office" "$work/windows" "$work/linux"
for format in ods xlsx; do
  timeout 240 soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to "$format" \
    --outdir "$work/office" "$office"/talk.csv "$office"/characters.csv "$office"/deaths.csv "$office"/clues.csv \
    >"$work/soffice.log" 2>&1
done
for workbook in talk characters deaths clues; do
  for format in ods xlsx; do
    [ -s "$work/office/$workbook.$format" ] || { cat "$work/soffice.log"; echo "soffice made no $workbook.$format" >&2; exit 2; }
  done
done
cp "$work/office"/* "$work/windows/"
cp "$work/office"/* "$work/linux/"
"$wine" cmd /c exit >/dev/null 2>&1
"$wineserver" -w

# talk and characters are clean, deaths holds an END OF FILE row inside the
# sheet and clues a line break in a cell: errors at their cells, exit status 1.
for format in ods xlsx; do
  for workbook in talk characters deaths clues; do
    file=$workbook.$format
    mkdir -p "$work/windows/$workbook-$format" "$work/linux/$workbook-$format"
    win "$work/windows" xaledit build "$file" -o "$workbook-$format"
    lin "$work/linux" xaledit build "$file" -o "$workbook-$format"
    same "xaledit.exe build $file" "$workbook-$format"
    win "$work/windows" xaledit check "$file"
    lin "$work/linux" xaledit check "$file"
    same "xaledit.exe check $file"
    mkdir -p "$work/windows/$workbook-$format-tables" "$work/linux/$workbook-$format-tables"
    win "$work/windows" xaledit import "$file" -o "$workbook-$format-tables"
    lin "$work/linux" xaledit import "$file" -o "$workbook-$format-tables"
    same "xaledit.exe import $file" "$workbook-$format-tables"
  done
done
if [ -s "$work/linux/talk-ods/xalTalk.dat" ] && [ -s "$work/linux/characters-xlsx-tables/characters.txt" ]; then
  pass "the clean workbooks gave record files and tables to compare"
else
  fail "the clean workbooks gave no record file or table: nothing was compared"
fi

# Export under wine, import on Linux: the tables come back byte for byte, and
# the workbook builds to the Linux build's record files.
mkdir -p "$work/tables"
cp "$examples"/characters.txt "$examples"/talk.txt "$examples"/clues.txt "$examples"/commands.txt \
  "$examples"/deaths.txt "$work/tables/"
mkdir -p "$work/tables/office"
cp "$office"/talk.txt "$office"/characters.txt "$work/tables/office/"
lin "$work/tables" xaledit build -o "$work/linux/records" characters.txt talk.txt clues.txt commands.txt deaths.txt
for format in ods xlsx; do
  for set in examples office; do
    if [ "$set" = examples ]; then sources=$work/tables; else sources=$work/tables/office; fi
    tables=$(cd "$sources" && ls ./*.txt | sed 's|^\./||')
    # shellcheck disable=SC2086 # the table names hold no blanks
    win "$sources" xaledit export $tables -o "$work/$set.$format"
    if [ "$(cat "$work/status")" != 0 ]; then
      fail "xaledit.exe export of the $set tables to .$format: exit status $(cat "$work/status"): $(tr -d '\r' <"$work/err")"
      continue
    fi
    rm -rf "$work/back"
    lin "$work" xaledit import "$set.$format" -o back
    differing=""
    for table in $tables; do
      cmp -s "$sources/$table" "$work/back/$table" || differing="$differing $table"
    done
    if [ "$(cat "$work/lstatus")" = 0 ] && [ -z "$differing" ]; then
      pass "xaledit.exe export to $set.$format, Linux import: $(echo $tables | wc -w) tables the same bytes"
    else
      fail "xaledit.exe export to $set.$format, Linux import: exit status $(cat "$work/lstatus"), differing:$differing $(cat "$work/lerr")"
    fi
  done
  rm -rf "$work/windows/records"
  win "$work" xaledit build "examples.$format" -o "windows/records"
  if [ "$(cat "$work/status")" = 0 ] && diff -r "$work/windows/records" "$work/linux/records" >/dev/null; then
    pass "xaledit.exe build examples.$format: the Linux record files of the tables"
  else
    fail "xaledit.exe build examples.$format: exit status $(cat "$work/status"), record files differ: $(tr -d '\r' <"$work/err")"
  fi
done

echo "xaledit.exe workbooks under wine: $passed passed, $failed failed"
[ "$failed" = 0 ]
