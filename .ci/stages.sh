# Sourced by .ci/run: runs CI's stages side by side, each after the stages it
# names, with its output in a log of its own under build/ci-logs/. A stage's
# log is printed when it fails, its time in seconds either way, and a table of
# every stage's time and result closes the run.
#
#   stage NAME AFTER COMMAND...   declares a stage; AFTER is "-" or a comma list
#   run_stages                    runs them all; status 0 when every one passed
#
# A stage starts once every stage it names has passed (one that failed fails
# its dependents unrun), at most CI_SLOTS at a time (half the processors, two
# at least, so one stage's waits overlap another's work), in the order declared.
# Each build gets CMAKE_BUILD_PARALLEL_LEVEL jobs, a share of three times the
# processors among the stages that can still run (a stage spends part of its
# time linking or waiting on one program), so the machine stays busy without
# holding more compilers than it has memory for. Tests run as many at a time
# (CTEST_PARALLEL_LEVEL): a machine crowded with tests fails those that wait on
# a server or an editor.

ci_processors=$(nproc 2>/dev/null || echo 2)
CI_SLOTS=${CI_SLOTS:-$(( ci_processors / 2 > 2 ? ci_processors / 2 : 2 ))}
CI_STAGE_TIMEOUT=${CI_STAGE_TIMEOUT:-3600}
ci_logs=$PWD/build/ci-logs

ci_names=()
declare -A ci_after=() ci_command=() ci_state=() ci_seconds=() ci_started=() ci_pid_stage=()

stage() {
  local name=$1 after=$2
  shift 2
  ci_names+=("$name")
  ci_after[$name]=${after/#-/}
  ci_command[$name]=$(printf '%q ' "$@")
  ci_state[$name]=waiting
}

# ready NAME: 0 when every stage NAME waits for has passed, 1 while one has not
# finished yet, 2 when one failed (or is not declared).
ci_ready() {
  local before
  IFS=, read -ra before <<<"${ci_after[$1]}"
  for before in "${before[@]}"; do
    case ${ci_state[$before]:-missing} in
      passed) ;;
      failed | "not run" | missing) return 2 ;;
      *) return 1 ;;
    esac
  done
  return 0
}

ci_unfinished() {
  local name count=0
  for name in "${ci_names[@]}"; do
    case ${ci_state[$name]} in waiting | running) count=$((count + 1)) ;; esac
  done
  echo "$count"
}

ci_start() {
  local name=$1 share jobs
  share=$(ci_unfinished)
  [ "$share" -le "$CI_SLOTS" ] || share=$CI_SLOTS
  jobs=$(( (3 * ci_processors + share - 1) / share ))
  [ "$jobs" -le "$ci_processors" ] || jobs=$ci_processors
  [ "$jobs" -ge 2 ] || jobs=2
  ci_state[$name]=running
  ci_started[$name]=$SECONDS
  echo "-- $name: started ($jobs jobs)"
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs CI_JOBS=$jobs \
    timeout "$CI_STAGE_TIMEOUT" bash -c "${ci_command[$name]}" </dev/null >"$ci_logs/$name.log" 2>&1 &
  ci_pid_stage[$!]=$name
}

ci_finish() {
  local name=$1 status=$2
  ci_seconds[$name]=$((SECONDS - ci_started[$name]))
  if [ "$status" -eq 0 ]; then
    ci_state[$name]=passed
    echo "== $name: passed in ${ci_seconds[$name]} s ($(tail -n 1 "$ci_logs/$name.log"))"
  else
    ci_state[$name]=failed
    echo "== $name: FAILED in ${ci_seconds[$name]} s (exit status $status$([ "$status" -eq 124 ] && echo ", over ${CI_STAGE_TIMEOUT} s")); its log:"
    sed 's/^/   | /' "$ci_logs/$name.log"
    echo "== end of $name's log ($ci_logs/$name.log)"
  fi
}

# Each stage runs in a process group of its own (timeout's), out of reach of a
# signal to CI's: stopping CI ends them, through timeout, which passes the
# signal on to its whole group.
ci_stop() {
  local pid
  trap - INT TERM HUP
  for pid in "${!ci_pid_stage[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait
  echo "== CI stopped by a signal; ended the stages still running:$(printf " %s" "${ci_pid_stage[@]}")"
  exit "$1"
}

# Starts what can start, then waits for one stage to end; until none is left.
run_stages() {
  local name running pid status progress
  rm -rf "$ci_logs"
  mkdir -p "$ci_logs"
  trap 'ci_stop 130' INT
  trap 'ci_stop 143' TERM
  trap 'ci_stop 129' HUP
  echo "== ${#ci_names[@]} stages, at most $CI_SLOTS at a time on $ci_processors processors; logs in $ci_logs"
  while :; do
    progress=1
    while [ "$progress" = 1 ]; do
      progress=0
      running=0
      for name in "${ci_names[@]}"; do [ "${ci_state[$name]}" = running ] && running=$((running + 1)); done
      for name in "${ci_names[@]}"; do
        [ "${ci_state[$name]}" = waiting ] || continue
        status=0
        ci_ready "$name" || status=$?
        if [ "$status" -eq 2 ]; then
          ci_state[$name]="not run"
          ci_seconds[$name]=0
          echo "== $name: FAILED, not run: a stage it runs after (${ci_after[$name]}) did not pass"
          progress=1
        elif [ "$status" -eq 0 ] && [ "$running" -lt "$CI_SLOTS" ]; then
          ci_start "$name"
          running=$((running + 1))
        fi
      done
    done
    [ "$running" -gt 0 ] || break
    status=0
    wait -n -p pid || status=$?
    [ -n "${ci_pid_stage[$pid]:-}" ] || continue
    ci_finish "${ci_pid_stage[$pid]}" "$status"
    unset "ci_pid_stage[$pid]"
  done
  ci_table
}

ci_table() {
  local name passed=0 failed=0
  echo
  printf '%-10s %8s  %s\n' stage seconds result
  for name in "${ci_names[@]}"; do
    printf '%-10s %8s  %s\n' "$name" "${ci_seconds[$name]}" "${ci_state[$name]}"
    if [ "${ci_state[$name]}" = passed ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  done
  printf '%-10s %8s\n' total "$SECONDS"
  echo "stages: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
