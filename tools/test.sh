#!/usr/bin/env bash
# Installs what is missing, checks the fuzz targets (tools/fuzz.sh check: each replays its
# committed seeds, then runs a fixed number of inputs from a fixed random seed; KES_FUZZ=0 skips
# it), then builds the tests (AddressSanitizer + UBSan) and runs them headless, then the audio
# library's tests under ThreadSanitizer (tools/test_tsan.sh; KES_TSAN=0 skips them). Extra
# arguments go to the main ctest run. Nothing here depends on time or chance, so a commit gives
# the same answer on every run and machine; open-ended fuzzing is tools/fuzz.sh with a time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
if [ "${KES_FUZZ:-1}" != 0 ]; then
  bash tools/fuzz.sh check
fi
bash tools/build.sh test
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LANG=C.UTF-8
ctest --test-dir build-test --output-on-failure -j "$(nproc)" "$@"
if [ "${KES_TSAN:-1}" != 0 ]; then
  bash tools/test_tsan.sh
fi
