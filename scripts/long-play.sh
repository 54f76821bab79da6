#!/usr/bin/env bash
# Hours of play, by hand: 200 rounds of lobby -> game -> a few strokes -> back through
# the drive mode of the Release build, a full restart (sign-out) every 20th round; prints
# the worst frame, the resident memory and the open descriptors at the start and the end,
# and fails when they do not stay flat. Takes a while (about a second a round).
#   scripts/long-play.sh [--rounds N] [--restart-every M] [--size WxH]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quiltora >/dev/null
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p build/long-play
exec python3 tests/e2e/long_play.py build/bin/quiltora --rounds 200 --restart-every 20 --rss-growth-mb 25 \
  --work build/long-play "$@"
