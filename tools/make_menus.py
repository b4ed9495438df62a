#!/usr/bin/python3
"""Makes what the main menu loads beyond the interface's shared pictures: the title background
"menu_background.jpg" (the in-game one and the logo come with tools/make_interface.py) and the
menu's music "Gloamfen_QM_M1.ogg", a short, quiet theme.

Deterministic. Needs Debian's python3-pil, python3-numpy and vorbis-tools; run with
/usr/bin/python3 tools/make_menus.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_interface  # noqa: E402
import make_sounds  # noqa: E402


def menu_theme():
    """About 18 s: two slow minor chords under a falling three-note figure, faded at both ends."""
    rate = make_sounds.RATE
    length = 18.0
    t = make_sounds.seconds(length)
    out = np.zeros(len(t))

    def hz(note):
        return 440.0 * 2 ** ((note - 69) / 12.0)

    for i, chord in enumerate([(45, 52, 57, 60), (41, 48, 53, 57)] * 2):
        start = int(i * 4.5 * rate)
        tt = np.arange(int(6.0 * rate)) / rate
        env = np.minimum(1, tt / 1.2) * np.exp(-np.maximum(0, tt - 4.5) * 2.0)
        pad = sum(np.sin(2 * np.pi * hz(n) * tt) for n in chord) * env * 0.15
        end = min(len(out), start + len(tt))
        out[start:end] += pad[:end - start]
    for k, note in enumerate([72, 71, 69] * 4):
        start = int((1.0 + k * 1.5) * rate)
        tt = np.arange(int(1.4 * rate)) / rate
        bell = np.sin(2 * np.pi * hz(note) * tt) * np.exp(-tt * 2.5) * 0.2
        end = min(len(out), start + len(tt))
        out[start:end] += bell[:end - start]
    fade = np.minimum(1, t / 1.5) * np.minimum(1, np.maximum(0, (length - t) / 2.5))
    return make_sounds.normalise(out * fade, 0.6)


def main(data_dir):
    interface = os.path.join(data_dir, "interface")
    music = os.path.join(data_dir, "music")
    os.makedirs(interface, exist_ok=True)
    os.makedirs(music, exist_ok=True)
    rng = np.random.default_rng(817)
    make_interface.menu_picture(rng, 800, 420, (40, 45, 60)).save(os.path.join(interface, "menu_background.jpg"),
                                                                   quality=85)
    make_sounds.write_ogg(os.path.join(music, "Gloamfen_QM_M1.ogg"), menu_theme(), 0, 3101)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
