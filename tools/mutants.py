#!/usr/bin/env python3
"""A check from outside, not part of the test command: do the tests notice when a line of the
code is wrong? Each mutant changes one place of one source file (a comparison turned round or
made strict, && and || swapped, true and false swapped, a + 1 made - 1, a negation dropped, an
increment made a decrement, a call on a line of its own deleted); the test build (build-test/,
from tools/build.sh test) is built with it and the tests named by a ctest pattern are run. A
mutant the tests pass is printed as a survivor: a behaviour no test pins, or a change that makes
no difference (an fsync, a timer, a tie that cannot happen). The file is put back at the end,
also when the run is stopped.

  tools/mutants.py FILE CTEST_PATTERN [FIRST_LINE LAST_LINE]

Example: tools/mutants.py game2/SaveHandler.cpp 'game2/Save|MenuSaves' 450 545
Each mutant costs a build and a run of those tests: pick the lines and the tests to suit.
"""
import os
import re
import signal
import subprocess
import sys

# A pattern and what one match of it becomes. Comparisons need blanks around them (the project's
# format has them), so that template brackets and stream operators are left alone.
MUTATIONS = [
    (r'==', '!='), (r'!=', '=='),
    (r' <= ', ' < '), (r' >= ', ' > '), (r' < ', ' <= '), (r' > ', ' >= '),
    (r'&&', '||'), (r'\|\|', '&&'),
    (r'\btrue\b', 'false'), (r'\bfalse\b', 'true'),
    (r'\+ 1\b', '- 1'), (r'- 1\b', '+ 1'),
    (r'\bif \(!', 'if ('),
    (r'\+\+', '--'),
]
# A call statement alone on its line, which a mutant deletes.
CALL_LINE = re.compile(r'^[A-Za-z_:][\w:.\->]*\(.*\);$')


def code_of(line):
    """The line's code without its comment; None for comments and preprocessor lines."""
    stripped = line.strip()
    if stripped.startswith(('//', '#', '*', '/*')):
        return None
    return line.split('//')[0]


def mutants_of(lines, first, last):
    """(line number, the line's text, the mutated line) for every mutant in the range."""
    found = []
    for number, line in enumerate(lines, 1):
        if number < first or number > last:
            continue
        code = code_of(line)
        if not code or not code.strip():
            continue
        for pattern, replacement in MUTATIONS:
            for match in re.finditer(pattern, code):
                found.append((number, line, line[:match.start()] + replacement + line[match.end():]))
        statement = code.strip()
        if CALL_LINE.match(statement) and not statement.startswith('return'):
            found.append((number, line, re.sub(r'\S.*$', ';  // deleted', line)))
    return found


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    path, pattern = sys.argv[1], sys.argv[2]
    first, last = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else (1, 10**9)
    if not os.path.isdir('build-test'):
        sys.exit('tools/mutants.py: build the tests first (tools/build.sh test)')
    original = open(path).read()
    lines = original.split('\n')
    mutants = mutants_of(lines, first, last)
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', ALSOFT_DRIVERS='null', LANG='C.UTF-8')
    jobs = str(os.cpu_count() or 2)
    listed = subprocess.run(['ctest', '--test-dir', 'build-test', '-N', '-R', pattern], capture_output=True, text=True)
    if not re.search(r'Total Tests: [1-9]', listed.stdout):
        sys.exit('tools/mutants.py: no test matches %s' % pattern)

    def stop(*_):
        raise KeyboardInterrupt()

    # A stop by a signal goes through the finally below like an interrupt.
    signal.signal(signal.SIGTERM, stop)
    print('%d mutants of %s, lines %d to %d, against the tests matching %s'
          % (len(mutants), path, max(first, 1), min(last, len(lines)), pattern), flush=True)
    killed = survived = unbuilt = 0
    try:
        for number, before, after in mutants:
            changed = list(lines)
            changed[number - 1] = after
            with open(path, 'w') as out:
                out.write('\n'.join(changed))
            if subprocess.run(['cmake', '--build', 'build-test', '-j', jobs], capture_output=True).returncode != 0:
                unbuilt += 1
                continue
            tests = subprocess.run(['ctest', '--test-dir', 'build-test', '-j', jobs, '-R', pattern, '--timeout', '300'],
                                   capture_output=True, text=True, env=env)
            if tests.returncode == 0:
                survived += 1
                print('survived, line %d: %s\n                 now: %s' % (number, before.strip(), after.strip()), flush=True)
            else:
                killed += 1
    finally:
        with open(path, 'w') as out:
            out.write(original)
        subprocess.run(['cmake', '--build', 'build-test', '-j', jobs], capture_output=True)
    print('%d killed, %d survived, %d not built' % (killed, survived, unbuilt))


if __name__ == '__main__':
    try:
        main()
    except KeyboardInterrupt:
        sys.exit('tools/mutants.py: stopped; the file is as it was')
