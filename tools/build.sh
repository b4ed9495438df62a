#!/usr/bin/env bash
# Configures and builds one build folder, with a number of parallel jobs (default: one per
# processor; on a shared machine give fewer).
#   tools/build.sh release [jobs]   build/        optimised program
#   tools/build.sh test    [jobs]   build-test/   tests with AddressSanitizer and UBSan
#   tools/build.sh bench   [jobs]   build-bench/  benchmarks
#   tools/build.sh fuzz    [jobs]   build-fuzz/   libFuzzer targets (clang)
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${2:-$(nproc)}
case "$jobs" in
  ''|*[!0-9]*|0) echo "tools/build.sh: the job count must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac
case "$kind" in
  release) dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  # clang builds the sanitized tests in about half the processor time gcc takes, which is most
  # of the test command on a machine of two processors.
  test)    dir=build-test; flags=(-DCMAKE_BUILD_TYPE=Debug -DKES_TESTS=ON -DKES_SANITIZE=ON
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  bench)   dir=build-bench; flags=(-DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON) ;;
  fuzz)    dir=build-fuzz; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_FUZZ=ON
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: tools/build.sh release|test|bench|fuzz [jobs]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
if [ "$kind" = fuzz ]; then
  cmake --build "$dir" -j "$jobs" --target fuzz_targets   # only the fuzz targets and what they need
else
  cmake --build "$dir" -j "$jobs"
fi
