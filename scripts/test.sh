#!/usr/bin/env bash
# Sets up the machine, builds the test build (address and undefined-behaviour
# sanitizers, into build-test/) and runs every test, then the extra checks in
# scripts/test.d/ in name order. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The game's content: the library pictures, the catalogue and title data, the
# music and sounds. The screen and drive tests play the game on them.
content/build.sh
content/audio/build.sh
jobs="$(nproc)"
# Tests forced on: a reused cache that turned them off must not give a green run without them.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUILTORA_SANITIZE=ON -DQUILTORA_TESTS=ON -DQUILTORA_BENCH=OFF >/dev/null
cmake --build build-test -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$jobs"

shopt -s nullglob
for check in scripts/test.d/*.sh; do
  echo "== ${check#scripts/test.d/}"
  "$check"
done
