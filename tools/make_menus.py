#!/usr/bin/python3
"""Makes what the main menu loads beyond the interface's shared pictures: the title background
"menu_background.jpg" (the in-game one and the logo come with tools/make_interface.py). The
menu's music, the title theme "Gloamfen_QM_M1.ogg", is made with the start-up screens by
tools/make_screens.py.

Deterministic. Needs Debian's python3-pil and python3-numpy; run with
/usr/bin/python3 tools/make_menus.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_interface  # noqa: E402


def main(data_dir):
    interface = os.path.join(data_dir, "interface")
    os.makedirs(interface, exist_ok=True)
    rng = np.random.default_rng(817)
    picture = make_interface.pow2_picture(make_interface.menu_picture(rng, 800, 420, (40, 45, 60)))
    picture.save(os.path.join(interface, "menu_background.jpg"), quality=85)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
