#!/usr/bin/env bash
# Sets up the machine, builds the game (Release, into build/) and starts it.
# Arguments are passed to the game, e.g. scripts/run.sh --offscreen --frames 3 --screenshot out.png
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs the headless mode
# instead and writes its screenshot into QUILTORA_SCREENSHOT_DIR (default: screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
if [ -x content/build.sh ]; then
  content/build.sh
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"

headless_asked=false
for arg in "$@"; do
  if [ "$arg" = "--offscreen" ]; then headless_asked=true; fi
done

if [ "$headless_asked" = false ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shots="${QUILTORA_SCREENSHOT_DIR:-$PWD/screenshots}"
  mkdir -p "$shots"
  shot="$shots/quiltora-$(date +%Y%m%d-%H%M%S).png"
  echo "run: no display found, running headless; screenshots go to $shots"
  exec build/bin/quiltora --offscreen --frames 3 --screenshot "$shot" "$@"
fi
exec build/bin/quiltora "$@"
