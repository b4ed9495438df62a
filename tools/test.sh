#!/usr/bin/env bash
# Installs what is missing, builds the tests (AddressSanitizer + UBSan) and runs them headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
bash tools/build.sh test
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LANG=C.UTF-8
ctest --test-dir build-test --output-on-failure -j "$(nproc)" "$@"
