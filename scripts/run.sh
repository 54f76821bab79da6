#!/usr/bin/env bash
# Sets up the machine, builds the game (Release, into build/) and starts it.
# Arguments are passed to the game, e.g. scripts/run.sh --offscreen --frames 3 --screenshot out.png
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
if [ -x content/build.sh ]; then
  content/build.sh
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/bin/quiltora "$@"
