#!/usr/bin/env bash
# The worker pool, the main-thread dispatcher, the web requests and picture
# fetches, and the controller's counting job under the thread sanitizer: a
# bounded selection of their tests, in the thread-sanitizer build (build-tsan/).
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs="$(nproc)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_TSAN=ON -DQUILTORA_TESTS=ON -DQUILTORA_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target runtime_tests core_patterns_tests core_controller_tests >/dev/null

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
prefix=()
# The sanitizer cannot map its shadow memory with the widest address-space
# randomisation; run without randomisation where the kernel uses it.
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ] && command -v setarch >/dev/null; then
  prefix=(setarch "$(uname -m)" -R)
fi

run() {  # PROGRAM FILTER
  echo "-- $1 $2"
  "${prefix[@]}" "build-tsan/tests/$1" --gtest_brief=1 --gtest_filter="$2"
}
run runtime_tests 'TaskPoolTest.*:MainThreadDispatcherTest.*:RoutineTest.*'
run core_patterns_tests 'PictureFetchTest.*:FileUtilTest.*:*RealWorkers*'
run core_controller_tests 'PixelArtControllerOpening.*:*OpeningPercent*:*Counting*'
