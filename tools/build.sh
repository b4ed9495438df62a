#!/usr/bin/env bash
# Configures and builds one build folder, with a number of parallel jobs (default: one per
# processor; on a shared machine give fewer).
#   tools/build.sh release [jobs]   build/        optimised program
#   tools/build.sh test    [jobs]   build-test/   tests with AddressSanitizer and UBSan
#   tools/build.sh bench   [jobs]   build-bench/  benchmarks
#   tools/build.sh fuzz    [jobs]   build-fuzz/   libFuzzer targets (clang)
#   tools/build.sh plain   [jobs]   build-plain/  the tests without sanitizers, for checks that
#                                                 need glibc's allocator (tools/heap_order.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${2:-$(nproc)}
case "$jobs" in
  ''|*[!0-9]*|0) echo "tools/build.sh: the job count must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac
case "$kind" in
  release) dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  # clang builds the sanitized tests in about half the processor time gcc takes, and these
  # builds are most of the test command on a machine of two processors: line tables are all the
  # sanitizers' reports need, and lld links in a fraction of the time.
  test)    dir=build-test; flags=(-DCMAKE_BUILD_TYPE=Debug -DKES_TESTS=ON -DKES_SANITIZE=ON
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                                  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
                                  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld) ;;
  plain)   dir=build-plain; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_TESTS=ON -DKES_SANITIZE=OFF
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only"
                                  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only"
                                  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld) ;;
  bench)   dir=build-bench; flags=(-DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON) ;;
  fuzz)    dir=build-fuzz; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_FUZZ=ON
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
                                  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
                                  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld) ;;
  *) echo "usage: tools/build.sh release|test|bench|fuzz|plain [jobs]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
if [ "$kind" = fuzz ]; then
  cmake --build "$dir" -j "$jobs" --target fuzz_targets   # only the fuzz targets and what they need
else
  cmake --build "$dir" -j "$jobs"
fi
