#!/usr/bin/env bash
# Sets up the machine, builds the game's content and the game (Release, into
# build/) and starts it: the consent view first, then the game scene.
# Arguments are passed to the game, e.g. scripts/run.sh --offscreen --frames 3 --screenshot out.png,
# scripts/run.sh --demo for the engine's demo, or scripts/run.sh --offscreen --drive for a scripted run.
# Without a display it says so and runs the headless mode instead, writing its
# screenshot into QUILTORA_SCREENSHOT_DIR (default: screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
if [ -x content/build.sh ]; then
  content/build.sh
fi
# The game's own music and sounds (without them the game runs silent).
if [ -x content/audio/build.sh ]; then
  content/audio/build.sh || echo "run: the music and sounds could not be built; the game runs silent" >&2
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quiltora quiltora-tool

headless() {
  local shots="${QUILTORA_SCREENSHOT_DIR:-$PWD/screenshots}"
  mkdir -p "$shots"
  echo "run: no display found, running headless; screenshots go to $shots"
  exec build/bin/quiltora --offscreen --frames 3 --screenshot "$shots/quiltora-$(date +%Y%m%d-%H%M%S).png" "$@"
}

for arg in "$@"; do
  if [ "$arg" = "--offscreen" ]; then exec build/bin/quiltora "$@"; fi
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless "$@"
fi
# A display variable may point at nothing; the game exits with 3 when it finds no display.
status=0
build/bin/quiltora "$@" || status=$?
if [ "$status" -eq 3 ]; then
  headless "$@"
fi
exit "$status"
