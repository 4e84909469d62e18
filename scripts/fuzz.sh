#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) into build-fuzz and runs each for a bounded time on its corpus,
# one worker each, FUZZ_JOBS targets at a time:
#   fuzz.sh [seconds per target (default 25)] [target ...]
# FUZZ_RUNS=N stops each target after N executions instead; with 0 seconds
# that is the only bound (the long campaign: FUZZ_RUNS=10000000 fuzz.sh 0).
# A finding (crash, sanitizer report, timeout, leak) fails the run; its input
# is left in build-fuzz/findings/. Fix it, then copy the input into
# tests/fuzz/corpus/<target>/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-25}}"
[ $# -gt 0 ] && shift
jobs="${FUZZ_JOBS:-2}"
runs="${FUZZ_RUNS:--1}"
build=build-fuzz

echo "== build the fuzz targets"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON \
  -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qm_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

# The targets' scratch folders on a memory file system where there is one.
scratch="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
export TMPDIR="$scratch" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# No fill pattern for new blocks: a third of the time went to it, and
# it only helps a person reading a dump, none of the checks.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:max_malloc_fill_size=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
command -v llvm-symbolizer-14 >/dev/null && export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14)"

mkdir -p "$build/findings" "$build/fuzz-logs"
run_one() {
  local t="$1"
  local work="$build/fuzz-corpus/$t"
  mkdir -p "$work"
  # New inputs go to the scratch corpus; the repository's seeds are read only.
  "$build/fuzz/${t}_fuzzer" "$work" "tests/fuzz/corpus/$t" \
    -dict=tests/fuzz/quellmark.dict -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" >"$build/fuzz-logs/$t.log" 2>&1
}

failed=()
pids=()
names=()
wait_first() {
  local pid="${pids[0]}" t="${names[0]}"
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$t.log" | grep -o '[0-9]*$' || echo "?")
    local took
    took=$(awk '/Done [0-9]+ runs in/ {print $(NF-1)"s"}' "$build/fuzz-logs/$t.log" | tail -1)
    echo "fuzz $t: ${took:-${seconds}s}, $runs executions, no finding"
  else
    echo "fuzz $t: FINDING (log: $build/fuzz-logs/$t.log)"
    grep -E "ERROR|SUMMARY|Test unit written|runtime error" "$build/fuzz-logs/$t.log" | head -20 || true
    failed+=("$t")
  fi
}
for t in "${targets[@]}"; do
  [ ${#pids[@]} -ge "$jobs" ] && wait_first
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
while [ ${#pids[@]} -gt 0 ]; do wait_first; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz findings in: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "Every fuzz target ran ${seconds}s without a finding."
