#!/usr/bin/python3
"""Makes the game's sounds, its music and the sound entity files that play them.

Everything is synthesised from seeded noise and sine partials: impacts on wood and metal,
footsteps on each surface kind that the physics surfaces name, door creaks and thuds, the rattle
of a locked door, a lamp switch, the player's, the items' and the interface's sounds (heartbeat,
ear ring, scares, water, clicks, page turns, wind, rain, thunder), two looping ambiences (an
electric hum and a fire) and "music_gloam.ogg", a slow piece of a little over a minute. Short
sounds are 16-bit mono WAV; the loops and the music are Ogg Vorbis at a modest quality, encoded
by Debian's oggenc with a fixed stream serial so the files come out the same every time. Every
sound has a sound entity file "<name>.snt" (3D, looping where it loops), and footsteps follow the
names the player asks for, "player_step_<walk|run|sneak>_<step type>".

The sound handler plays a name that does not end in a digit as one of its numbered variants
("<name>1", "<name>2", ...), picked at random, so every such sound is written as its variants:
footsteps and impacts three apiece, each hit a little different, everything else one.

Needs Debian's python3-numpy and vorbis-tools; run with
/usr/bin/python3 tools/make_sounds.py [data folder] (default: the repository's data/).
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quantize import pcm16  # noqa: E402

RATE = 22050
STEP_TYPES = ("wood", "tile", "stone", "metal")
# The equal-tempered semitones' frequency ratios 2^(k/12), k = 0..11, as written numbers: a
# note's sine runs on for a minute, and a unit in the last place of a frequency from a power
# function moves its late samples further than tools/quantize.py's snap takes up.
SEMITONES = (1.0, 1.0594630943592953, 1.122462048309373, 1.189207115002721, 1.2599210498948732,
             1.3348398541700344, 1.4142135623730951, 1.4983070768766815, 1.5874010519681994,
             1.681792830507429, 1.7817974362806785, 1.8877486253633868)


def note_hz(note):
    """The frequency of a note numbered in semitones (69 is the A of 440 Hz), made of the table
    and a power of two alone."""
    octave, step = divmod(note - 69, 12)
    return math.ldexp(440.0 * SEMITONES[step], octave)


def seconds(t):
    return np.arange(int(RATE * t)) / RATE


def fast_lowpass(x, width):
    """A moving average over width samples: cheap smoothing for long signals."""
    kernel = np.ones(width) / width
    return np.convolve(x, kernel, mode="same")


def modes(t, partials):
    """Damped sine partials: (frequency, amplitude, decay per second)."""
    out = np.zeros_like(t)
    for f, amp, decay in partials:
        out += amp * np.sin(2 * np.pi * f * t) * np.exp(-decay * t)
    return out


def normalise(x, peak=0.8):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def impact(rng, length, partials, noise_amount, noise_decay, cutoff):
    t = seconds(length)
    noise = rng.standard_normal(len(t)) * np.exp(-noise_decay * t)
    body = modes(t, [(f * rng.uniform(0.97, 1.03), a, d) for f, a, d in partials])
    return normalise(body + noise_amount * fast_lowpass(noise, max(1, int(RATE / cutoff))))


def step(rng, kind, strength):
    """A footstep: heel and toe thumps with the surface's own colour."""
    colours = {
        "wood": ([(140, 1.0, 40), (310, 0.5, 60)], 0.5, 50, 1800),
        "tile": ([(420, 0.6, 70), (1250, 0.4, 90)], 0.7, 70, 5000),
        "stone": ([(110, 1.0, 50), (260, 0.3, 80)], 0.8, 60, 3000),
        "metal": ([(380, 0.6, 12), (960, 0.5, 18), (2210, 0.3, 25)], 0.4, 60, 6000),
    }
    partials, noise, decay, cutoff = colours[kind]
    heel = impact(rng, 0.25, partials, noise, decay, cutoff)
    toe = impact(rng, 0.2, partials, noise * 1.3, decay * 1.4, cutoff) * 0.5
    out = np.zeros(int(RATE * 0.35))
    out[:len(heel)] += heel
    gap = int(RATE * 0.06)
    out[gap:gap + len(toe)] += toe
    return normalise(out, 0.8 * strength)


def creak(rng, length):
    """Friction: a slowly wandering pitch driving a buzzy tone."""
    t = seconds(length)
    pitch = 180 + 60 * np.sin(2 * np.pi * 0.7 * t + rng.uniform(0, 6)) + 25 * np.sin(2 * np.pi * 3.1 * t)
    phase = np.cumsum(pitch) / RATE
    tone = np.sign(np.sin(2 * np.pi * phase)) * 0.3 + np.sin(4 * np.pi * phase) * 0.3
    grain = (rng.random(len(t)) < 0.02) * rng.standard_normal(len(t))
    env = np.minimum(1, t * 8) * np.minimum(1, (length - t) * 5)
    return normalise(fast_lowpass(tone + grain * 0.5, 3) * env, 0.6)


def swell(rng, length, low, high, noise_amount):
    """A rising and falling drone: a chord of sines with breathy noise (scares, saves, menus)."""
    t = seconds(length)
    env = np.sin(np.pi * t / length) ** 2
    tone = sum(np.sin(2 * np.pi * f * t) for f in (low, low * 1.5, high))
    air = fast_lowpass(rng.standard_normal(len(t)), 20) * noise_amount * 4
    return normalise((tone + air) * env, 0.6)


def swish(rng, length, width):
    """A brushed noise burst: page turns, wind, water."""
    t = seconds(length)
    env = np.sin(np.pi * t / length)
    return normalise(fast_lowpass(rng.standard_normal(len(t)), width) * env, 0.6)


def bubbles(rng, length):
    t = seconds(length)
    out = np.zeros(len(t))
    for _ in range(int(length * 12)):
        at = int(rng.integers(0, len(t) - 2000))
        f = rng.uniform(300, 900)
        tt = np.arange(2000) / RATE
        out[at:at + 2000] += np.sin(2 * np.pi * f * (1 + tt * 3) * tt) * np.exp(-tt * 40)
    return normalise(out, 0.5)


def interface_sounds(rng):
    """The sounds the player, the items and the interface play by name."""
    click = [(2600, 0.6, 80), (4100, 0.3, 100)]
    thump = [(60, 1.0, 12), (120, 0.5, 20)]
    beat = impact(rng, 0.35, thump, 0.2, 30, 600)
    heartbeat = np.zeros(int(RATE * 1.0))
    heartbeat[:len(beat)] += beat
    heartbeat[int(RATE * 0.3):int(RATE * 0.3) + len(beat)] += beat * 0.7
    t = seconds(3.0)
    ring = np.sin(2 * np.pi * 3100 * t) * np.exp(-t * 1.2)
    rain = swish(rng, 3.0, 2)
    thunder = fast_lowpass(rng.standard_normal(int(RATE * 3.0)), 80) * np.exp(-seconds(3.0) * 1.2)
    return {
        "player_fall_damage": impact(rng, 0.8, [(70, 1.0, 10), (150, 0.6, 18)], 1.0, 15, 900),
        "player_heartbeat": normalise(heartbeat, 0.7),
        "player_ear_ring": normalise(ring, 0.4),
        "player_hidden_on": swell(rng, 1.2, 110, 330, 0.5),
        "player_hidden_off": swell(rng, 1.0, 147, 440, 0.5),
        "player_scare_low": swell(rng, 2.5, 55, 116.5, 1.0),
        "player_scare_mid": swell(rng, 2.0, 82.4, 174.6, 1.0),
        "horror_save": swell(rng, 2.5, 220, 659.3, 0.3),
        "horror_flashback1": swell(rng, 3.0, 73.4, 155.6, 1.2),
        "item_flashlight_nopower": impact(rng, 0.15, click, 0.6, 120, 8000),
        "item_flashlight_flicker": impact(rng, 0.1, [(3100, 0.6, 120)], 0.5, 150, 8000),
        "water_swim": swish(rng, 0.8, 6),
        "water_no_air": bubbles(rng, 1.0),
        "water_drown": bubbles(rng, 2.0),
        "gui_menu_click": impact(rng, 0.1, click, 0.4, 140, 8000),
        "gui_numpanel_button": impact(rng, 0.12, [(1500, 0.6, 60)], 0.3, 120, 8000),
        "gui_type": impact(rng, 0.06, [(3500, 0.5, 200)], 0.6, 200, 9000),
        "gui_notebook_open": swish(rng, 0.5, 3),
        "gui_notebook_close": swish(rng, 0.4, 4),
        "gui_notebook_page": swish(rng, 0.35, 2),
        "gui_notebook_add_note": swell(rng, 0.8, 440, 880, 0.1),
        "gui_wind1": swish(rng, 4.0, 60),
        "gui_rain1": rain,
        "gui_thunder1": normalise(thunder, 0.8),
    }


def loop_crossfade(x, fade):
    """Makes x loop without a click: its tail is blended into its head."""
    n = int(RATE * fade)
    ramp = np.linspace(0, 1, n)
    head = x[:n] * ramp + x[-n:] * (1 - ramp)
    return np.concatenate([head, x[n:-n]])


def hum(rng, length):
    t = seconds(length + 1)
    mains = 0.5 * np.sin(2 * np.pi * 50 * t) + 0.3 * np.sin(2 * np.pi * 100 * t) + 0.12 * np.sin(2 * np.pi * 150 * t)
    wobble = 1 + 0.15 * np.sin(2 * np.pi * 0.25 * t)
    air = fast_lowpass(rng.standard_normal(len(t)), 40) * 2.0
    return normalise(loop_crossfade(mains * wobble + air, 1.0), 0.5)


def fire(rng, length):
    t = seconds(length + 1)
    roar = fast_lowpass(rng.standard_normal(len(t)), 30) * 3
    roar *= 1 + 0.4 * fast_lowpass(rng.standard_normal(len(t)), 4000) * 20
    pops = np.zeros(len(t))
    for _ in range(int(length * 9)):
        at = rng.integers(0, len(t) - 400)
        pops[at:at + 400] += rng.standard_normal(400) * np.exp(-np.arange(400) / 40.0) * rng.uniform(0.3, 1.0)
    return normalise(loop_crossfade(roar + pops, 1.0), 0.6)


def music(rng):
    """About 72 s: a pad through a slow minor progression, a bass, and a sparse bell melody on a
    pentatonic scale."""
    bar = 4.5
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62),
              (50, 53, 57), (53, 57, 60), (52, 56, 59), (57, 60, 64)] * 2
    length = bar * len(chords)
    t = seconds(length + 3)
    out = np.zeros(len(t))

    for i, chord in enumerate(chords):
        start = int(i * bar * RATE)
        n = int((bar + 2.5) * RATE)
        tt = np.arange(n) / RATE
        env = np.minimum(1, tt / 1.5) * np.exp(-np.maximum(0, tt - bar) * 1.5)
        pad = np.zeros(n)
        for note in chord:
            f = note_hz(note)
            for detune in (-0.6, 0.6):
                pad += np.sin(2 * np.pi * (f + detune) * tt) + 0.3 * np.sin(2 * np.pi * 2 * (f + detune) * tt)
        bass = np.sin(2 * np.pi * note_hz(chord[0] - 12) * tt) * 1.5
        out[start:start + n] += (pad * 0.12 + bass * 0.15) * env
    scale = [57, 60, 62, 64, 67, 69, 72, 74, 76]
    beat = bar / 4
    for k in range(int(length / beat)):
        if rng.random() < 0.45:
            continue
        note = scale[rng.integers(0, len(scale))] + 12
        start = int(k * beat * RATE)
        n = int(2.5 * RATE)
        tt = np.arange(n) / RATE
        f = note_hz(note)
        bell = np.sin(2 * np.pi * f * tt) + 0.4 * np.sin(2 * np.pi * 2.76 * f * tt) * np.exp(-tt * 3)
        bell *= np.exp(-tt * 1.6)
        end = min(len(out), start + n)
        out[start:end] += bell[:end - start] * 0.25
    fade = np.minimum(1, t / 2.0) * np.minimum(1, np.maximum(0, (len(t) / RATE - t) / 3.0))
    return normalise(out * fade, 0.7)


def write_wav(path, samples):
    data = pcm16(samples).tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def write_ogg(path, samples, quality, serial):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        write_wav(src, samples)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", path, src], check=True)


def snt(main, loop=False, use3d=True, volume=1.0, min_dist=1.0, max_dist=10.0, stream=False, priority=5):
    b = lambda v: "true" if v else "false"  # noqa: E731
    return ("<SoundEntity>\n"
            '  <MAIN MainSound="%s" StartSound="" StopSound="" />\n'
            '  <PROPERTIES Use3D="%s" Loop="%s" Stream="%s" Blockable="true" BlockVolumeMul="0.6"\n'
            '              Volume="%s" MinDistance="%s" MaxDistance="%s" FadeStart="false" FadeStop="false"\n'
            '              Random="1" Interval="0" Priority="%d" />\n'
            "</SoundEntity>\n" % (main, b(use3d), b(loop), b(stream), volume, min_dist, max_dist, priority))


def door_open(rng):
    """A latch click with the door's creak starting half way through it."""
    latch = impact(rng, 0.15, [(1800, 0.6, 60), (3300, 0.4, 80)], 0.8, 90, 7000)
    opening = creak(rng, 0.9) * 0.7
    samples = np.zeros(len(latch) + len(opening))
    samples[:len(latch)] += latch
    samples[len(latch) // 2:len(latch) // 2 + len(opening)] += opening
    return normalise(samples, 0.7)


def door_locked(rng):
    """A door held by its lock, shaken: four quick knocks of the leaf against its frame, each with
    the clack of the bolt in its keeper, the last ones weaker as the hand gives up."""
    out = np.zeros(int(RATE * 0.5))
    for at, strength in ((0.0, 1.0), (0.09, 0.8), (0.2, 0.9), (0.3, 0.55)):
        knock = impact(rng, 0.16, [(150, 1.0, 35), (330, 0.5, 50)], 0.6, 60, 2500)
        bolt = impact(rng, 0.06, [(2100, 0.6, 90), (3400, 0.4, 120)], 0.7, 150, 8000) * 0.5
        start = int(RATE * (at + rng.uniform(0, 0.01)))
        out[start:start + len(knock)] += knock * strength
        out[start:start + len(bolt)] += bolt * strength
    return normalise(out, 0.7)


def variant_files(out, name, ext, takes):
    """The files a sound name is played from: itself when it ends in a digit (it names one
    variant already), else its numbered variants."""
    if name[-1].isdigit():
        return [os.path.join(out, name + ext)]
    return [os.path.join(out, "%s%d%s" % (name, n, ext)) for n in range(1, takes + 1)]


def main(data_dir):
    out = os.path.join(data_dir, "sounds")
    music_dir = os.path.join(data_dir, "music")
    os.makedirs(out, exist_ok=True)
    os.makedirs(music_dir, exist_ok=True)
    files = {}
    rng = np.random.default_rng(101)
    wood = [(180, 1.0, 30), (420, 0.6, 45), (910, 0.3, 70)]
    metal = [(523, 0.7, 6), (1311, 0.5, 9), (2400, 0.35, 12), (3650, 0.2, 16)]
    # Each entry makes one take of the sound; varied ones are made three times.
    shorts = {
        "impact_wood": lambda: impact(rng, 0.6, wood, 0.6, 40, 3000),
        "impact_wood_heavy": lambda: impact(rng, 0.9, [(f * 0.7, a, d * 0.7) for f, a, d in wood], 0.8, 25, 2000),
        "impact_metal": lambda: impact(rng, 1.5, metal, 0.3, 60, 6000),
        "door_shut": lambda: impact(rng, 0.8, [(95, 1.0, 20), (240, 0.5, 35)], 0.9, 30, 1500),
        "lamp_switch": lambda: impact(rng, 0.12, [(2600, 0.6, 80), (4100, 0.3, 100)], 0.8, 120, 8000),
        "door_creak": lambda: creak(rng, 1.4),
        "door_open": lambda: door_open(rng),
        # Its own random source: the takes made after it keep theirs.
        "door_locked": lambda: door_locked(np.random.default_rng(107)),
    }
    for kind in STEP_TYPES:
        for gait, strength in (("walk", 0.7), ("run", 1.0), ("sneak", 0.35)):
            shorts["player_step_%s_%s" % (gait, kind)] = lambda k=kind, st=strength: step(rng, k, st)
    for name, samples in interface_sounds(rng).items():
        shorts[name] = lambda x=samples: x
    for name, make in shorts.items():
        takes = 3 if name.startswith(("impact", "player_step")) else 1
        for path in variant_files(out, name, ".wav", takes):
            write_wav(path, make())
        files[name] = snt(name, max_dist=15.0 if name.startswith("impact") else 10.0)
    for name, maker, length, serial in (("ambience_hum", hum, 8.0, 2001), ("fire_loop", fire, 6.0, 2002)):
        write_ogg(variant_files(out, name, ".ogg", 1)[0], maker(rng, length), 1, serial)
        files[name] = snt(name, loop=True, volume=0.7, min_dist=2.0, max_dist=12.0, priority=3)
    write_ogg(os.path.join(music_dir, "music_gloam.ogg"), music(np.random.default_rng(202)), 0, 3001)
    for name, text in files.items():
        with open(os.path.join(out, name + ".snt"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
