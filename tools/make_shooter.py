#!/usr/bin/python3
"""Makes what the hidden shoot-'em-up loads: its sprites, its sounds and its music.

Sprites are small 32-bit BMP files with alpha, drawn from simple shapes in bright arcade
colours on a transparent ground. Their pixel sizes are the game's collision boxes, laser widths
and muzzle height, so they are chosen for play: the ship 32 by 32, ordinary enemies 32 by 32,
the bosses 128 by 96, power-ups 24 by 24, bullets a few pixels. Sounds are short 8-bit style
blips, sweeps and noise bursts (16-bit mono WAV, written as variant 1 of each name as the sound
handler asks); the six music tracks are short square-wave loops in Ogg Vorbis, each with its own
tune and tempo. Images go to data/interface, sounds to data/sounds and music to data/music.

Deterministic. Needs Debian's python3-numpy and vorbis-tools; run with
/usr/bin/python3 tools/make_shooter.py [data folder] (default: the repository's data/).
"""
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_sounds  # noqa: E402
from quantize import levels, snap  # noqa: E402

RATE = make_sounds.RATE


# ---------------------------------------------------------------------------------------
# Sprites


def write_bmp(path, rgba):
    """A 32-bit BMP with a version-4 header and bit-field masks, so the alpha channel is read."""
    h, w, _ = rgba.shape
    pixels = np.ascontiguousarray(rgba[::-1][:, :, [2, 1, 0, 3]]).astype(np.uint8).tobytes()
    header_size = 14 + 108
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info = struct.pack("<IiiHHIIiiII", 108, w, h, 1, 32, 3, len(pixels), 2835, 2835, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    colour_space = struct.pack("<I", 0x73524742) + bytes(36) + struct.pack("<III", 0, 0, 0)
    with open(path, "wb") as f:
        f.write(file_header + info + masks + colour_space + pixels)


def canvas(w, h):
    return np.zeros((h, w, 4), dtype=float)


def grid(w, h):
    """Pixel centres in coordinates from -1 to 1 on each axis."""
    yy, xx = np.mgrid[0:h, 0:w]
    return (xx + 0.5) / w * 2 - 1, (yy + 0.5) / h * 2 - 1


def paint(img, mask, colour, alpha=1.0):
    """Paints the colour (r, g, b in 0..255) where the mask (0..1) is set, over what is there."""
    a = np.clip(mask, 0, 1)[..., None] * alpha
    rgb = np.array(colour, dtype=float)[None, None, :]
    img[..., :3] = img[..., :3] * (1 - a) + rgb * a
    img[..., 3:] = img[..., 3:] * (1 - a) + 255 * a


def finish(img):
    return levels(img, 1, 0, 255, np.uint8)


def glow_dot(size, colour, core=0.35):
    """A round spark: a bright core fading out to the edge (bullets, particles, stars)."""
    img = canvas(size, size)
    x, y = grid(size, size)
    r = np.sqrt(x * x + y * y)
    paint(img, np.power(np.clip(1 - r, 0, 1), 0.8), colour)
    paint(img, (r < core).astype(float), (255, 255, 255), 0.8)
    return finish(img)


def bullet(w, h, colour):
    img = canvas(w, h)
    x, y = grid(w, h)
    paint(img, np.clip(1.2 - np.sqrt((x * 1.0) ** 2 + (y * 0.8) ** 2), 0, 1) * 1.5, colour)
    paint(img, (np.abs(x) < 0.35).astype(float) * (np.abs(y) < 0.7), (255, 255, 230))
    return finish(img)


def laser(w, colour):
    """A beam slice: bright in the middle, its colour at the sides; stretched down the screen."""
    img = canvas(w, 8)
    x, _ = grid(w, 8)
    paint(img, np.clip(1.1 - np.abs(x), 0, 1) * 1.4, colour)
    paint(img, (np.abs(x) < 0.25).astype(float), (255, 255, 255), 0.9)
    return finish(img)


def ship():
    img = canvas(32, 32)
    x, y = grid(32, 32)
    hull = (y > -0.9 + np.abs(x) * 1.9) & (y < 0.75)
    paint(img, hull.astype(float), (70, 200, 255))
    wings = (y > 0.1 + np.abs(x) * 0.2) & (y < 0.6) & (np.abs(x) < 0.95)
    paint(img, wings.astype(float), (40, 120, 220))
    paint(img, ((x * x * 4 + (y + 0.05) ** 2 * 2.5) < 0.09).astype(float), (230, 250, 255))
    paint(img, ((np.abs(x) < 0.2) & (y > 0.7) & (y < 0.95)).astype(float), (255, 170, 40))
    return finish(img)


def octu():
    img = canvas(32, 32)
    x, y = grid(32, 32)
    paint(img, ((x * x + (y + 0.25) ** 2 * 1.3) < 0.42).astype(float), (190, 70, 220))
    for k in range(4):
        cx = -0.6 + k * 0.4
        tentacle = (np.abs(x - cx - 0.08 * np.sin(y * 9)) < 0.1) & (y > 0.1) & (y < 0.95)
        paint(img, tentacle.astype(float), (150, 50, 190))
    for ex in (-0.25, 0.25):
        paint(img, (((x - ex) ** 2 + (y + 0.3) ** 2) < 0.015).astype(float), (255, 255, 255))
    return finish(img)


def egg():
    img = canvas(32, 32)
    x, y = grid(32, 32)
    shell = (x * x * 1.6 + (y * (1.0 + 0.15 * y)) ** 2) < 0.8
    paint(img, shell.astype(float), (235, 230, 205))
    paint(img, ((np.abs(y - 0.05 - 0.12 * np.sin(x * 12)) < 0.08) & shell).astype(float), (220, 80, 60))
    paint(img, (((x + 0.25) ** 2 + (y + 0.35) ** 2) < 0.02).astype(float), (255, 255, 255))
    return finish(img)


def banana():
    img = canvas(32, 32)
    x, y = grid(32, 32)
    outer = ((x ** 2 + (y + 0.9) ** 2) < 1.75) & ((x ** 2 + (y + 1.3) ** 2) > 1.6) & (np.abs(x) < 0.9)
    paint(img, outer.astype(float), (250, 220, 50))
    paint(img, ((np.abs(x) > 0.8) & outer).astype(float), (120, 90, 30))
    return finish(img)


def spinner():
    img = canvas(32, 32)
    x, y = grid(32, 32)
    r = np.sqrt(x * x + y * y)
    a = np.arctan2(y, x)
    star = r < 0.55 + 0.35 * np.cos(a * 4)
    paint(img, star.astype(float), (70, 230, 120))
    paint(img, (r < 0.3).astype(float), (20, 120, 60))
    paint(img, (r < 0.12).astype(float), (230, 255, 230))
    return finish(img)


def crabbo():
    img = canvas(32, 32)
    x, y = grid(32, 32)
    paint(img, ((x * x * 1.2 + (y - 0.1) ** 2 * 2.2) < 0.5).astype(float), (230, 70, 50))
    for sx in (-1, 1):
        claw = (((x - sx * 0.7) ** 2 + (y + 0.5) ** 2) < 0.09) & ~(((x - sx * 0.78) ** 2 + (y + 0.62) ** 2) < 0.02)
        paint(img, claw.astype(float), (250, 110, 80))
        for ly in (0.3, 0.55):
            paint(img, ((np.abs(y - ly - (np.abs(x) - 0.6) * 0.5) < 0.06) & (np.abs(x) > 0.55)
                        & (np.sign(x) == sx)).astype(float), (180, 50, 40))
    for ex in (-0.2, 0.2):
        paint(img, (((x - ex) ** 2 + (y + 0.15) ** 2) < 0.012).astype(float), (20, 20, 20))
    return finish(img)


def boss_bottle():
    img = canvas(128, 96)
    x, y = grid(128, 96)
    body = ((x * x * 2.2 + (y - 0.2) ** 2 * 1.4) < 0.9)
    neck = (np.abs(x) < 0.14) & (y < -0.3) & (y > -0.95)
    paint(img, (body | neck).astype(float), (60, 160, 90), 0.95)
    paint(img, ((np.abs(y - 0.2) < 0.22) & body).astype(float), (230, 220, 170))
    paint(img, ((np.abs(x) < 0.2) & (y < -0.8)).astype(float), (140, 90, 40))
    for ex in (-0.2, 0.2):
        paint(img, (((x - ex) ** 2 * 3 + (y - 0.18) ** 2 * 4) < 0.03).astype(float), (200, 30, 30))
    return finish(img)


def boss_gloamfen():
    img = canvas(128, 96)
    x, y = grid(128, 96)
    head = (x * x + (y + 0.1) ** 2 * 1.2) < 0.75
    paint(img, head.astype(float), (120, 90, 160))
    horns = ((np.abs(np.abs(x) - 0.75 - (y + 0.6) * 0.4) < 0.08) & (y < -0.2) & (y > -0.95))
    paint(img, horns.astype(float), (230, 220, 200))
    for ex in (-0.35, 0.35):
        paint(img, (((x - ex) ** 2 + (y + 0.2) ** 2 * 2) < 0.025).astype(float), (255, 230, 40))
    paint(img, ((np.abs(y - 0.4) < 0.07) & (np.abs(x) < 0.45)).astype(float), (40, 10, 30))
    return finish(img)


def boss_hunter():
    img = canvas(128, 96)
    x, y = grid(128, 96)
    skull = ((x * x * 1.1 + (y + 0.05) ** 2 * 1.3) < 0.8)
    jaw = (np.abs(x) < 0.5) & (y > 0.3) & (y < 0.85)
    paint(img, (skull | jaw).astype(float), (200, 200, 190))
    for ex in (-0.35, 0.35):
        paint(img, (((x - ex) ** 2 + (y + 0.05) ** 2 * 1.5) < 0.05).astype(float), (10, 10, 10))
        paint(img, (((x - ex) ** 2 + (y + 0.05) ** 2 * 1.5) < 0.01).astype(float), (255, 40, 30))
    teeth = (y > 0.45) & (y < 0.7) & (np.abs(x) < 0.45) & (np.sin(x * 30) > 0)
    paint(img, teeth.astype(float), (90, 80, 70))
    return finish(img)


def powerup(colour, mark):
    img = canvas(24, 24)
    x, y = grid(24, 24)
    r = np.sqrt(x * x + y * y)
    paint(img, (r < 0.95).astype(float), colour)
    paint(img, ((r < 0.95) & (r > 0.75)).astype(float), (255, 255, 255))
    if mark == "normal":
        paint(img, ((np.abs(x) < 0.14) & (np.abs(y) < 0.5)).astype(float), (255, 255, 255))
    elif mark == "spread":
        for slope in (-0.6, 0, 0.6):
            paint(img, ((np.abs(x - slope * (y - 0.4)) < 0.11) & (y < 0.45) & (y > -0.5)).astype(float),
                  (255, 255, 255))
    else:
        paint(img, ((np.abs(x) < 0.22) & (np.abs(y) < 0.6)).astype(float), (255, 255, 255))
        paint(img, ((np.abs(x) < 0.08) & (np.abs(y) < 0.6)).astype(float), colour)
    return finish(img)


def sprites():
    return {
        "schmup_player.bmp": ship(),
        "schmup_player_bullet_normal.bmp": bullet(4, 8, (255, 230, 80)),
        "schmup_player_bullet_heavy.bmp": bullet(6, 12, (255, 140, 40)),
        "schmup_player_laser_light.bmp": laser(8, (80, 200, 255)),
        "schmup_player_laser_medium.bmp": laser(12, (120, 120, 255)),
        "schmup_player_laser_heavy.bmp": laser(16, (255, 80, 220)),
        "schmup_enemy_bullet_normal.bmp": glow_dot(8, (255, 60, 110)),
        "schmup_enemy_octu.bmp": octu(),
        "schmup_enemy_egg.bmp": egg(),
        "schmup_enemy_banana.bmp": banana(),
        "schmup_enemy_spinner.bmp": spinner(),
        "schmup_enemy_crabbo.bmp": crabbo(),
        "schmup_enemy_boss_bottle.bmp": boss_bottle(),
        "schmup_enemy_boss2.bmp": boss_gloamfen(),
        "schmup_enemy_boss_hunter.bmp": boss_hunter(),
        "schmup_particle_explosion.bmp": glow_dot(8, (255, 140, 30), 0.2),
        "schmup_particle_smallexpl.bmp": glow_dot(4, (255, 230, 120), 0.3),
        "schmup_star.bmp": np.full((2, 2, 4), 255, dtype=np.uint8),
        "schmup_powerup_normal.bmp": powerup((40, 90, 220), "normal"),
        "schmup_powerup_spread.bmp": powerup((40, 170, 70), "spread"),
        "schmup_powerup_laser.bmp": powerup((210, 40, 60), "laser"),
    }


# ---------------------------------------------------------------------------------------
# Sounds and music


def square(freq, t, duty=0.5):
    # The phase snapped: a period's start is a whole number whatever the frequency's last bits.
    return np.where(snap(freq * t) % 1.0 < duty, 1.0, -1.0)


def sweep(f0, f1, length, duty=0.5, decay=6.0):
    t = make_sounds.seconds(length)
    freq = f0 * np.power(f1 / f0, t / length)
    phase = np.cumsum(freq) / RATE
    return np.where(snap(phase) % 1.0 < duty, 1.0, -1.0) * np.exp(-decay * t)


def noise_burst(rng, length, decay, smooth):
    t = make_sounds.seconds(length)
    return make_sounds.fast_lowpass(rng.standard_normal(len(t)), smooth) * np.exp(-decay * t)


def sounds(rng):
    norm = make_sounds.normalise
    return {
        "schmup_player_fire_gun": norm(sweep(1400, 500, 0.09, 0.5, 20), 0.5),
        "schmup_player_fire_laser": norm(sweep(2200, 300, 0.3, 0.25, 6), 0.5),
        "schmup_player_hit": norm(noise_burst(rng, 0.7, 5, 6) + 0.5 * sweep(400, 60, 0.7, 0.5, 4), 0.8),
        "schmup_gun_powerup": norm(np.concatenate([sweep(f, f * 1.02, 0.07, 0.5, 2) for f in (520, 660, 780, 1040)]),
                                   0.6),
        "schmup_player_laser_hit": norm(noise_burst(rng, 0.06, 40, 2), 0.35),
        "schmup_laser_hit": norm(sweep(900, 1500, 0.05, 0.5, 30), 0.3),
        "schmup_enemy_die_small": norm(noise_burst(rng, 0.35, 10, 4) + 0.3 * sweep(300, 80, 0.35, 0.5, 8), 0.7),
        "schmup_enemy_die_big": norm(noise_burst(rng, 1.4, 2.5, 10) + 0.4 * sweep(200, 40, 1.4, 0.5, 2), 0.9),
        "schmup_enemy_boss3_spawn": norm(sweep(150, 900, 0.4, 0.3, 3), 0.6),
    }


def tune(rng, root, scale, bpm, bars, bass_pattern, lead_density, duty):
    """A looping square-wave piece: a bass line on the beat and a lead on eighth notes."""
    beat = 60.0 / bpm
    length = bars * 4 * beat
    out = np.zeros(int(length * RATE))
    eighth = beat / 2
    for k in range(int(length / beat)):
        note = root - 12 + bass_pattern[k % len(bass_pattern)]
        start = int(k * beat * RATE)
        t = np.arange(int(beat * RATE * 0.9)) / RATE
        part = square(make_sounds.note_hz(note), t, 0.5) * np.exp(-3 * t) * 0.25
        out[start:start + len(part)] += part[:len(out) - start]
    for k in range(int(length / eighth)):
        if rng.random() > lead_density:
            continue
        note = root + 12 + scale[rng.integers(0, len(scale))]
        start = int(k * eighth * RATE)
        t = np.arange(int(eighth * RATE * 0.8)) / RATE
        part = square(make_sounds.note_hz(note), t, duty) * np.exp(-4 * t) * 0.18
        out[start:start + len(part)] += part[:len(out) - start]
    return make_sounds.normalise(out, 0.7)


def music():
    minor = [0, 3, 5, 7, 10, 12]
    major = [0, 2, 4, 7, 9, 12]
    return {
        "schmup_music_splash.ogg": tune(np.random.default_rng(501), 60, major, 120, 4, [0, 7, 5, 7], 0.6, 0.5),
        "schmup_music_gameover.ogg": tune(np.random.default_rng(502), 57, minor, 80, 2, [0, 0, 3, 3], 0.35, 0.25),
        "schmup_music_normal.ogg": tune(np.random.default_rng(503), 62, minor, 140, 4, [0, 0, 7, 5], 0.7, 0.5),
        "schmup_music_normal2.ogg": tune(np.random.default_rng(504), 64, minor, 150, 4, [0, 3, 5, 3], 0.75, 0.25),
        "schmup_music_normal3.ogg": tune(np.random.default_rng(505), 65, major, 160, 4, [0, 5, 7, 5], 0.8, 0.5),
        "schmup_music_boss.ogg": tune(np.random.default_rng(506), 55, minor, 170, 4, [0, 1, 0, 6], 0.85, 0.125),
    }


def main(data_dir):
    image_dir = os.path.join(data_dir, "interface")
    sound_dir = os.path.join(data_dir, "sounds")
    music_dir = os.path.join(data_dir, "music")
    for folder in (image_dir, sound_dir, music_dir):
        os.makedirs(folder, exist_ok=True)
    for name, pixels in sprites().items():
        write_bmp(os.path.join(image_dir, name), pixels)
    for name, samples in sounds(np.random.default_rng(404)).items():
        for path in make_sounds.variant_files(sound_dir, name, ".wav", 1):
            make_sounds.write_wav(path, samples)
    for serial, (name, samples) in enumerate(music().items()):
        make_sounds.write_ogg(os.path.join(music_dir, name), samples, 0, 4001 + serial)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
