#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) into build-fuzz and runs each for a bounded time on its corpus,
# one worker each, FUZZ_JOBS targets at a time:
#   fuzz.sh [seconds per target (default 25)] [target ...]
# FUZZ_RUNS=N stops each target after N executions instead; with 0 seconds
# that is the only bound (the long campaign: FUZZ_RUNS=10000000 fuzz.sh 0).
# FUZZ_WORKERS=W runs W processes per target on its one corpus, the runs
# shared out between them.
# A finding (crash, sanitizer report, timeout, leak) fails the run; its input
# is left in build-fuzz/findings/. Fix it, then copy the input into
# tests/fuzz/corpus/<target>/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-25}}"
[ $# -gt 0 ] && shift
jobs="${FUZZ_JOBS:-2}"
runs="${FUZZ_RUNS:--1}"
workers="${FUZZ_WORKERS:-1}"
build=build-fuzz
root="$PWD"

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
# it only helps a person reading a dump, none of the checks. A 16 MiB
# quarantine of freed blocks in place of 256: a block used soon after its
# free is still caught, and the window and download targets run twice as
# fast, no longer touching fresh pages for every large block.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:max_malloc_fill_size=0:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
command -v llvm-symbolizer-14 >/dev/null && export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14)"

mkdir -p "$build/findings" "$build/fuzz-logs"
# Each target's logs in a folder of their own: with several workers,
# libFuzzer writes one log per worker into the folder it runs in.
run_one() {
  local t="$1"
  local work="$root/$build/fuzz-corpus/$t" logs="$root/$build/fuzz-logs/$t"
  mkdir -p "$work" "$logs"
  rm -f "$logs"/*.log "$root/$build/findings/$t-"*
  local each="$runs" parallel=()
  [ "$runs" -gt 0 ] && each=$(((runs + workers - 1) / workers))
  [ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
  # New inputs go to the scratch corpus; the repository's seeds are read only.
  (cd "$logs" && "$root/$build/fuzz/${t}_fuzzer" "$work" "$root/tests/fuzz/corpus/$t" \
    -dict="$root/tests/fuzz/quellmark.dict" -max_total_time="$seconds" -runs="$each" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$root/$build/findings/$t-" "${parallel[@]}" >run.log 2>&1)
}

failed=()
pids=()
names=()
wait_first() {
  local pid="${pids[0]}" t="${names[0]}"
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  local logs="$build/fuzz-logs/$t" ok=1
  wait "$pid" || ok=0
  # A worker's finding does not always end the others: its input does.
  compgen -G "$build/findings/$t-*" >/dev/null && ok=0
  if [ "$ok" = 1 ]; then
    local runs took
    runs=$(cat "$logs"/*.log | grep -o 'stat::number_of_executed_units: *[0-9]*' | awk '{n += $NF} END {print n + 0}')
    took=$(cat "$logs"/*.log | awk '/Done [0-9]+ runs in/ {if ($(NF-1) > m) m = $(NF-1)} END {if (m) print m "s"}')
    echo "fuzz $t: ${took:-${seconds}s}, $runs executions, no finding"
  else
    echo "fuzz $t: FINDING (logs: $logs)"
    cat "$logs"/*.log | grep -E "ERROR|SUMMARY|Test unit written|runtime error" | head -20 || true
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
echo "Every fuzz target ran without a finding."
