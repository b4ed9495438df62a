#!/usr/bin/env bash
# A check from outside, not part of the test command: does the game's outcome depend on where the
# heap puts its objects? Worker and driver threads allocate beside the main thread, so on a
# player's machine the addresses, and every order taken from them, change from run to run with
# the machine's load. The soak test (tests/game2/SoakTest.cpp) is run several times with the same
# seed, each run with its heap laid out differently (tools/heap_order.c, preloaded; run 0 as
# glibc lays it out), and each writes a hash of the camera and of every physics body after every
# step of play. All runs must write the same lines. On a difference, the first two runs that
# differ are run once more with every body's values, and the first body that parts is named.
#   tools/heap_order.sh [runs, default 4] [seconds of game time per map, default 60] [seed]
# Builds the tests without sanitizers (tools/build.sh plain: glibc's allocator must serve the
# program). The soak test's own checks are reported but decide nothing here: its memory bound is
# set for the sanitized build.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-4}
seconds=${2:-60}
seed=${3:-}
case "$runs" in
  ''|*[!0-9]*|0|1) echo "tools/heap_order.sh: the run count must be a number of 2 or more, not '$runs'" >&2; exit 2 ;;
esac
case "$seconds" in
  ''|*[!0-9.]*) echo "tools/heap_order.sh: the game time must be a number of seconds, not '$seconds'" >&2; exit 2 ;;
esac
case "$seed" in
  *[!0-9]*) echo "tools/heap_order.sh: the seed must be a whole number, not '$seed'" >&2; exit 2 ;;
esac
bash tools/build.sh plain
out=$PWD/build-plain/heap_order
mkdir -p "$out"
rm -f "$out"/trace_*.txt "$out"/run_*.log
lib=$out/libheap_order.so
cc -shared -fPIC -O2 -o "$lib" tools/heap_order.c

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LANG=C.UTF-8 LC_ALL=
export KES_SOAK_SECONDS=$seconds
if [ -n "$seed" ]; then export KES_SOAK_SEED=$seed; fi

# Run K: heap seed K (0: glibc's own layout); $2 = 1 adds every body's values.
soak() {
  local run=$1 bodies=$2 trace=$out/trace_$1_$2.txt
  : >"$trace"
  (cd build-plain/tests &&
    KES_HEAP_SEED=$run KES_SOAK_TRACE=$trace KES_SOAK_TRACE_BODIES=$bodies LD_PRELOAD=$lib \
      ./test_game2 --source-file='*/tests/game2/SoakTest.cpp' >"$out/run_$1_$2.log" 2>&1) || true
}

pids=()
for ((run = 0; run < runs; ++run)); do
  soak "$run" 0 &
  pids+=($!)
done
wait "${pids[@]}"
for ((run = 0; run < runs; ++run)); do
  if ! grep -q "Status: SUCCESS" "$out/run_${run}_0.log"; then
    echo "run $run: the soak test's own checks failed (build-plain/heap_order/run_${run}_0.log):"
    grep -A5 "ERROR" "$out/run_${run}_0.log" | sed 's/^/  /' | head -20 || true
  fi
done

steps=$(wc -l <"$out/trace_0_0.txt")
if [ "$steps" -eq 0 ]; then
  echo "tools/heap_order.sh: run 0 wrote no step (see build-plain/heap_order/run_0_0.log)" >&2
  exit 1
fi
for ((run = 1; run < runs; ++run)); do
  if [ "$(wc -l <"$out/trace_${run}_0.txt")" -ne "$steps" ]; then
    echo "heap order: run $run wrote $(wc -l <"$out/trace_${run}_0.txt") steps, run 0 $steps (see build-plain/heap_order/run_${run}_0.log)"
    exit 1
  fi
done
parted=
for ((run = 1; run < runs; ++run)); do
  if ! cmp -s "$out/trace_0_0.txt" "$out/trace_${run}_0.txt"; then
    parted=$run
    break
  fi
done
if [ -z "$parted" ]; then
  echo "heap order: $runs runs with differently laid out heaps played the same $steps steps, bit for bit"
  exit 0
fi

first=$(cmp "$out/trace_0_0.txt" "$out/trace_${parted}_0.txt" | sed -n 's/.* line \([0-9]*\)$/\1/p' || true)
echo "heap order: runs 0 and $parted part at line ${first:-?} of their traces:"
diff <(sed -n "${first:-1}p" "$out/trace_0_0.txt") <(sed -n "${first:-1}p" "$out/trace_${parted}_0.txt") | sed 's/^/  /' || true
soak 0 1 &
soak "$parted" 1 &
wait
# The step where they part and its first body whose values differ.
paste -d '\n' "$out/trace_0_1.txt" "$out/trace_${parted}_1.txt" | awk -v other="$parted" '
  function camera() {
    if (parted) {
      print "  at the step " step ": the bodies are the same, the camera differs"
      found = 1
      exit
    }
  }
  NR % 2 == 1 { a = $0; next }
  a !~ /^  / { camera(); step = a; parted = a != $0; next }
  a != $0 {
    print "  at the step " step " (map, step, run 0'"'"'s hash), the first body that differs:"
    print "    run 0:      " a
    print "    run " other ": " $0
    found = 1
    exit
  }
  END { if (!found) camera() }' || true
exit 1
