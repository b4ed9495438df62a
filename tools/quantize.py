"""Turns the generators' computed numbers into what a data file stores (8-bit pixels, 16-bit
samples, whole pixel coordinates, decimal texts) so that the same bytes come out on every machine.

A computed number carries the last bits of the machine that computed it: numpy's and libm's
transcendental functions round differently from one CPU to another. Rounding it straight to a
level hangs the stored value on those bits wherever the number lies on the edge between two
levels, and values that are exact by design do (0.1 * 255 = 25.5 rounds up to 26 only while the
0.1 is not one unit low). So every number is first snapped to the nearest multiple of a fine step
(`STEP` of a level), where a number that should be exact lands exactly whatever its last bits,
and only then rounded. The snap's own edges lie between multiples of the step, where no value
falls by design. The data check moves every such result one unit in the last place up and down
(tools/last_place.py) to hold this.
"""
import numpy as np

# 2^-24 of a level: far wider than the few units in the last place a computation gathers (a
# 16-bit sample's unit in the last place is 2^-38), far narrower than any difference meant.
STEP = 2.0 ** -24


def snap(values):
    """Each value moved to the nearest multiple of STEP (exactly: the scaling is by a power of
    two); a float for a scalar, else a float array."""
    snapped = np.rint(np.asarray(values, dtype=float) * (1.0 / STEP)) * STEP
    return float(snapped) if snapped.ndim == 0 else snapped


# How levels() rounds a snapped value: to the nearest with halves up or to even, or toward zero.
ROUNDINGS = {
    "half_up": lambda v: np.floor(v + 0.5),
    "half_even": np.rint,
    "toward_zero": np.trunc,
}


def levels(values, scale, low, high, dtype, rounding="half_up"):
    """values * scale as whole levels from low to high in an array of dtype, rounded (see
    ROUNDINGS) after the snap."""
    whole = ROUNDINGS[rounding](snap(np.asarray(values, dtype=float) * scale))
    return np.clip(whole, low, high).astype(dtype)


def pixels(values, rounding="half_up"):
    """Values from 0 to 1 (clipped) as 8-bit levels 0..255."""
    return levels(values, 255.0, 0, 255, np.uint8, rounding)


def pcm16(samples):
    """Samples from -1 to 1 (clipped) as little-endian 16-bit levels -32767..32767, toward zero."""
    return levels(np.clip(samples, -1.0, 1.0), 32767.0, -32767, 32767, "<i2", "toward_zero")


def whole(value):
    """A number as the nearest whole number (halves up), after the snap: a pixel coordinate or a
    size."""
    return int(np.floor(snap(value) + 0.5))


def fixed(value, digits):
    """A number as a decimal text of `digits` places, rounded after a snap to three places more
    (so that 0.1 + 0.2 and 0.30000000000000004 both read "0.300000")."""
    return "%.*f" % (digits, round(float(value), digits + 3))
