#!/usr/bin/python3
"""Makes the lantern that marks a save point: "save_lamp.dae" and its entity file "save_lamp.ent".

A save point is an invisible area; the lantern hung on the wall beside it is what a player sees
from across the room: glowing panes, a halo and a warm light of its own that pools on the wall
and the floor below. It has no body, so it neither blocks the way nor takes the look from the
area it marks. The maps hang it with "_ref_save_lamp_<name>" nodes (tools/make_maps.py,
tools/make_cellars.py).

The model follows tools/make_models.py's writer and naming rules. Its origin is the mount on the
wall; the lantern reaches out along +Z, so a map turns the node to face into its room.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_save_lamp.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import Document, Node, box, write_text  # noqa: E402

# How far the lantern's middle stands out from the wall, and how far below the mount it hangs.
REACH, DROP = 0.26, 0.16
# The light: radius (m), specular, shadows (none) and a warm colour unlike the rooms' own lights.
LIGHT_SCALE = (4.0, 0.3, 0.0)
LIGHT_COLOUR = (1.0, 0.62, 0.25)


def save_lamp_model():
    doc = Document()
    # Each pane shows the whole glow image once: a cube with the image's tile as its side.
    side = 0.24
    rim, cap = side / 2 + 0.02, side / 2 + 0.04
    frame = box((-0.05, -0.08, 0.0), (0.05, 0.08, 0.02), 0.2)      # plate on the wall
    frame.add_box((-0.015, 0.03, 0.02), (0.015, 0.06, REACH + 0.015), 0.2)  # arm out to the lantern
    frame.add_box((-0.01, -DROP + cap, REACH - 0.01), (0.01, 0.03, REACH + 0.01), 0.2)  # its hook
    frame.add_box((-rim, -DROP + side / 2, REACH - rim), (rim, -DROP + cap, REACH + rim), 0.2)  # cap
    frame.add_box((-rim, -DROP - cap, REACH - rim), (rim, -DROP - side / 2, REACH + rim), 0.2)  # base
    doc.node(Node("save_lamp", instance=doc.geometry("save_lamp", frame, "metal_dark")))
    panes = box((-side / 2, -DROP - side / 2, REACH - side / 2), (side / 2, -DROP + side / 2, REACH + side / 2), side)
    doc.node(Node("save_lamp_glass", instance=doc.geometry("save_lamp_glass", panes, "lamp_halo")))
    doc.node(Node("_bb_lamp_halo_Halo", translate=(0, -DROP, REACH), scale=(0.9, 0.9, 0.0),
                  instance=doc.geometry("halo_marker", box((-0.01, -0.01, -0.01), (0.01, 0.01, 0.01)),
                                        "lamp_halo")))
    doc.node(Node("Glow", translate=(0, -DROP, REACH), scale=LIGHT_SCALE,
                  instance=doc.light("save-lamp-light", "point", LIGHT_COLOUR)))
    return doc


SAVE_LAMP_ENT = """<Entity>
  <MAIN Type="Object" Subtype="SaveLamp" Name="save_lamp" />
  <GRAPHICS ModelFile="save_lamp.dae" CastShadows="false" />
  <GAME InteractMode="Static" />
</Entity>
"""


def main(data_dir):
    write_text(os.path.join(data_dir, "models", "save_lamp.dae"), save_lamp_model().text())
    write_text(os.path.join(data_dir, "entities", "save_lamp.ent"), SAVE_LAMP_ENT)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
