#!/usr/bin/python3
"""Makes what the screens around the game load by name: the logos of the start-up sequence
(listed in "config/startup.cfg"), the six intro pictures, the demo end pictures, the narrator's
lines and the ambience of the intro, the mail beep of the ending, and the music of the title,
the intro and the credits.

- "interface/logo_brassmoth.jpg", "interface/logo_kes.jpg": the start-up logos, drawn at 800x600
  and stored at 1024x1024.
- "interface/intro_image01.jpg" to "intro_image06.jpg": the intro pictures, 1024x784 units on
  screen at depth 1, drawn at 512x392 and stored at 512x512.
- "interface/demo_end00.jpg" to "demo_end02.jpg": the demo end pictures, drawn at 800x600 and
  stored at 1024x1024.
Every picture is stored stretched to a power of two on each side: each is one texture.
- "sounds/voice_osrek_text01.ogg" to "..07.ogg" and "sounds/gui_intro_ambience1.ogg": streams.
- "sounds/22_message_beep.snt" with "22_message_beep1.wav".
- "music/Gloamfen_QM_M1.ogg" (title), "music/gloamfen_QM_I.ogg" (intro),
  "music/Gloamfen_QM_E1.ogg" (credits).

Deterministic. Needs Debian's python3-pil, python3-numpy and vorbis-tools; run with
/usr/bin/python3 tools/make_screens.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_interface  # noqa: E402
import make_sounds  # noqa: E402
from quantize import levels, snap  # noqa: E402

RATE = make_sounds.RATE


def sky(rng, w, h, top, horizon, glow_x, glow):
    """A dusk sky from the colour top down to horizon, brighter around glow_x near the bottom."""
    yy = np.linspace(0, 1, h)[:, None, None]
    xx = np.linspace(0, 1, w)[None, :, None]
    col = np.array(top, float) * (1 - yy) + np.array(horizon, float) * yy
    col = col + np.array(glow, float) * np.exp(-((xx - glow_x) ** 2) * 18) * yy ** 3
    col = col + rng.normal(0, 3, (h, w, 1))
    return Image.fromarray(levels(col, 1, 0, 255, np.uint8, "toward_zero"), "RGB")


def reeds(draw, rng, w, h, base, colour, count):
    for _ in range(count):
        x = rng.integers(0, w)
        height = rng.integers(h // 12, h // 4)
        lean = rng.integers(-8, 9)
        draw.line((x, base, x + lean, base - height), fill=colour, width=int(rng.integers(1, 3)))


def warehouse(draw, x, base, w, h, colour, lit):
    draw.rectangle((x, base - h, x + w, base), fill=colour)
    draw.polygon([(x - 6, base - h), (x + w // 2, base - h - h // 3), (x + w + 6, base - h)], fill=colour)
    for i in range(3):
        wx = x + w // 8 + i * w // 3
        draw.rectangle((wx, base - h * 2 // 3, wx + w // 8, base - h // 3), fill=lit if i == 1 else (20, 18, 16))


def intro_pictures(rng):
    w, h = 512, 392
    pictures = []
    # 1: the fen at dusk under a low sun.
    img = sky(rng, w, h, (30, 28, 45), (150, 90, 60), 0.6, (90, 60, 20))
    d = ImageDraw.Draw(img)
    d.rectangle((0, h * 2 // 3, w, h), fill=(22, 24, 20))
    reeds(d, rng, w, h, h, (12, 14, 10), 220)
    pictures.append(img)
    # 2: the warehouse on the far bank, one window lit.
    img = sky(rng, w, h, (20, 22, 38), (95, 70, 70), 0.3, (40, 30, 20))
    d = ImageDraw.Draw(img)
    d.rectangle((0, h * 3 // 5, w, h), fill=(18, 20, 22))
    warehouse(d, 200, h * 3 // 5 + 4, 180, 90, (10, 10, 12), (230, 190, 110))
    reeds(d, rng, w, h, h, (8, 10, 8), 120)
    pictures.append(img)
    # 3: a lamp in the dark, its halo fading out.
    yy, xx = np.mgrid[0:h, 0:w]
    r = np.hypot(xx - w * 0.55, yy - h * 0.45) / (w * 0.5)
    halo = np.exp(-r * r * 9)[..., None] * np.array([255, 200, 120])[None, None, :]
    base = np.array([14, 12, 16])[None, None, :] + rng.normal(0, 2, (h, w, 1))
    img = Image.fromarray(levels(base + halo, 1, 0, 255, np.uint8, "toward_zero"), "RGB")
    d = ImageDraw.Draw(img)
    d.rectangle((int(w * 0.55) - 3, int(h * 0.45), int(w * 0.55) + 3, h), fill=(20, 16, 12))
    pictures.append(img)
    # 4: the door standing open, light spilling out.
    img = Image.new("RGB", (w, h), (26, 22, 20))
    d = ImageDraw.Draw(img)
    for i in range(0, w, 24):
        d.line((i, 0, i, h), fill=(32, 27, 24), width=3)
    d.rectangle((w // 2 - 70, h // 4, w // 2 + 70, h), fill=(210, 170, 100))
    d.polygon([(w // 2 - 70, h // 4), (w // 2 - 130, h // 6), (w // 2 - 130, h), (w // 2 - 70, h)], fill=(48, 36, 28))
    d.polygon([(w // 2 - 70, h), (w // 2 + 70, h), (w // 2 + 160, h + 40), (w // 2 - 160, h + 40)],
              fill=(150, 120, 70))
    pictures.append(img.filter(ImageFilter.GaussianBlur(1.2)))
    # 5: the vault stairs going down.
    img = Image.new("RGB", (w, h), (8, 8, 12))
    d = ImageDraw.Draw(img)
    for i in range(9):
        y = h // 5 + i * h // 12
        shade = 70 - i * 7
        d.rectangle((w // 2 - 160 + i * 14, y, w // 2 + 160 - i * 14, y + h // 14), fill=(shade, shade, shade + 8))
    pictures.append(img.filter(ImageFilter.GaussianBlur(1.5)))
    # 6: the letter on the table.
    img = Image.new("RGB", (w, h), (40, 28, 20))
    d = ImageDraw.Draw(img)
    for i in range(0, h, 10):
        d.line((0, i, w, i + int(rng.integers(-3, 4))), fill=(46, 33, 24), width=2)
    d.polygon([(120, 90), (400, 70), (420, 320), (130, 340)], fill=(210, 200, 170))
    for i in range(11):
        y = 110 + i * 20
        d.line((150, y, 370 - int(rng.integers(0, 60)), y - 2), fill=(70, 60, 50), width=2)
    pictures.append(img)
    return pictures


def logo(rng, emblem):
    w, h = 800, 600
    img = Image.new("RGB", (w, h), (0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = w // 2, h // 2 - 30
    if emblem == "moth":
        # A brass moth: two pairs of wings about a body.
        brass = (190, 150, 70)
        for sx in (-1, 1):
            d.polygon([(cx, cy - 10), (cx + sx * 170, cy - 110), (cx + sx * 150, cy + 10)], fill=brass)
            d.polygon([(cx, cy + 10), (cx + sx * 120, cy + 40), (cx + sx * 80, cy + 120)], fill=(150, 115, 50))
        d.ellipse((cx - 14, cy - 60, cx + 14, cy + 90), fill=(90, 70, 30))
    else:
        # An engine mark: a ring of teeth around a hollow core.
        steel = (170, 180, 190)
        d.ellipse((cx - 110, cy - 110, cx + 110, cy + 110), fill=steel)
        for k in range(12):
            a = 2 * np.pi * k / 12
            # Snapped: the teeth on the axes lie on whole pixels, whatever the cosine's last bits.
            x, y = snap(cx + 125 * np.cos(a)), snap(cy + 125 * np.sin(a))
            d.ellipse((x - 18, y - 18, x + 18, y + 18), fill=steel)
        d.ellipse((cx - 55, cy - 55, cx + 55, cy + 55), fill=(0, 0, 0))
    # The names the game's user folder and its credits give the studio and the engine.
    name = "BRASSMOTH" if emblem == "moth" else "KES ENGINE"
    make_interface.lettering(img, name, 36, cy + 180, spacing=0.25)
    return img.filter(ImageFilter.GaussianBlur(0.8))


def demo_pictures(rng):
    w, h = 800, 600
    out = []
    for tint, glow_x in (((60, 40, 30), 0.3), ((30, 36, 50), 0.7), ((45, 30, 45), 0.5)):
        img = sky(rng, w, h, (10, 10, 14), tint, glow_x, (50, 35, 20))
        d = ImageDraw.Draw(img)
        d.rectangle((0, h * 4 // 5, w, h), fill=(12, 12, 12))
        reeds(d, rng, w, h, h, (6, 6, 6), 160)
        out.append(img)
    return out


def voice(rng, length):
    """A murmured line: a low buzz shaped by changing vowel formants, in syllables."""
    t = make_sounds.seconds(length)
    pitch = 105 * (1 + 0.04 * np.sin(2 * np.pi * 0.7 * t))
    phase = 2 * np.pi * np.cumsum(pitch) / RATE
    buzz = np.zeros(len(t))
    syllables = rng.uniform(0.8, 1.2, int(length * 4))
    formants = rng.choice([500, 700, 900, 1200, 1600, 2300], size=len(syllables))
    for k in range(1, 25):
        f = k * pitch
        gain = np.zeros(len(t))
        for i, (s, fm) in enumerate(zip(syllables, formants)):
            a, b = int(i * RATE / 4), int((i + 1) * RATE / 4)
            gain[a:b] = s / (1 + ((f[a:b] - fm) / 250) ** 2)
        buzz += np.sin(k * phase) * gain / np.sqrt(k)
    envelope = np.power(np.abs(np.sin(np.pi * t * 4)), 0.6)
    envelope *= np.minimum(1, t / 0.1) * np.minimum(1, (length - t) / 0.3)
    return make_sounds.normalise(buzz * envelope, 0.6)


def ambience(rng, length):
    """Wind over the fen: low-passed noise that swells and sinks."""
    t = make_sounds.seconds(length)
    wind = make_sounds.fast_lowpass(rng.normal(0, 1, len(t)), 40)
    swell = 0.6 + 0.4 * np.sin(2 * np.pi * t / 7.0) * np.sin(2 * np.pi * t / 3.1)
    fade = np.minimum(1, t / 2) * np.minimum(1, (length - t) / 2)
    return make_sounds.normalise(wind * swell * fade, 0.5)


def beep(rng):
    t = make_sounds.seconds(0.35)
    tone = np.sin(2 * np.pi * 1320 * t) * (t < 0.12) + np.sin(2 * np.pi * 1760 * t) * (t >= 0.16) * (t < 0.3)
    return make_sounds.normalise(tone * 0.8 + rng.normal(0, 0.01, len(t)), 0.6)


def save_jpg(img, path):
    # Each is a whole screen's picture, drawn as one texture.
    make_interface.pow2_picture(img).save(path, "JPEG", quality=85, optimize=False)


def main(data_dir):
    interface = os.path.join(data_dir, "interface")
    sounds = os.path.join(data_dir, "sounds")
    music_dir = os.path.join(data_dir, "music")
    for folder in (interface, sounds, music_dir):
        os.makedirs(folder, exist_ok=True)

    rng = np.random.default_rng(808)
    save_jpg(logo(rng, "moth"), os.path.join(interface, "logo_brassmoth.jpg"))
    save_jpg(logo(rng, "engine"), os.path.join(interface, "logo_kes.jpg"))
    for i, img in enumerate(intro_pictures(rng)):
        save_jpg(img, os.path.join(interface, "intro_image%02d.jpg" % (i + 1)))
    for i, img in enumerate(demo_pictures(rng)):
        save_jpg(img, os.path.join(interface, "demo_end%02d.jpg" % i))

    rng = np.random.default_rng(909)
    for i, length in enumerate((5.0, 4.5, 4.5, 4.5, 4.0, 4.5, 5.5)):
        make_sounds.write_ogg(os.path.join(sounds, "voice_osrek_text%02d.ogg" % (i + 1)), voice(rng, length), 0,
                              4001 + i)
    make_sounds.write_ogg(os.path.join(sounds, "gui_intro_ambience1.ogg"), ambience(rng, 30.0), 0, 4101)
    make_sounds.write_wav(os.path.join(sounds, "22_message_beep1.wav"), beep(rng))
    with open(os.path.join(sounds, "22_message_beep.snt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(make_sounds.snt("22_message_beep"))

    for name, seed, serial in (("Gloamfen_QM_M1.ogg", 303, 4201), ("gloamfen_QM_I.ogg", 404, 4202),
                               ("Gloamfen_QM_E1.ogg", 505, 4203)):
        make_sounds.write_ogg(os.path.join(music_dir, name), make_sounds.music(np.random.default_rng(seed)), 0, serial)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
