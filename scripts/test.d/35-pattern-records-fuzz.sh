#!/usr/bin/env bash
# Fuzzes the pattern record readers (Meta, Data, Progress) and the check that
# they agree with libFuzzer (clang, address and undefined-behaviour
# sanitizers) for a bounded time; fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build-fuzz/patterns
seconds="${QUILTORA_FUZZ_SECONDS:-20}"
mkdir -p "$out/obj" "$out/corpus" "$out/seeds"

flags=(-std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
sources=(core/patterns/RecordJson.cpp core/patterns/PatternMeta.cpp core/patterns/PatternData.cpp
  core/patterns/ProgressData.cpp core/patterns/PatternCheck.cpp tests/storage/fuzz/PatternRecordsFuzz.cpp)
pids=()
objects=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(basename "${src%.cpp}").o"
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find core/patterns platform/engine/image -name '*.h' -newer "$obj" -print -quit)" ]; then
    clang++ "${flags[@]}" -c "$src" -o "$obj" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
clang++ "${flags[@]}" "${objects[@]}" -o "$out/pattern_records_fuzz"

# Seeds: the records of a small pattern as the game writes them, and a damaged set.
seed() { printf '%b' "$2" >"$out/seeds/$1"; }
seed whole '{"PatternId":7,"Width":2,"Height":1}\0{"Palette":[{"r":255,"g":0,"b":0,"a":255}],"Width":2,"Height":1,"Pixels":[0,-1]}\0{"Pixels":[-1,0],"Width":2,"Height":1,"Percents":50}'
seed mixed '{"PatternId":7,"Width":200,"Height":200}\0{"Palette":[],"Width":40,"Height":40,"Pixels":[3]}\0{"Pixels":[-1,-1,-1'
seed odd '{"PatternId":1e40,"Width":-3,"Height":"2"}\0{"Palette":[{"r":300},7,null],"Pixels":[1.5,-2,2147483648]}\0[]'

"$out/pattern_records_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" || {
  tail -n 60 "$out/fuzz.log"
  echo "pattern records fuzz: a reader crashed; the input is in $out/" >&2
  exit 1
}
grep -E "stat::number_of_executed_units|Done" "$out/fuzz.log" | tail -n 2
