#!/usr/bin/env bash
# A check from outside, not part of the test command: runs the tests of the test build
# (build-test/, from tools/build.sh test) with the processor's floating-point traps on
# (tools/fp_traps.c), and lists each place in the project's code that makes a value that is not
# a number (an invalid operation) or divides by zero, with the tests that reached it.
#   tools/fp_traps.sh [jobs] [ctest arguments ...]
# Known places that the tests reach on purpose: an animation with a frame time of 0
# (cSDLTexture::Update, TextureAnimationTest) and a haptic proxy in the camera's plane
# (cMath::MatrixMulDivideW, HapticTest). Only the test programs are checked, not the programs a
# test starts (the game itself, a reference decoder, the data generators). The rasteriser must
# draw on the calling thread (LP_NUM_THREADS=0, as the tests set it): its own threads block every
# signal, and a trap in one of them would end the process.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
shift || true
case "$jobs" in
  ''|*[!0-9]*|0) echo "tools/fp_traps.sh: the job count must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac
[ -d build-test ] || { echo "tools/fp_traps.sh: build the tests first (tools/build.sh test)" >&2; exit 2; }
lib=$PWD/build-test/libfp_traps.so
cc -shared -fPIC -O1 -o "$lib" tools/fp_traps.c -ldl
log=$PWD/build-test/fp_traps.log
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LANG=C.UTF-8 LP_NUM_THREADS=0
LD_PRELOAD=$lib ctest --test-dir build-test -j "$jobs" -V "$@" >"$log" 2>&1 || true
# ctest -V prefixes each line of a test's output with its number; each trap's stack follows its
# "fp-trap:" line. The program's own frames (the tests link the project statically) are resolved.
python3 - "$log" <<'PY'
import collections, re, subprocess, sys
text = open(sys.argv[1], errors='replace').read()
names = dict(re.findall(r'Start\s+(\d+): (\S+)', text))
places = collections.defaultdict(set)
stacks = {}  # test number -> frames of the trap being read


def finish(test):
    frames = stacks.pop(test, [])
    where = []
    for exe, off in frames[:3]:
        out = subprocess.run(['addr2line', '-f', '-C', '-e', exe, off], capture_output=True, text=True).stdout.split('\n')
        if len(out) >= 2 and out[0] != '??':
            where.append('%s (%s)' % (out[0], re.sub(r'^.*?/(core|game2|oalwrapper|tests)/', r'\1/', out[1])))
    if where:
        places[' <- '.join(where)].add(names.get(test, test))


for line in text.split('\n'):
    m = re.match(r'^(\d+): (.*)$', line)
    if not m:
        continue
    test, text = m.groups()
    if text.startswith('fp-trap:'):
        finish(test)
        stacks[test] = []
    elif test in stacks:
        if not re.search(r'\[0x[0-9a-f]+\]$', text):
            finish(test)
            continue
        # The program's own frames below the trap (not the unwinder's, which is in it too).
        f = re.match(r'^(\S*build-test/tests/test_\w+)\(\+(0x[0-9a-f]+)\)', text)
        if f:
            stacks[test].append(f.groups())
for test in list(stacks):
    finish(test)
if not places:
    print('fp-traps: no place in the program made a value that is not a number or divided by zero')
for place, tests in sorted(places.items()):
    print('fp-trap at ' + place + '\n  reached by: ' + ', '.join(sorted(tests)))
failed = re.findall(r'^\s+\d+ - (\S+) \(', text, re.M)
if failed:
    print('tests that failed under the traps (see %s): %s' % (sys.argv[1], ', '.join(failed)))
PY
