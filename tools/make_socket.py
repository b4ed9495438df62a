#!/usr/bin/python3
"""Makes what answers a fuse put into the pool room's socket: the sounds of its going in and
coming out (sounds/socket_in, socket_out, each with its sound entity file), and the lamp that the
map's script lights while the fuse is in (entities/socket_lamp.ent). The socket itself, a yellow
collar round a dark hole on the pedestal, and the stick area that seats the fuse in it are drawn
by areas_room in tools/make_maps.py, whose script names these files.

The lamp is the ceiling lamp of tools/make_models.py ("lamp.dae"), dark until the fuse goes in: no
hand can switch it (the socket does), its bulb shows a dark metal while it is out, and it has no
body, so that it adds nothing to what moves in the world.

Deterministic. Needs Debian's python3-numpy; run with
/usr/bin/python3 tools/make_socket.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_sounds as ms  # noqa: E402
from make_models import LAMP_ENT, write_text  # noqa: E402


def socket_lamp_ent():
    """The ceiling lamp's entity file, dark until lit by the script: no hand switches it, no
    switch is heard (the socket's own sounds are), no body, no shadows, a dark bulb while out."""
    text = LAMP_ENT
    for old, new in (('Name="lamp"', 'Name="socket_lamp"'), ('Collides="true"', 'Collides="false"'),
                     ('CastShadows="true"', 'CastShadows="false"'), ('InteractOn="true"', 'InteractOn="false"'),
                     ('InteractOff="true"', 'InteractOff="false"'), ('"lamp_switch"', '""'),
                     ('OffSubMesh="bulb"', 'OffSubMesh="bulb" OffMaterial="metal_dark.mat"')):
        if old not in text:
            raise ValueError("the lamp's entity file has no %s" % old)
        text = text.replace(old, new)
    return text


def hum(t, start, end):
    """Mains hum whose pitch glides from start to end (Hz), with its buzzing overtones."""
    phase = np.cumsum(np.linspace(start, end, len(t))) / ms.RATE
    return sum(amp * np.sin(2 * np.pi * k * phase) for k, amp in ((1, 1.0), (2, 0.5), (3, 0.3), (5, 0.15)))


def socket_in(rng):
    """The fuse seated: a heavy metal clunk, then the current coming on as a rising hum."""
    clunk = ms.impact(rng, 0.35, [(210, 1.0, 25), (620, 0.6, 40), (1450, 0.3, 60)], 0.6, 45, 4000)
    t = ms.seconds(0.9)
    env = np.minimum(1, t / 0.25) * np.minimum(1, (0.9 - t) / 0.3)
    out = np.zeros(int(ms.RATE * 1.05))
    out[:len(clunk)] += clunk
    at = int(ms.RATE * 0.12)
    out[at:at + len(t)] += 0.5 * hum(t, 60, 120) * env
    return ms.normalise(out, 0.8)


def socket_out(rng):
    """The fuse pulled: a dry click of the contacts, the hum falling away."""
    click = ms.impact(rng, 0.15, [(1900, 0.6, 70), (3100, 0.4, 90)], 0.8, 100, 7000)
    t = ms.seconds(0.6)
    env = np.exp(-5 * t)
    out = np.zeros(int(ms.RATE * 0.65))
    out[:len(t)] += 0.5 * hum(t, 120, 50) * env
    out[:len(click)] += click
    return ms.normalise(out, 0.7)


def main(data_dir):
    out = os.path.join(data_dir, "sounds")
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(512)
    for name, make in (("socket_in", socket_in), ("socket_out", socket_out)):
        ms.write_wav(ms.variant_files(out, name, ".wav", 1)[0], make(rng))
        write_text(os.path.join(out, name + ".snt"), ms.snt(name, max_dist=12.0))
    entities = os.path.join(data_dir, "entities")
    os.makedirs(entities, exist_ok=True)
    write_text(os.path.join(entities, "socket_lamp.ent"), socket_lamp_ent())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
