#!/usr/bin/env bash
# Builds every benchmark program of bench/ in the Release tree (build/) and runs
# each once with a minimal time, so that none can rot unnoticed. The figures are
# not judged here; a benchmark that fails, crashes or reports an error fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs="$(nproc)"
mapfile -t programs < <(grep -ho 'quiltora_bench([A-Za-z0-9_]*' bench/*/CMakeLists.txt | cut -d'(' -f2 | sort)
[ "${#programs[@]}" -gt 0 ] || { echo "bench: no benchmark programs found" >&2; exit 1; }
# The same settings as scripts/run.sh, so the two share one tree without rebuilding.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=ON >/dev/null
cmake --build build -j "$jobs" --target "${programs[@]}" >/dev/null

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# A program whose benchmarks set their own minimum time (which the flag does
# not shorten) runs one of its cases only.
declare -A filters=(
  [core_field_bench]='ZoomedIn'
)
failed=0
for program in "${programs[@]}"; do
  start=$SECONDS
  log="build/bench/$program.ci.log"
  if ! timeout 600 "build/bench/$program" --benchmark_min_time=0.01 --benchmark_filter="${filters[$program]:-.}" \
      >"$log" 2>&1 || grep -q "ERROR OCCURRED" "$log"; then
    tail -n 30 "$log"
    echo "bench: $program failed" >&2
    failed=1
  fi
  echo "$program: $((SECONDS - start)) s"
done
exit "$failed"
