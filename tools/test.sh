#!/usr/bin/env bash
# Installs what is missing, runs the fuzz targets within a shared time budget (KES_FUZZ_SECONDS
# in all, default 120; 0 skips fuzzing), then builds the tests (AddressSanitizer + UBSan) and runs
# them headless, then the audio library's tests under ThreadSanitizer (tools/test_tsan.sh;
# KES_TSAN=0 skips them). Extra arguments go to the main ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
fuzz_seconds=${KES_FUZZ_SECONDS:-120}
if [ "$fuzz_seconds" -gt 0 ]; then
  bash tools/fuzz.sh "$fuzz_seconds"
fi
bash tools/build.sh test
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LANG=C.UTF-8
ctest --test-dir build-test --output-on-failure -j "$(nproc)" "$@"
if [ "${KES_TSAN:-1}" != 0 ]; then
  bash tools/test_tsan.sh
fi
