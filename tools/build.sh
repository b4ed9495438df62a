#!/usr/bin/env bash
# Configures and builds one build folder.
#   tools/build.sh release   build/        optimised program
#   tools/build.sh test      build-test/   tests with AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=$(nproc)
case "$kind" in
  release) dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  test)    dir=build-test; flags=(-DCMAKE_BUILD_TYPE=Debug -DKES_TESTS=ON -DKES_SANITIZE=ON) ;;
  bench)   dir=build-bench; flags=(-DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON) ;;
  fuzz)    dir=build-fuzz; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_FUZZ=ON
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: tools/build.sh release|test|bench|fuzz" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
if [ "$kind" = fuzz ]; then
  cmake --build "$dir" -j "$jobs" --target fuzz_targets   # only the fuzz targets and what they need
else
  cmake --build "$dir" -j "$jobs"
fi
