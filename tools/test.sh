#!/usr/bin/env bash
# Installs what is missing, checks the fuzz targets (tools/fuzz.sh check: each replays its
# committed seeds, then runs a fixed number of inputs from a fixed random seed; KES_FUZZ=0 skips
# it), then builds the tests (AddressSanitizer + UBSan) and runs them headless, then the audio
# library's tests under ThreadSanitizer (tools/test_tsan.sh; KES_TSAN=0 skips them). Extra
# arguments go to the main ctest run. Nothing here depends on time or chance, so a commit gives
# the same answer on every run and machine; open-ended fuzzing is tools/fuzz.sh with a time.
# At the end, and also when a stage fails, the time each stage took is printed, so that a slow
# stage is seen.
#
# The run is headless whatever desktop the shell belongs to (DISPLAY and WAYLAND_DISPLAY are
# cleared), and its temporary files go to a folder of its own (TMPDIR, below the TMPDIR given):
# whatever a stage leaves there is named at the end and fails the run, and the folder is removed
# (KES_KEEP_TEST_TMP=1 keeps it, with what the test programs leave, for a look). Only the
# installation of system packages keeps the TMPDIR given: what they do there is the system's.
set -euo pipefail
cd "$(dirname "$0")/.."

unset DISPLAY WAYLAND_DISPLAY
given_tmp=${TMPDIR:-/tmp}
run_tmp=$(mktemp -d "$given_tmp/kes_testrun_XXXXXX")
export TMPDIR=$run_tmp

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
  if [ -n "$stage_name" ]; then end_stage; fi
  echo "Stage times (seconds):"
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-8s %6d\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
}
# Names what is left in the run's temporary folder (two levels deep), then removes the folder;
# false when anything was left.
check_leftovers() {
  if [ -n "${KES_KEEP_TEST_TMP:-}" ]; then
    echo "The run's temporary files are kept in $run_tmp"
    return 0
  fi
  local left
  left=$(cd "$run_tmp" && find . -mindepth 1 -maxdepth 2 -printf '  %P\n' | LC_ALL=C sort || true)
  rm -rf "$run_tmp" || true
  if [ -n "$left" ]; then
    echo "The run left these in its temporary folder (nothing may stay behind):" >&2
    echo "$left" >&2
    return 1
  fi
}
# A stage's own failure keeps its exit code; a run that only left something behind exits with 1.
finish() {
  local status=$?
  print_stage_times
  if ! check_leftovers && [ $status -eq 0 ]; then status=1; fi
  exit $status
}
trap finish EXIT

begin_stage setup
TMPDIR=$given_tmp bash tools/setup.sh test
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
