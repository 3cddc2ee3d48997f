#!/usr/bin/env bash
# Runs every golden case against the Windows .exe files under wine, with a
# private wine prefix: the record files must match byte for byte, the console
# with CR LF line ends read as LF. Prints the passed and failed counts.
# Usage: tests/windows/run_golden.sh [EXE_DIR]   (default: build/windows/bin)
# WINEPREFIX, when set, is used (and kept) instead of a fresh one; WINE names
# the wine program, XAL_WINE_SHARDS how many cases run at a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
wine=${WINE:-/usr/lib/wine/wine64}
if [ ! -x "$wine" ]; then
  echo "wine64 is not installed: apt-get install -y --no-install-recommends wine64"
  exit 1
fi
exe_dir="$(cd "${1:-$root/build/windows/bin}" && pwd)"
work="$root/build/wine-golden"
shards=${XAL_WINE_SHARDS:-4}

# A private wine prefix, unless the caller gives one.
. "$root/tests/windows/wine_private.sh"
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d)
  # The wine server outlives the programs for a while: stop it before the prefix goes.
  trap '"$(dirname "$wine")/wineserver" -k 2>/dev/null || true; wine_forget "$WINEPREFIX"' EXIT
fi

# One wrapper per compiler: the golden test starts it as it would start the
# compiler itself.
mkdir -p "$work/bin"
for exe in "$exe_dir"/XalEdit*.exe; do
  name=$(basename "$exe" .exe)
  # wine's own client can lose its server as a program ends: it writes
  # "wine client error:104: " on standard error, which is no word of the
  # program's (the compilers write nothing there), and is left out; what the
  # program printed and wrote is compared as ever. When it lost the server
  # before the program began ("recvmsg: Connection reset by peer", nothing on
  # standard output, where every compiler prints a line), the program never
  # ran and is started again.
  cat > "$work/bin/$name" <<WRAPPER
#!/usr/bin/env bash
out=\$(mktemp)
err=\$(mktemp)
trap 'rm -f "\$out" "\$err"' EXIT
for attempt in 1 2 3; do
  "$wine" "$exe" "\$@" >"\$out" 2>"\$err"
  status=\$?
  if [ -s "\$out" ] || ! grep -qaE '^(wine client error|recvmsg: )' "\$err"; then break; fi
  sleep 1
done
"$work/build/crlf_to_lf" <"\$out"
sed -e 's/wine client error:[0-9]*: //g' -e '/^recvmsg: Connection reset by peer$/d' "\$err" >&2
exit "\$status"
WRAPPER
  chmod +x "$work/bin/$name"
done

cmake -S "$root/tests/windows" -B "$work/build" -DXAL_WINE_BIN_DIR="$work/bin" >/dev/null
cmake --build "$work/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null

# The first run in a prefix creates it, with a few lines on standard error
# that are no compiler's.
"$wine" "$(ls "$exe_dir"/XalEdit*.exe | head -1)" >/dev/null 2>&1 || true

for ((shard = 0; shard < shards; ++shard)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$work/build/wine_golden_test" --gtest_brief=1 \
    >"$work/shard$shard.log" 2>&1 &
done
wait || true

ran=0
passed=0
for ((shard = 0; shard < shards; ++shard)); do
  log="$work/shard$shard.log"
  sed -n 's/^\[  FAILED  \] Tables\/Golden.MatchesExpected\/\([^,]*\),.*/failed: \1/p' "$log"
  ran=$((ran + $(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | grep . || echo 0)))
  passed=$((passed + $(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | grep . || echo 0)))
done
failed=$((ran - passed))
[ "$failed" -gt 0 ] && echo "(each case's differences: $work/shard*.log)"
echo "wine golden tests: $passed passed, $failed failed, of $ran cases ($(ls "$exe_dir"/*.exe | wc -l) programs from $exe_dir)"
[ "$failed" -eq 0 ] && [ "$ran" -gt 0 ]
