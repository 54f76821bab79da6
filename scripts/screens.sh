#!/usr/bin/env bash
# Renders every screen and panel of the game headless through the drive mode at
# 540x960, 1080x2400 and 768x1024 and puts them on one labelled contact sheet:
# build/screens/contact-sheet.png (one row a size), the single pictures beside it
# in build/screens/WxH/.
#   scripts/screens.sh [--no-build] [GAME]
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = "--no-build" ]; then build=0; shift; fi
game="${1:-build/bin/quiltora}"
if [ "$build" = 1 ] && [ -z "${1:-}" ]; then
  scripts/setup.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF >/dev/null
  cmake --build build -j "$(nproc)" --target quiltora >/dev/null
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
out=build/screens
mkdir -p "$out"
sizes=(540x960 1080x2400 768x1024)
pids=()
for size in "${sizes[@]}"; do
  rm -rf "${out:?}/$size"
  python3 tests/e2e/screens.py "$game" "$out/$size" --size "$size" >"$out/$size.list" 2>"$out/$size.err" &
  pids+=("$!")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "screens: ${sizes[$i]} stopped early: $(tail -3 "$out/${sizes[$i]}.err")" >&2
    failed=1
  fi
done

# One row a size, the same screens in the same columns; each tile fits a 300x520 box.
rows=()
for size in "${sizes[@]}"; do
  mapfile -t pictures < <(ls "$out/$size"/[0-9][0-9]-*.png 2>/dev/null)
  [ "${#pictures[@]}" -gt 0 ] || continue
  args=()
  for p in "${pictures[@]}"; do
    name="$(basename "$p" .png)"
    args+=(-label "$size ${name#[0-9][0-9]-}" "$p")
  done
  montage "${args[@]}" -tile "${#pictures[@]}x1" -geometry 300x520+8+8 -background '#f3efe8' \
    -font DejaVu-Sans -pointsize 15 "$out/row-$size.png"
  rows+=("$out/row-$size.png")
done
[ "${#rows[@]}" -gt 0 ] || { echo "screens: no pictures" >&2; exit 1; }
convert "${rows[@]}" -background '#f3efe8' -gravity west -append "$out/contact-sheet.png"
echo "screens: $out/contact-sheet.png"
exit "$failed"
