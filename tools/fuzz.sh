#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/) and runs them on copies of their committed seed
# corpora (fuzz/corpus/<Name>/), each with its dictionary (fuzz/<Name>.dict) when it has one.
# The targets share one time budget: they run side by side, one per processor, and each gets an
# equal share of budget x processors (at least 10 s), so adding a target never lengthens the run.
# Fails when any target finds a crash, a leak or a hang; what it found is kept in
# build-fuzz/fuzz-findings/<Name>/.
#   tools/fuzz.sh [total seconds, default 240] [target names ..., default all]
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-240}
[ $# -gt 0 ] && shift
bash tools/build.sh fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
jobs=$(nproc)
seconds=$(( budget * jobs / ${#targets[@]} ))
[ "$seconds" -lt 10 ] && seconds=10

work=$(mktemp -d /tmp/kes_fuzz_XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" LANG=C.UTF-8 ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
mkdir -p "$HOME"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target; its exit status says whether it found anything.
run_target() {
  local target=$1 exe=build-fuzz/fuzz/$1
  if [ ! -x "$exe" ]; then
    echo "$target: no such fuzz target" >"$work/$target.log"
    return 1
  fi
  local corpus=$work/$target/corpus findings=build-fuzz/fuzz-findings/$target
  mkdir -p "$corpus" "$findings"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$corpus/"; fi
  local options=()
  if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi
  echo "== $target: ${seconds}s from $(find "$corpus" -type f | wc -l) seeds${options[*]:+, with its dictionary}"
  "$exe" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 "${options[@]}" \
    -artifact_prefix="$findings/" "$corpus" >"$work/$target.log" 2>&1
}

declare -A pids
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$target" &
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    echo "$target: $(grep -E "^stat::number_of_executed_units" "$work/$target.log" | tail -1 || true)"
  else
    echo "$target FAILED; findings in build-fuzz/fuzz-findings/$target" >&2
    tail -60 "$work/$target.log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no crash"
