#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/) and runs each one for a number of seconds on a copy of
# its committed seed corpus (fuzz/corpus/<Name>/), with its dictionary (fuzz/<Name>.dict) when it
# has one. Fails when any target finds a crash, a leak or
# a hang; what it found is kept in build-fuzz/fuzz-findings/<Name>/.
#   tools/fuzz.sh [seconds per target, default 30] [target names ..., default all]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
[ $# -gt 0 ] && shift
bash tools/build.sh fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

work=$(mktemp -d /tmp/kes_fuzz_XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" LANG=C.UTF-8 ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
mkdir -p "$HOME"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${targets[@]}"; do
  exe=build-fuzz/fuzz/$target
  if [ ! -x "$exe" ]; then
    echo "$target: no such fuzz target" >&2
    failed+=("$target")
    continue
  fi
  corpus=$work/$target/corpus
  findings=build-fuzz/fuzz-findings/$target
  mkdir -p "$corpus" "$findings"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$corpus/"; fi
  options=()
  if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi
  echo "== $target: ${seconds}s from $(find "$corpus" -type f | wc -l) seeds${options[*]:+, with its dictionary}"
  if "$exe" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 "${options[@]}" \
      -artifact_prefix="$findings/" "$corpus" >"$work/$target.log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$work/$target.log" | tail -2 || true
  else
    echo "$target FAILED; findings in $findings" >&2
    tail -60 "$work/$target.log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no crash"
