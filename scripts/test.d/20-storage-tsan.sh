#!/usr/bin/env bash
# The file-preference stress and ordering tests under the thread sanitizer,
# in a build of their own (build-tsan/).
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs="$(nproc)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_TSAN=ON -DQUILTORA_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target storage_stress_tests >/dev/null

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
run=(build-tsan/tests/storage_stress_tests --gtest_brief=1)
# The sanitizer cannot map its shadow memory with the widest address-space
# randomisation; run without randomisation where the kernel uses it.
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ] && command -v setarch >/dev/null; then
  run=(setarch "$(uname -m)" -R "${run[@]}")
fi
"${run[@]}"
