#!/usr/bin/env bash
# Fuzzes the BinaryJSON decoder with libFuzzer (clang, address and
# undefined-behaviour sanitizers) for a bounded time; fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build-fuzz
seconds="${QUILTORA_FUZZ_SECONDS:-30}"
mkdir -p "$out/obj" "$out/corpus" "$out/seeds"

flags=(-std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
sources=(storage/binaryjson/*.cpp tests/storage/fuzz/BinaryJsonFuzz.cpp)
pids=()
objects=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(basename "${src%.cpp}").o"
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find storage/binaryjson storage/records tests/storage -name '*.h' -newer "$obj" -print -quit)" ]; then
    clang++ "${flags[@]}" -c "$src" -o "$obj" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
# Only this run's objects: a source that was renamed or removed leaves a stale one behind.
clang++ "${flags[@]}" "${objects[@]}" -o "$out/binaryjson_fuzz"

# Seeds: the encodings of a few real values.
seed() { printf "$2" >"$out/seeds/$1"; }
seed int '\x04\x2c\x01'
seed settings '\x0f\x03\x00\x00\x00\x07\x00\x00\x00MusicOn\x01\x01\x08\x00\x00\x00SoundsOn\x01\x01\x0b\x00\x00\x00VibrationOn\x01\x00'
seed list '\x10\x02\x00\x00\x00\x02\x01\x04\x2c\x01'
seed enum '\x13\x02\x00'
seed dictionary '\x12\x01\x00\x00\x00\x0e\x01\x00\x00\x00a\x02\x05'
seed categories '\x0f\x01\x00\x00\x00\x0c\x00\x00\x00CategoryData\x10\x01\x00\x00\x00\x0f\x04\x00\x00\x00\x02\x00\x00\x00Id\x02\x01\x07\x00\x00\x00OrderId\x02\x01\x04\x00\x00\x00Name\x0e\x02\x00\x00\x00In\x05\x00\x00\x00Items\x10\x01\x00\x00\x00\x02\x07'
seed decimal '\x0b\x7d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00'
seed char '\x0c\xe2\x82\xac'

"$out/binaryjson_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" || {
  tail -n 60 "$out/fuzz.log"
  echo "storage fuzz: the decoder crashed; the input is in $out/" >&2
  exit 1
}
grep -E "stat::number_of_executed_units|Done" "$out/fuzz.log" | tail -n 2
