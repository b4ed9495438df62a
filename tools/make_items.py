#!/usr/bin/python3
"""Makes the items the player can pick up: for each one a small model with its collider
(models/item_*.dae), the picture the inventory shows (interface/item_*.bmp) and its entity file
(entities/item_*.ent, type "Item"), one of every kind of item the entity files may name; the
models the hands show of the crowbar and the rock (models/hud_*.dae) with plain hud files; the
number overlays of the inventory's equip slots (interface/inventory_slot_equip1..9.bmp); and the
sounds of picking an item up, loading a battery and taking painkillers. The items' texts are in
tools/lang/items.py.

Deterministic. Needs Debian's python3-pil and python3-numpy; run with
/usr/bin/python3 tools/make_items.py [data folder] (default: the repository's data/).
"""
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_sounds  # noqa: E402
import numpy as np  # noqa: E402
from make_models import Document, Mesh, Node, box, write_text  # noqa: E402

# name, kind, model size (x, y, z) in metres, surface, icon colour, extra GAME keys
ITEMS = [
    ("key", "normal", (0.03, 0.01, 0.1), "metal_dark", (200, 170, 80), {}),
    ("battery", "battery", (0.03, 0.03, 0.06), "metal_plate", (120, 200, 90), {"HasCount": "true", "Count": "2"}),
    ("flashlight", "flashlight", (0.05, 0.05, 0.22), "metal_dark", (210, 210, 190), {"CanBeDropped": "false"}),
    ("glowstick", "glowstick", (0.025, 0.025, 0.18), "metal_plate", (90, 220, 110),
     {"HasCount": "true", "Count": "3"}),
    ("flare", "flare", (0.03, 0.03, 0.25), "metal_dark", (220, 80, 60), {"HasCount": "true", "Count": "2"}),
    ("painkillers", "painkillers", (0.05, 0.08, 0.05), "wall_plaster", (230, 230, 230), {"HasCount": "true"}),
    ("notebook", "notebook", (0.15, 0.02, 0.2), "banner_cloth", (140, 90, 60), {"CanBeDropped": "false"}),
    ("note_cellar", "note", (0.15, 0.005, 0.2), "wall_plaster", (235, 225, 200), {}),
    ("gasmask", "gasmask", (0.18, 0.15, 0.12), "metal_dark", (90, 100, 90), {}),
    ("rock", "throw", (0.08, 0.06, 0.07), "ceiling_concrete", (140, 135, 130),
     {"HasCount": "true", "HudModelFile": "hud_object_rock.hud", "HudModelName": "Rock"}),
    ("crowbar", "weaponmelee", (0.03, 0.6, 0.03), "metal_dark", (170, 60, 50),
     {"HudModelFile": "hud_object_crowbar.hud", "HudModelName": "Crowbar"}),
    ("coin", "collectable", (0.04, 0.005, 0.04), "metal_plate", (230, 200, 60), {"HasCount": "true"}),
    # Kinds the entity files may name though the inventory takes no item of them.
    ("bread", "food", (0.12, 0.06, 0.08), "banner_cloth", (190, 140, 80), {}),
    ("sketch_map", "map", (0.2, 0.005, 0.15), "wall_plaster", (200, 190, 150), {}),
]

# The hud models of the weapons, in the hand-held model file format.
HUD_FILE = """<HudModel>
  <MAIN Type="normal" Name="{name}" ModelFile="{model}.dae" EquipTime="0.3" UnequipTime="0.3"
        EquipPose_Pos="0.22 -0.22 -0.3" EquipPose_Rot="0 0 0" UnequipPose_Pos="0.22 -0.6 -0.3"
        UnequipPose_Rot="-40 0 0" />
</HudModel>
"""

ENT = """<Entity>
  <MAIN Type="Item" Subtype="{kind}" Name="item_{name}" />
  <GRAPHICS ModelFile="item_{name}.dae" CastShadows="false" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Metal" Mass="0.2" />
  <GAME ItemType="{kind}" ImageFile="item_{name}.bmp" NameCat="Items" NameEntry="{name}_Name"
        DescCat="Items" DescEntry="{name}_Desc"{extra} />
</Entity>
"""

ICON = 56  # pixels: the item's picture sits 4 units inside a 77 by 66 slot


def item_model(size, surface):
    doc = Document()
    x, y, z = (s / 2 for s in size)
    shape = box((-x, -y, -z), (x, y, z), max(size))
    doc.node(Node("item", instance=doc.geometry("item", shape, surface)))
    doc.node(Node("_collider_box_item", instance=doc.geometry("item_collider", shape, surface)))
    return doc


def hud_crowbar_model():
    """The crowbar in the hand, along Z as its item lies: a steel bar with a red taped grip at
    the near end (+Z, by the hand) and its claw bent up at the far end."""
    doc = Document()
    bar = box((-0.015, -0.015, -0.3), (0.015, 0.015, 0.3), 0.3)
    bar.add_box((-0.015, 0.015, -0.3), (0.015, 0.07, -0.27), 0.1)
    doc.node(Node("crowbar", instance=doc.geometry("crowbar", bar, "metal_plate")))
    doc.node(Node("grip", instance=doc.geometry("grip", box((-0.018, -0.018, 0.2), (0.018, 0.018, 0.3), 0.1),
                                               "banner_cloth")))
    return doc


def hud_rock_model():
    """The rock in the hand: a lump of flat facets, each lit by its own slant (a doubly divided
    octahedron with its corners pulled in and out by fixed amounts), 8 by 6 by 7 cm."""
    corners = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    faces = [(0, 2, 4), (2, 1, 4), (1, 3, 4), (3, 0, 4), (2, 0, 5), (1, 2, 5), (3, 1, 5), (0, 3, 5)]
    points = [np.array(c, dtype=float) for c in corners]
    middles = {}

    def middle(a, b):
        key = (min(a, b), max(a, b))
        if key not in middles:
            p = points[a] + points[b]
            points.append(p / np.linalg.norm(p))
            middles[key] = len(points) - 1
        return middles[key]

    for _ in range(2):
        faces = [f for a, b, c in faces
                 for f in ((a, middle(a, b), middle(c, a)), (b, middle(b, c), middle(a, b)),
                           (c, middle(c, a), middle(b, c)), (middle(a, b), middle(b, c), middle(c, a)))]
    rng = np.random.default_rng(1415)
    size = np.array((0.04, 0.03, 0.035))
    points = [p * size * rng.uniform(0.8, 1.1) for p in points]
    mesh = Mesh()
    for tri in faces:
        a, b, c = (points[i] for i in tri)
        normal = np.cross(b - a, c - a)
        normal /= np.linalg.norm(normal)
        # Each facet takes the texture across the plane it mostly faces.
        axis = int(np.argmax(np.abs(normal)))
        u_axis, v_axis = [i for i in range(3) if i != axis]
        base = len(mesh.pos)
        for p in (a, b, c):
            mesh.pos.append(tuple(float(x) for x in p))
            mesh.nrm.append(tuple(float(x) for x in normal))
            mesh.uv.append((float(p[u_axis]) / 0.2, float(p[v_axis]) / 0.2))
        mesh.tris.append((base, base + 1, base + 2))
    doc = Document()
    doc.node(Node("rock", instance=doc.geometry("rock", mesh, "wall_stone")))
    return doc


def icon(colour, kind):
    """A dark tile with the item drawn as a lit shape; the shape differs by kind."""
    img = Image.new("RGB", (ICON, ICON), (24, 20, 18))
    draw = ImageDraw.Draw(img)
    dark = tuple(c // 2 for c in colour)
    if kind in ("battery", "flashlight", "glowstick", "flare"):
        draw.rectangle((20, 8, 36, 48), fill=colour, outline=dark)
        draw.rectangle((24, 4, 32, 8), fill=dark)
    elif kind in ("note", "notebook", "map"):
        draw.rectangle((12, 8, 44, 48), fill=colour, outline=dark)
        for y in range(16, 44, 6):
            draw.line((16, y, 40, y), fill=dark)
    elif kind in ("collectable", "throw", "gasmask", "food"):
        draw.ellipse((10, 10, 46, 46), fill=colour, outline=dark)
    elif kind == "painkillers":
        draw.rectangle((16, 14, 40, 46), fill=colour, outline=dark)
        draw.rectangle((25, 20, 31, 40), fill=(200, 40, 40))
        draw.rectangle((18, 27, 38, 33), fill=(200, 40, 40))
    else:
        draw.ellipse((8, 18, 28, 38), outline=colour, width=4)
        draw.rectangle((26, 26, 48, 30), fill=colour)
        draw.rectangle((40, 30, 44, 36), fill=colour)
    return img


def equip_overlay(number):
    """The key's number in the slot's top right corner; drawn at a quarter of the screen's
    opacity over the slot."""
    img = Image.new("RGB", (77, 66), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    # Seven-segment digits: no font file needed, the same pixels everywhere.
    segments = {"a": (0, 0, 1, 0), "b": (1, 0, 1, 1), "c": (1, 1, 1, 2), "d": (0, 2, 1, 2), "e": (0, 1, 0, 2),
                "f": (0, 0, 0, 1), "g": (0, 1, 1, 1)}
    digits = {1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg",
              9: "abcdfg"}
    for seg in digits[number]:
        x0, y0, x1, y1 = segments[seg]
        draw.line((62 + 8 * x0, 6 + 8 * y0, 62 + 8 * x1, 6 + 8 * y1), fill=(230, 220, 190), width=2)
    return img


def item_sounds(out):
    """Short sounds the items play by name, each with its sound entity file."""
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(141)
    made = {
        "player_pickup_generic": make_sounds.swish(rng, 0.3, 3),
        "player_load_battery": make_sounds.impact(rng, 0.25, [(1900, 0.6, 50), (2900, 0.3, 70)], 0.5, 90, 7000),
        "player_eat_painkillers": make_sounds.swish(rng, 0.5, 8),
    }
    for name, samples in made.items():
        make_sounds.write_wav(os.path.join(out, name + "1.wav"), samples)
        write_text(os.path.join(out, name + ".snt"), make_sounds.snt(name))


def main(data_dir):
    item_sounds(os.path.join(data_dir, "sounds"))
    models = os.path.join(data_dir, "models")
    entities = os.path.join(data_dir, "entities")
    interface = os.path.join(data_dir, "interface")
    os.makedirs(interface, exist_ok=True)
    for name, kind, size, surface, colour, extra in ITEMS:
        write_text(os.path.join(models, "item_%s.dae" % name), item_model(size, surface).text())
        keys = "".join(' %s="%s"' % (k, v) for k, v in sorted(extra.items()))
        write_text(os.path.join(entities, "item_%s.ent" % name), ENT.format(name=name, kind=kind, extra=keys))
        icon(colour, kind).save(os.path.join(interface, "item_%s.bmp" % name))
    hud_models = {"rock": hud_rock_model(), "crowbar": hud_crowbar_model()}
    for model, name in (("rock", "Rock"), ("crowbar", "Crowbar")):
        write_text(os.path.join(models, "hud_%s.dae" % model), hud_models[model].text())
        write_text(os.path.join(entities, "hud_object_%s.hud" % model),
                   HUD_FILE.format(name=name, model="hud_" + model))
    for number in range(1, 10):
        equip_overlay(number).save(os.path.join(interface, "inventory_slot_equip%d.bmp" % number))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
