#!/usr/bin/env bash
# Sets up, builds and runs every test: once as built, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target
# for a bounded time (FUZZ_SECONDS, 25 by default). Headless: SDL's dummy
# drivers, and a virtual X server for anything that opens a real window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Before any build, the rooms: every include goes down their order.
echo "== rooms depend one way"
python3 scripts/room_check.py .

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)

run_ctest() {
  local dir="$1"
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
  fi
}

echo "== build"
bash scripts/build.sh build
echo "== tests"
run_ctest build

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build-asan
echo "== fuzz targets, each for a bounded time on its corpus"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-25}"
echo "All tests passed, as built and under the sanitizers, and the fuzz targets found nothing."
