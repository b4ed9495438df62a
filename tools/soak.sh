#!/usr/bin/env bash
# Plays every start position of every map of the data set under seeded random input for as long
# as asked (each start position its share of the map's time): the soak test
# (tests/game2/SoakTest.cpp) with another game time and seed, on the test build (AddressSanitizer
# and UBSan), headless. Each map's time begins with the use of every item of the data set. It
# fails on a crash, an error line in the log, memory that grew more than 10% over a map's run, the
# player's feet leaving the heights of the map's solid bodies, a throw that moved the player or an
# item use that stuck; a failure names the map, the seed, the start position and the logic step.
#
#   tools/soak.sh [seconds of game time per map, default 60] [seed, default the test's] [map]
#
# A map (the start of map file names, e.g. map02) plays only the maps whose names start with it.
#
# Builds build-test/ first (KES_SOAK_JOBS parallel jobs, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=${2:-}
map=${3:-}
case "$seconds" in
  ''|*[!0-9.]*) echo "tools/soak.sh: the game time must be a number of seconds, not '$seconds'" >&2; exit 2 ;;
esac
case "$seed" in
  *[!0-9]*) echo "tools/soak.sh: the seed must be a whole number, not '$seed'" >&2; exit 2 ;;
esac
bash tools/build.sh test "${KES_SOAK_JOBS:-2}"
# The environment ctest gives the test (tests/CMakeLists.txt), without its time limit.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LANG=C.UTF-8 LC_ALL=
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export KES_SOAK_SECONDS=$seconds
if [ -n "$seed" ]; then export KES_SOAK_SEED=$seed; fi
if [ -n "$map" ]; then export KES_SOAK_MAP=$map; fi
exec build-test/tests/test_game2 --source-file='*/tests/game2/SoakTest.cpp'
