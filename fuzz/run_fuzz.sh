#!/usr/bin/env bash
# Builds the fuzz preset and gives every fuzz target a fixed time on its seed
# corpus. The corpus is copied to build/fuzz/run/corpus/<target>/ first, so
# what the fuzzer finds stays out of fuzz/corpus/. Exits non-zero when any
# target crashes, fails a check, leaks or times out; its input is then in
# build/fuzz/run/artifacts/<target>/.
#
#   fuzz/run_fuzz.sh [seconds per target (default 10)] [target ...]
#
# The targets run side by side, XAL_FUZZ_PARALLEL at a time (default: the
# build's CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors); each
# one's report is printed, in the order given, once all have ended.
# XAL_FUZZ_JOBS=N runs N fuzzing processes per target side by side (default 1).
# XAL_FUZZ_RUNS=N also stops a target after N executions in all (split over
# its jobs), whichever of the two limits comes first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-10}
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(field_reader list_reader death character talk clue command)
  for extra in records check decode diff fix lsp_message sheet_csv sheet_workbook; do [ -f "$root/fuzz/${extra}_fuzz.cc" ] && targets+=("$extra"); done
fi
jobs=${XAL_FUZZ_JOBS:-1}
runs=${XAL_FUZZ_RUNS:-0}

cmake --workflow --preset fuzz

bin=$root/build/fuzz/bin
run=$root/build/fuzz/run
# Every execution writes a scratch source and record file: memory is faster than disk.
scratch=$run/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi
mkdir -p "$scratch"
parallel=${XAL_FUZZ_PARALLEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}

# fuzz_one TARGET: one target's run; its report goes to its logs folder's
# report.txt, and the file failed is left there when it failed.
fuzz_one() {
  local target=$1 corpus=$run/corpus/$1 artifacts=$run/artifacts/$1 logs=$run/logs/$1
  local max_len status executions found counted args
  rm -rf "$logs" "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$logs"
  cp "$root/fuzz/corpus/$target/"* "$corpus/"
  len_control=()
  case $target in
    field_reader) max_len=4200 ;;  # long enough to overflow the 4096-byte buffer
    list_reader) max_len=1024 ;;
    # Whole tables, and workbooks whose content.xml is larger than 4 KB: inputs
    # may grow at once to the seeds' sizes and past them, not a few bytes a time.
    fix | sheet_workbook) max_len=65536; len_control=(-len_control=0) ;;
    *) max_len=4096 ;;
  esac
  args=(-max_total_time="$seconds" -max_len="$max_len" "${len_control[@]}" -timeout=10 -rss_limit_mb=2048
        -dict="$root/fuzz/xal.dict" -artifact_prefix="$artifacts/" -print_final_stats=1)
  if [ "$jobs" -gt 1 ]; then
    args+=(-jobs="$jobs" -workers="$jobs")
  fi
  if [ "$runs" -gt 0 ]; then
    args+=(-runs=$(( (runs + jobs - 1) / jobs )))
  fi
  {
    echo "== fuzz_$target: ${seconds}s, $jobs job(s)"
    status=0
    # Jobs write fuzz-<n>.log into the working folder; scratch files go to TMPDIR.
    (cd "$logs" && TMPDIR=$scratch "$bin/fuzz_$target" "${args[@]}" "$corpus" >"$logs/fuzz.log" 2>&1) || status=$?
    # Each libFuzzer process ends with "Done <n> runs"; a crash has no such line.
    # With jobs, fuzz.log repeats every job's own fuzz-<n>.log.
    counted=("$logs/fuzz.log")
    if [ "$jobs" -gt 1 ]; then counted=("$logs"/fuzz-*.log); fi
    executions=$(cat "${counted[@]}" | sed -n 's/^Done \([0-9]*\) runs.*/\1/p' | awk '{s += $1} END {print s + 0}')
    found=$(find "$artifacts" -type f | wc -l)
    if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
      echo "!! fuzz_$target failed (exit status $status, $found input(s) in $artifacts)"
      grep -h -m 5 -E "fuzz check failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|Test unit written" \
        "$logs"/*.log || true
      tail -n 30 "$logs/fuzz.log"
      touch "$logs/failed"
    else
      echo "   $executions executions, no failure"
    fi
  } >"$logs/report.txt" 2>&1
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait || true

failed=()
for target in "${targets[@]}"; do
  cat "$run/logs/$target/report.txt" 2>/dev/null || echo "!! fuzz_$target left no report"
  if [ -e "$run/logs/$target/failed" ] || [ ! -e "$run/logs/$target/report.txt" ]; then failed+=("$target"); fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing passed: ${targets[*]}"
