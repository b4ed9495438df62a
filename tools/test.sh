#!/usr/bin/env bash
# Installs what is missing, checks the fuzz targets (tools/fuzz.sh check: each replays its
# committed seeds, then runs a fixed number of inputs from a fixed random seed; KES_FUZZ=0 skips
# it), then builds the tests (AddressSanitizer + UBSan) and runs them headless, then the audio
# library's tests under ThreadSanitizer (tools/test_tsan.sh; KES_TSAN=0 skips them). Extra
# arguments go to the main ctest run. Nothing here depends on time or chance, so a commit gives
# the same answer on every run and machine; open-ended fuzzing is tools/fuzz.sh with a time.
# At the end, and also when a stage fails, the time each stage took is printed, so that a slow
# stage is seen.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
stage_start=0
stage_name=""
begin_stage() {
  stage_name=$1
  stage_start=$SECONDS
}
end_stage() {
  stage_names+=("$stage_name")
  stage_seconds+=($((SECONDS - stage_start)))
  stage_name=""
}
print_stage_times() {
  local status=$?
  if [ -n "$stage_name" ]; then end_stage; fi
  echo "Stage times (seconds):"
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-8s %6d\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  return $status
}
trap print_stage_times EXIT

begin_stage setup
bash tools/setup.sh test
end_stage
if [ "${KES_FUZZ:-1}" != 0 ]; then
  begin_stage fuzz
  bash tools/fuzz.sh check
  end_stage
fi
begin_stage build
bash tools/build.sh test
end_stage
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LANG=C.UTF-8
begin_stage ctest
ctest --test-dir build-test --output-on-failure -j "$(nproc)" "$@"
end_stage
if [ "${KES_TSAN:-1}" != 0 ]; then
  begin_stage tsan
  bash tools/test_tsan.sh
  end_stage
fi
