# Sourced by the scripts that run a Windows program under wine beside its Linux
# build. Needs work (a scratch folder), win_bin, linux_bin, wine and
# wineserver set; keeps the passed and failed counts.
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok    $1"; }
fail() { failed=$((failed + 1)); echo "FAIL  $1"; }

# win FOLDER PROGRAM ARGS... and lin FOLDER PROGRAM ARGS...: the program on
# each system in FOLDER, its standard output, standard error and status kept
# in $work/out, err, status (Linux: lout, lerr, lstatus). A program whose
# connection to a wine server that was just ending got lost ("wine client
# error", "recvmsg: ") never ran: it runs once more, on a new server.
win() {
  folder=$1 program=$2
  shift 2
  (cd "$folder" && "$wine" "$win_bin/$program.exe" "$@" >"$work/out" 2>"$work/err"; echo $? >"$work/status")
  if grep -qaE "^(wine client error|recvmsg: )" "$work/err"; then
    "$wineserver" -w
    (cd "$folder" && "$wine" "$win_bin/$program.exe" "$@" >"$work/out" 2>"$work/err"; echo $? >"$work/status")
  fi
}
lin() {
  folder=$1 program=$2
  shift 2
  (cd "$folder" && "$linux_bin/$program" "$@" >"$work/lout" 2>"$work/lerr"; echo $? >"$work/lstatus")
}
status() { cat "$work/status"; }
lf() { tr -d '\r' <"$1"; }
