#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/) and runs them in one of two ways. Either way the
# targets run side by side, one per processor, and the command fails when any target finds a
# crash, a leak or a hang; what it found is kept in build-fuzz/fuzz-findings/<Name>/.
#
#   tools/fuzz.sh [seconds, default 240] [target names ..., default all]
#     Open-ended fuzzing, for as long as you like, on the readers a change touches. Each target
#     starts from a copy of its committed seeds (fuzz/corpus/<Name>/), with its dictionary
#     (fuzz/<Name>.dict) when it has one, and gets an equal share of seconds x processors (at
#     least 10 s), so adding a target never lengthens the run. Every finding becomes a committed
#     seed in fuzz/corpus/<Name>/ and a test of the reader that failed on it, so that the test
#     command replays it from then on.
#
#   tools/fuzz.sh check [target names ...]
#     What the test command runs, with the same result on every run and machine: each target
#     replays every committed seed (past findings included), then runs a fixed number of inputs
#     mutated from those seeds with a fixed random seed (KES_FUZZ_RUNS, default 5000, and
#     KES_FUZZ_SEED, default 1; a target with a file fuzz/<Name>.runs takes the count written
#     there unless KES_FUZZ_RUNS is set), with no time limit. The seeds are given in name order and the
#     targets run without address randomisation, so that neither the folder's listing order nor
#     where memory lands changes the inputs tried. The inputs of a smaller count are the first ones
#     of a larger count. The 31 targets' runs take about 200 processor-seconds (about a minute on
#     two processors); the two that run a whole game per input take a third of that.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=open
budget=240
if [ "${1:-}" = check ]; then
  mode=check
  shift
elif [ $# -gt 0 ]; then
  budget=$1
  shift
fi
runs=${KES_FUZZ_RUNS:-5000}
seed=${KES_FUZZ_SEED:-1}
jobs=$(nproc)
bash tools/build.sh fuzz "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
seconds=$(( budget * jobs / ${#targets[@]} ))
[ "$seconds" -lt 10 ] && seconds=10

# The targets run headless, in a work folder that goes at the end with everything the targets
# wrote into it (their temporary folders too, through TMPDIR), however they ended. Leaks inside the
# system's own libraries are not the readers' (tests/lsan.supp).
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/kes_fuzz_XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp" LANG=C.UTF-8 ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
mkdir -p "$HOME" "$TMPDIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp

# Runs one target; its exit status says whether it found anything.
run_target() {
  local target=$1 exe=build-fuzz/fuzz/$1
  if [ ! -x "$exe" ]; then
    echo "$target: no such fuzz target" >"$work/$target.log"
    return 1
  fi
  # Absolute paths: a target may change its working folder (the script functions run in the data set).
  local corpus=$work/$target/corpus findings=$PWD/build-fuzz/fuzz-findings/$target
  mkdir -p "$corpus" "$findings"
  local options=(-print_final_stats=1 -artifact_prefix="$findings/")
  if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi
  if [ "$mode" = open ]; then
    if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$corpus/"; fi
    echo "== $target: ${seconds}s from $(find "$corpus" -type f | wc -l) seeds${options[2]:+, with its dictionary}"
    "$exe" -max_total_time="$seconds" -timeout=20 "${options[@]}" "$corpus" >"$work/$target.log" 2>&1
    return
  fi
  local seeds=()
  if [ -d "fuzz/corpus/$target" ]; then
    mapfile -t seeds < <(find "$PWD/fuzz/corpus/$target" -type f | LC_ALL=C sort)
  fi
  # The per-input timeout only catches a hang: every reader takes milliseconds per input.
  options+=(-timeout=300)
  # A target whose every input runs a whole game may keep to a smaller count (fuzz/<Name>.runs).
  local runs=$runs
  if [ -z "${KES_FUZZ_RUNS:-}" ] && [ -f "fuzz/$target.runs" ]; then runs=$(cat "fuzz/$target.runs"); fi
  echo "== $target: ${#seeds[@]} seeds, then $runs inputs" >"$work/$target.log"
  if [ ${#seeds[@]} -gt 0 ]; then
    # Each seed whole, as committed (the fuzzing below cuts inputs above its length limit).
    "$exe" "${options[@]}" "${seeds[@]}" >>"$work/$target.log" 2>&1 || return 1
    (IFS=,; echo "${seeds[*]}") >"$work/$target/seeds"
    options+=(-seed_inputs=@"$work/$target/seeds")
  fi
  # Without address randomisation and without rereading the corpus folder every second, the
  # same seed gives the same inputs and the same coverage on every run.
  "${fixed_layout[@]}" "$exe" -seed="$seed" -runs="$runs" -reload=0 "${options[@]}" "$corpus" \
    >>"$work/$target.log" 2>&1
}

fixed_layout=()
if [ "$mode" = check ]; then
  echo "fuzzing: ${#targets[@]} targets replay their seeds, then $runs inputs each from seed $seed"
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_layout=(setarch "$(uname -m)" -R)
  else
    echo "fuzzing: address randomisation can't be turned off here; coverage may vary from run to run" >&2
  fi
fi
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
