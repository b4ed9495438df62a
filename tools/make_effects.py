#!/usr/bin/python3
"""Makes the sounds of the screen effects into data/sounds: diving into, breathing under and
leaving water, and putting on, breathing through and taking off the gas mask. Each is a WAV
take with its sound-entity file, made with the sound generator's own helpers."""
import os

import numpy as np

import make_sounds as ms


def breath(rng, length, width):
    """Air drawn through a filter: a swell of narrow noise."""
    t = ms.seconds(length)
    # Clipped at 0: a sine that should be 0 may come out a hair below it, and a fractional
    # power of that is not a number.
    env = np.power(np.clip(np.sin(np.pi * t / length), 0, 1), 1.5)
    return ms.normalise(ms.fast_lowpass(rng.standard_normal(len(t)), width) * env, 0.5)


def effect_sounds(rng):
    return {
        "water_dive_down": ms.normalise(ms.swish(rng, 0.7, 3) + ms.bubbles(rng, 0.7), 0.7),
        "water_leave": ms.swish(rng, 0.6, 5),
        "water_gasp": breath(rng, 0.5, 2),
        "water_under": ms.normalise(ms.loop_crossfade(ms.bubbles(rng, 4.0) * 0.5
                                                      + ms.fast_lowpass(rng.standard_normal(int(ms.RATE * 4.0)),
                                                                        60), 0.5), 0.5),
        "player_gasmask_on": ms.impact(rng, 0.3, [(300, 0.8, 25), (900, 0.4, 40)], 0.6, 30, 3000),
        "player_gasmask_off": ms.impact(rng, 0.25, [(420, 0.8, 30), (1100, 0.3, 45)], 0.6, 35, 3000),
        "player_gasmask_breath": breath(rng, 1.2, 8),
    }


def main(data_dir):
    out = os.path.join(data_dir, "sounds")
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(140)
    for name, samples in effect_sounds(rng).items():
        ms.write_wav(ms.variant_files(out, name, ".wav", 1)[0], samples)
        with open(os.path.join(out, name + ".snt"), "w", encoding="utf-8", newline="\n") as f:
            f.write(ms.snt(name, loop=name == "water_under"))
