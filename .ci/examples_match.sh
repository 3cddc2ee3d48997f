#!/usr/bin/env bash
# Compiles the example tables in EXAMPLES_DIR with the compilers in BIN_DIR and
# compares every record file, byte for byte, with the build's own
# (build/release/examples/, written by `cmake --workflow --preset examples`).
# Usage: examples_match.sh BIN_DIR EXAMPLES_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
tables=$(cd "$2" && pwd)
reference="$(cd "$(dirname "$0")/.." && pwd)/build/release/examples"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failed=0
while read -r compiler table record; do
  verdict=$(cd "$out" && "$bin/$compiler" "$tables/$table" "$record" | grep -ac "^Didn't fail$" || true)
  if [ "$verdict" -ne 1 ]; then
    echo "$bin/$compiler did not compile $tables/$table"
    failed=1
  elif ! cmp "$out/$record" "$reference/$record"; then
    failed=1
  else
    echo "same bytes: $record ($(wc -c < "$out/$record") bytes) from $bin/$compiler"
  fi
done <<'TABLES'
XalEditDeath deaths.txt xalDeath.dat
XalEditCharacter characters.txt xalCharacter.dat
XalEditTalk talk.txt xalTalk.dat
XalEditClue clues.txt xalClue.dat
XalEditCommand commands.txt xalCommand.dat
TABLES
exit "$failed"
