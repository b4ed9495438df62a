"""Cases for tools/quantize.py, run by tests/tools/DataSetTest.cpp: a value exact by design is
stored the same with its last bits moved a few units either way, and a value off the edge by
more than the snap is stored as it lies. Prints what fails, then "N failed"."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import numpy as np  # noqa: E402
from quantize import fixed, levels, pcm16, pixels, whole  # noqa: E402


def around(value, units=8):
    """The value and the floats up to `units` units in the last place either side of it."""
    found = [value]
    for toward in (math.inf, -math.inf):
        moved = value
        for _ in range(units):
            moved = math.nextafter(moved, toward)
            found.append(moved)
    return found


EXACT = [  # what, the quantizer, a value exact by design, what it stores
    ("a half level rounds up", lambda v: int(pixels(v)), 0.1, 26),
    ("a half level rounds to even", lambda v: int(pixels(v, "half_even")), 0.3, 76),
    ("a whole level toward zero", lambda v: int(levels(v, 1, 0, 255, np.uint8, "toward_zero")), 14.0, 14),
    ("a half sample toward zero", lambda v: int(pcm16(v)), 0.5, 16383),
    ("a negative half sample toward zero", lambda v: int(pcm16(v)), -0.5, -16383),
    ("a whole pixel coordinate", whole, 507.0, 507),
    ("a half pixel coordinate rounds up", whole, 12.5, 13),
    ("a decimal text on a half", lambda v: fixed(v, 6), 0.0000125, fixed(0.0000125, 6)),
]
OFF_EDGE = [  # what, what is stored, what it should be
    ("a level a ten-thousandth under the half", int(pixels(25.4999 / 255)), 25),
    ("a sample a hundredth over the whole", int(pcm16(14.01 / 32767)), 14),
    ("a coordinate a hundredth under the half", whole(506.49), 506),
    ("a decimal text off the half", fixed(0.0000124, 6), "0.000012"),
]

failed = 0
for what, quantize, value, stored in EXACT:
    got = sorted({quantize(v) for v in around(value)})
    if got != [stored]:
        print("%s: %r and the floats near it give %s, not %r" % (what, value, got, stored))
        failed += 1
for what, got, stored in OFF_EDGE:
    if got != stored:
        print("%s: %r, not %r" % (what, got, stored))
        failed += 1
print("%d failed" % failed)
sys.exit(1 if failed else 0)
