#!/usr/bin/python3
"""Makes the lantern that marks a save point: "save_lamp.dae" with its entity file "save_lamp.ent",
and its glow: the image "save_glow.png", its material "save_glow.mat" and the halo "save_glow.bnt".

A save point is an invisible area about the lantern hung on the wall (area_box): the lantern is
what a player sees from across the room and aims at to save. It must not read as one more of the
rooms' lamps, so its glow is a green that no lamp of the game has: glowing green panes in a dark
frame, a wide green halo and a green light of its own that pools on the wall and the floor below.
It has no body, so it neither blocks the way nor takes the look from the area it marks. The maps hang it with "_ref_save_lamp_<name>" nodes
(tools/make_maps.py, tools/make_cellars.py).

The model follows tools/make_models.py's writer and naming rules. Its origin is the mount on the
wall; the lantern reaches out along +Z, so a map turns the node to face into its room.

Deterministic; needs Debian's python3-pil and python3-numpy; run with
/usr/bin/python3 tools/make_save_lamp.py [data folder].
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import Document, Node, box, write_text  # noqa: E402
from make_textures import ADDITIVE_MAT, colorize, radial, save_rgba  # noqa: E402

# How far the lantern's middle stands out from the wall, and how far below the mount it hangs.
REACH, DROP = 0.26, 0.16
# The side of its panes (each shows the whole glow image once: a cube with the image's tile as its
# side), and how far its cap and base reach out from their middle and up or down from it.
SIDE = 0.24
RIM, CAP = SIDE / 2 + 0.02, SIDE / 2 + 0.04
# How far the plate on the wall reaches up and down from the mount.
PLATE = 0.08
# The light: radius (m), specular, shadows (none), in the save points' own green. The radius
# reaches the floor below and a wall's width around, not across the room, so that the green
# stays the lantern's own.
LIGHT_SCALE = (4.0, 0.3, 0.0)
LIGHT_COLOUR = (0.3, 1.0, 0.45)
# The halo's size (m) about the panes: wide enough to read as a glow from across a room.
HALO = 1.3
# The glow image's green, from its rim to its white-hot middle (additive, so pre-multiplied).
GLOW_RIM, GLOW_MIDDLE = (40, 255, 110), (215, 255, 225)

SAVE_GLOW_BNT = """<Billboard>
  <MAIN Type="Point" Material="save_glow.mat" UseOffset="false" IsHalo="true" HaloSourceIsParent="false"
        HaloSourceSize="0.2 0.2 0.2" />
</Billboard>
"""


def save_lamp_model():
    doc = Document()
    side, rim, cap = SIDE, RIM, CAP
    frame = box((-0.05, -PLATE, 0.0), (0.05, PLATE, 0.02), 0.2)      # plate on the wall
    frame.add_box((-0.015, 0.03, 0.02), (0.015, 0.06, REACH + 0.015), 0.2)  # arm out to the lantern
    frame.add_box((-0.01, -DROP + cap, REACH - 0.01), (0.01, 0.03, REACH + 0.01), 0.2)  # its hook
    frame.add_box((-rim, -DROP + side / 2, REACH - rim), (rim, -DROP + cap, REACH + rim), 0.2)  # cap
    frame.add_box((-rim, -DROP - cap, REACH - rim), (rim, -DROP - side / 2, REACH + rim), 0.2)  # base
    doc.node(Node("save_lamp", instance=doc.geometry("save_lamp", frame, "metal_dark")))
    panes = box((-side / 2, -DROP - side / 2, REACH - side / 2), (side / 2, -DROP + side / 2, REACH + side / 2), side)
    doc.node(Node("save_lamp_glass", instance=doc.geometry("save_lamp_glass", panes, "save_glow")))
    doc.node(Node("_bb_save_glow_Halo", translate=(0, -DROP, REACH), scale=(HALO, HALO, 0.0),
                  instance=doc.geometry("halo_marker", box((-0.01, -0.01, -0.01), (0.01, 0.01, 0.01)),
                                        "save_glow")))
    doc.node(Node("Glow", translate=(0, -DROP, REACH), scale=LIGHT_SCALE,
                  instance=doc.light("save-lamp-light", "point", LIGHT_COLOUR)))
    return doc


# How far the save point's area reaches beyond the lantern on every side but the wall's, and how
# far its back stays off the wall: the look finds the area wherever the lantern is drawn, and the
# wall's body, which stops the look, does not hide it.
AREA_MARGIN, AREA_OFF_WALL = 0.03, 0.005


def area_box(mount, yaw):
    """The centre and size of the save point's area about a lantern hung at `mount` and turned by
    yaw degrees about Y (0, 90, 180 or -90), as the maps place it: a box a little bigger than the
    whole lantern, its plate on the wall, its arm, its panes and its cap and base."""
    half = RIM + AREA_MARGIN
    lo_y, hi_y = -DROP - CAP - AREA_MARGIN, PLATE + AREA_MARGIN
    near, far = AREA_OFF_WALL, REACH + RIM + AREA_MARGIN
    # The lantern's +Z (out from the wall) in the world, turned as a node's rotation about Y turns it.
    turn = math.radians(yaw)
    out_x, out_z = round(math.sin(turn)), round(math.cos(turn))
    middle = (near + far) / 2
    centre = (mount[0] + out_x * middle, mount[1] + (lo_y + hi_y) / 2, mount[2] + out_z * middle)
    depth, width = far - near, 2 * half
    size = (abs(out_x) * depth + abs(out_z) * width, hi_y - lo_y, abs(out_z) * depth + abs(out_x) * width)
    return tuple(round(v, 4) for v in centre), tuple(round(v, 4) for v in size)


SAVE_LAMP_ENT = """<Entity>
  <MAIN Type="Object" Subtype="SaveLamp" Name="save_lamp" />
  <GRAPHICS ModelFile="save_lamp.dae" CastShadows="false" />
  <GAME InteractMode="Static" />
</Entity>
"""


def main(data_dir):
    write_text(os.path.join(data_dir, "models", "save_lamp.dae"), save_lamp_model().text())
    write_text(os.path.join(data_dir, "entities", "save_lamp.ent"), SAVE_LAMP_ENT)
    write_text(os.path.join(data_dir, "entities", "save_glow.bnt"), SAVE_GLOW_BNT)
    textures = os.path.join(data_dir, "textures")
    glow = radial(256, 1.6)
    save_rgba(os.path.join(textures, "save_glow.png"), colorize(glow, GLOW_RIM, GLOW_MIDDLE), glow)
    write_text(os.path.join(textures, "save_glow.mat"), ADDITIVE_MAT.format(name="save_glow"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
