#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, Release) and runs each one; fails when any of them misses
# its goal or cannot run.
#   tools/bench.sh [benchmark names ..., default all]
# KES_BENCH_JOBS sets the build's parallel jobs (default one per processor; give fewer on a
# shared machine). The goals are for a quiet machine; each benchmark prints the spread of its
# runs. KES_BENCH_HANDICAP=0.3 makes the project's side of the start, frame-time, 2D and 3D
# renderer benchmarks 30% slower on purpose (each says where), so that their goals are seen to fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh bench
bash tools/build.sh bench "${KES_BENCH_JOBS:-$(nproc)}"

benches=("$@")
if [ ${#benches[@]} -eq 0 ]; then
  for source in bench/*.cpp; do benches+=("$(basename "$source" .cpp)"); done
fi
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LANG=C.UTF-8

failed=()
for bench in "${benches[@]}"; do
  echo "== $bench"
  if ! "build-bench/bench/$bench"; then failed+=("$bench"); fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "benchmarks that missed their goal: ${failed[*]}" >&2
  exit 1
fi
