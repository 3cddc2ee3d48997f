#!/usr/bin/env bash
# CI stage: every command block of README.md, after the release build. Each
# ```sh block follows a marker comment that says what CI does with it:
#   <!-- ci: compare -->   "$ COMMAND" lines run from the top folder; what each
#                          prints (standard output and error) must be the lines
#                          below it, exactly
#   <!-- ci: run -->       every line runs and must exit with status 0
#   <!-- ci: path -->      the lines run from the top folder and the PATH they
#                          leave is the PATH of every later block: nothing else
#                          puts xaledit on it
#   <!-- ci: textconv -->  the lines run in a new git repository that keeps a
#                          record file; git diff must then show it entry by entry
#   <!-- ci: covered by WHERE ... --> another stage runs it (WHERE must exist)
#   <!-- ci: not run: WHY -->
# A block without a marker fails the stage.
set -euo pipefail
cd "$(dirname "$0")/.."
readme=README.md
bin=$PWD/build/release/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own: blocks that set up an editor write there, as on a fresh account.
export HOME=$work/home
mkdir -p "$HOME"

failed=0
blocks=0
fail() { echo "FAIL  README.md:$1"; failed=1; }

# compare LINE FILE: runs the "$ " commands of the block in FILE.
compare() {
  local at=$1 block=$2 command="" expected="" actual
  run_one() {
    [ -n "$command" ] || return 0
    actual=$(bash -c "$command" 2>&1 || true)
    if [ "$actual" != "$expected" ]; then
      fail "$at: \$ $command"
      diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/      /' || true
    else
      echo "same  \$ $command"
    fi
  }
  while IFS= read -r line; do
    if [ "${line#\$ }" != "$line" ]; then
      run_one
      command=${line#\$ } expected=""
    else
      expected=${expected:+$expected$'\n'}$line
    fi
  done <"$block"
  run_one
}

run_lines() {
  local at=$1 block=$2
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    if bash -c "$line" >"$work/out" 2>&1; then
      echo "ran   $line"
    else
      fail "$at: $line"
      sed 's/^/      /' "$work/out"
    fi
  done <"$block"
}

# The PATH a block leaves, for the blocks after it.
path_block() {
  local at=$1 block=$2 left
  if left=$(bash -c "$(cat "$block")"$'\n''printf %s "$PATH"' 2>"$work/out"); then
    export PATH=$left
    # The one the release build made, not one installed elsewhere on the machine.
    if [ "$(readlink -f "$(command -v xaledit || true)")" = "$(readlink -f "$bin/xaledit")" ]; then
      echo "path  xaledit is $bin/xaledit"
    else
      fail "$at: after the block, the PATH's xaledit is '$(command -v xaledit || true)', not $bin/xaledit"
    fi
  else
    fail "$at: the PATH block"
    sed 's/^/      /' "$work/out"
  fi
}

# A repository with the example talk record file, then a change to it: git diff
# through the block's text converter shows the changed entry.
textconv() {
  local at=$1 block=$2 repo=$work/repo
  mkdir -p "$repo"
  cp build/data/xalTalk.dat "$repo/xalTalk.dat"
  (cd "$repo" && git init -q && git add xalTalk.dat &&
     git -c user.name=ci -c user.email=ci@localhost commit -qm tables)
  (cd "$repo" && bash "$block")
  sed 's/only just swept/just swept/' examples/talk.txt >"$work/talk.txt"
  "$bin/xaledit" build --kind talk -o "$repo" "$work/talk.txt" >/dev/null
  # Read whole: grep -q ending early would stop git with SIGPIPE, which pipefail reports.
  shown=$(cd "$repo" && git diff)
  if grep -q '^+HELLO 1 (0x80030001): .*I have just swept them\."$' <<<"$shown"; then
    echo "git diff shows the changed entry through the text converter"
  else
    fail "$at: git diff with the text converter"
    (cd "$repo" && git diff) | sed 's/^/      /'
  fi
}

marker="" marker_at=0 number=0 inside=0
while IFS= read -r line; do
  number=$((number + 1))
  if [ "$inside" = 1 ]; then
    if [ "$line" = '```' ]; then
      inside=0
      blocks=$((blocks + 1))
      case "$marker" in
        compare) compare "$start" "$work/block" ;;
        run) run_lines "$start" "$work/block" ;;
        path) path_block "$start" "$work/block" ;;
        textconv) textconv "$start" "$work/block" ;;
        "covered by "*)
          where=${marker#covered by }
          where=${where%%[ ,]*}
          [ -e "$where" ] || fail "$start: the block is said to be covered by $where, which does not exist"
          echo "($marker)" ;;
        "not run:"*) echo "($marker)" ;;
        *) fail "$start: a command block without a <!-- ci: ... --> marker before it" ;;
      esac
      marker=""
    else
      printf '%s\n' "$line" >>"$work/block"
    fi
    continue
  fi
  if [[ "$line" =~ ^\<\!--\ ci:\ (.*)\ --\>$ ]]; then
    marker=${BASH_REMATCH[1]} marker_at=$number
  elif [ "$line" = '```sh' ]; then
    inside=1 start=$number
    : >"$work/block"
    [ $((number - marker_at)) -le 1 ] || marker=""
  fi
done <"$readme"

echo "$blocks command blocks"
exit "$failed"
