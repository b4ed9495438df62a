#!/usr/bin/python3
"""Makes the items the player can pick up: for each one a small model with its collider
(models/item_*.dae) and its palette surface (textures/item_*.jpg with its material), the picture
the inventory shows (interface/item_*.bmp) and its entity file (entities/item_*.ent, type
"Item"), one of every kind of item the entity files may name; the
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
import make_textures  # noqa: E402
import numpy as np  # noqa: E402
from make_models import Document, Mesh, Node, box, write_text  # noqa: E402
from quantize import pixels  # noqa: E402

# name, kind, palette of the item's model (see ITEM_SHAPES), icon colour, extra GAME keys. The
# rock and the crowbar keep their plain models: their shapes are what a throw and a swing were
# tuned with.
ITEMS = [
    ("key", "normal", None, (200, 170, 80), {}),
    ("battery", "battery", None, (120, 200, 90), {"HasCount": "true", "Count": "2"}),
    ("flashlight", "flashlight", None, (210, 210, 190), {"CanBeDropped": "false"}),
    ("glowstick", "glowstick", None, (90, 220, 110), {"HasCount": "true", "Count": "3"}),
    ("flare", "flare", None, (220, 80, 60), {"HasCount": "true", "Count": "2"}),
    ("painkillers", "painkillers", None, (230, 230, 230), {"HasCount": "true"}),
    ("notebook", "notebook", None, (140, 90, 60), {"CanBeDropped": "false"}),
    ("note_cellar", "note", None, (235, 225, 200), {}),
    ("gasmask", "gasmask", None, (90, 100, 90), {}),
    ("rock", "throw", ((0.08, 0.06, 0.07), "ceiling_concrete"), (140, 135, 130),
     {"HasCount": "true", "HudModelFile": "hud_object_rock.hud", "HudModelName": "Rock"}),
    ("crowbar", "weaponmelee", ((0.03, 0.6, 0.03), "metal_dark"), (170, 60, 50),
     {"HudModelFile": "hud_object_crowbar.hud", "HudModelName": "Crowbar"}),
    ("coin", "collectable", None, (230, 200, 60), {"HasCount": "true"}),
    # Kinds the entity files may name though the inventory takes no item of them.
    ("bread", "food", None, (190, 140, 80), {}),
    ("sketch_map", "map", None, (200, 190, 150), {}),
]

# The items' models: each a few boxes lying as the item lies on a floor, x and z across it, y up,
# in metres: (low corner, high corner, colour of the item's palette). Colours are light and
# saturated so that an item reads against a dark floor in a dim room; each item's texture is its
# palette, one colour a column.
ITEM_SHAPES = {
    # A heavy iron key, its bow a square ring, with a paper tag tied to the bow.
    "key": ([(190, 192, 200), (245, 236, 205), (215, 40, 35)],
            [((-0.025, 0, -0.025), (-0.013, 0.012, 0.025), 0), ((0.013, 0, -0.025), (0.025, 0.012, 0.025), 0),
             ((-0.013, 0, -0.025), (0.013, 0.012, -0.013), 0), ((-0.013, 0, 0.013), (0.013, 0.012, 0.025), 0),
             ((-0.006, 0.002, 0.025), (0.006, 0.012, 0.14), 0), ((0.006, 0.002, 0.11), (0.032, 0.012, 0.135), 0),
             ((-0.03, 0, -0.1), (0.03, 0.003, -0.035), 1), ((-0.03, 0.003, -0.09), (0.03, 0.004, -0.075), 2),
             ((-0.002, 0.001, -0.035), (0.002, 0.003, -0.025), 1)]),
    # Two cells side by side, yellow with black bottoms and bright tips.
    "battery": ([(245, 200, 40), (40, 40, 44), (215, 215, 220)],
                [((-0.042, 0, -0.045), (-0.002, 0.04, 0.03), 0), ((0.002, 0, -0.045), (0.042, 0.04, 0.03), 0),
                 ((-0.042, 0, 0.03), (-0.002, 0.04, 0.045), 1), ((0.002, 0, 0.03), (0.042, 0.04, 0.045), 1),
                 ((-0.03, 0.012, -0.052), (-0.014, 0.028, -0.045), 2),
                 ((0.014, 0.012, -0.052), (0.03, 0.028, -0.045), 2)]),
    # A white carton with a red cross on its top.
    "painkillers": ([(240, 240, 236), (215, 35, 35), (60, 130, 220)],
                    [((-0.06, 0, -0.04), (0.06, 0.035, 0.04), 0), ((-0.01, 0.035, -0.03), (0.01, 0.037, 0.03), 1),
                     ((-0.03, 0.035, -0.01), (0.03, 0.037, 0.01), 1), ((-0.06, 0.035, -0.04), (0.06, 0.037, -0.033), 2),
                     ((-0.06, 0.035, 0.033), (0.06, 0.037, 0.04), 2)]),
    # An orange body, a grey head with a pale lens and a black switch.
    "flashlight": ([(240, 130, 30), (200, 200, 205), (250, 245, 200), (30, 30, 30)],
                   [((-0.025, 0, -0.07), (0.025, 0.05, 0.13), 0), ((-0.035, 0, -0.12), (0.035, 0.07, -0.07), 1),
                    ((-0.028, 0.007, -0.122), (0.028, 0.063, -0.12), 2), ((-0.008, 0.05, -0.04), (0.008, 0.056, -0.01), 3)]),
    # Three green sticks, each with a grey cap.
    "glowstick": ([(90, 240, 110), (200, 200, 205)],
                  [((-0.045 + 0.032 * i, 0, -0.08), (-0.021 + 0.032 * i, 0.024, 0.08), 0) for i in range(3)] +
                  [((-0.045 + 0.032 * i, 0, 0.08), (-0.021 + 0.032 * i, 0.024, 0.095), 1) for i in range(3)]),
    # Two red sticks with white bands and grey striker caps.
    "flare": ([(225, 45, 35), (245, 245, 240), (190, 190, 195)],
              [((-0.045, 0, -0.12), (-0.005, 0.035, 0.1), 0), ((0.005, 0, -0.12), (0.045, 0.035, 0.1), 0),
               ((-0.046, 0, -0.06), (-0.004, 0.036, -0.04), 1), ((0.004, 0, -0.06), (0.046, 0.036, -0.04), 1),
               ((-0.045, 0, 0.1), (-0.005, 0.035, 0.13), 2), ((0.005, 0, 0.1), (0.045, 0.035, 0.13), 2)]),
    # A brown book with pale page edges and a red ribbon.
    "notebook": ([(165, 100, 55), (240, 232, 210), (210, 40, 40)],
                 [((-0.075, 0, -0.1), (0.075, 0.004, 0.1), 0), ((-0.072, 0.004, -0.097), (0.072, 0.02, 0.097), 1),
                  ((-0.075, 0.02, -0.1), (0.075, 0.024, 0.1), 0), ((0.0, 0.024, 0.06), (0.01, 0.025, 0.105), 2)]),
    # A folded sheet, written on.
    "note_cellar": ([(248, 244, 228), (40, 60, 140)],
                    [((-0.08, 0, -0.105), (0.08, 0.004, 0.105), 0)] +
                    [((-0.06, 0.004, -0.08 + 0.03 * i), (0.05, 0.005, -0.076 + 0.03 * i), 1) for i in range(6)]),
    # An olive mask with two pale eye glasses and a grey filter.
    "gasmask": ([(120, 150, 95), (210, 230, 235), (170, 170, 175)],
                [((-0.09, 0, -0.06), (0.09, 0.1, 0.06), 0), ((-0.07, 0.1, -0.035), (-0.015, 0.103, 0.02), 1),
                 ((0.015, 0.1, -0.035), (0.07, 0.103, 0.02), 1), ((-0.035, 0.02, 0.06), (0.035, 0.09, 0.11), 2)]),
    # A broad old coin, as large as the other things on a floor so that it is seen at all: a disc
    # of two crossed slabs with its corners cut, a worn darker head stamped on it.
    "coin": ([(240, 205, 75), (175, 135, 45)],
             [((-0.045, 0, -0.03), (0.045, 0.012, 0.03), 0), ((-0.03, 0, -0.045), (0.03, 0.012, 0.045), 0),
              ((-0.015, 0.012, -0.018), (0.015, 0.014, 0.018), 1)]),
    "bread": ([(205, 145, 70), (235, 200, 140)],
              [((-0.08, 0, -0.045), (0.08, 0.06, 0.045), 0), ((-0.06, 0.06, -0.03), (0.06, 0.07, 0.03), 1)]),
    "sketch_map": ([(235, 225, 190), (200, 50, 40)],
                   [((-0.1, 0, -0.075), (0.1, 0.004, 0.075), 0), ((-0.07, 0.004, -0.01), (0.07, 0.005, 0.0), 1),
                    ((0.0, 0.004, -0.06), (0.01, 0.005, 0.06), 1)]),
}

# The body an item is picked and held by: its model's box, but never less than this across and
# high, so that a thin item is as easy to aim at as a thick one. The model lies on the body's
# bottom face, which is as wide as the body or wider than high: the item settles on it.
MIN_BODY = (0.14, 0.03, 0.14)
# How much of its own colour an item gives off, in the dark too.
ITEM_GLOW = 0.45
# The items are drawn this much larger than life: a key as small as a real one is lost on a
# floor at the distance a player looks from.
ITEM_SCALE = 1.4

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
        DescCat="Items" DescEntry="{name}_Desc" EnterFlashDist="{enter}" ExitFlashDistt="{exit}"{extra} />
</Entity>
"""

# An item flashes when a player first sees it this near (metres), across a room rather than only
# at his feet, and again once it has been out of view or farther than the second distance.
FLASH_DISTANCES = (5, 8)

ICON = 56  # pixels: the item's picture sits 4 units inside a 77 by 66 slot


PALETTE_COLUMNS = 8

# A wall's material with its own glow added; clamped, as each face shows the middle of a column.
ITEM_MAT = make_textures.BUMP_SPEC_MAT.replace("</TextureUnits>", """  <Illumination File="{name}_illum.jpg" Mipmaps="true" Wrap="Repeat" />
  </TextureUnits>""").replace('Wrap="Repeat"', 'Wrap="ClampToEdge"')


def plain_item_model(size, surface):
    doc = Document()
    x, y, z = (s / 2 for s in size)
    shape = box((-x, -y, -z), (x, y, z), max(size))
    doc.node(Node("item", instance=doc.geometry("item", shape, surface)))
    doc.node(Node("_collider_box_item", instance=doc.geometry("item_collider", shape, surface)))
    return doc


def palette_box(mesh, lo, hi, colour):
    """A box whose every face shows one colour of the palette texture: the middle of its column."""
    u0 = (colour + 0.3) / PALETTE_COLUMNS
    mesh.add_box(lo, hi)
    for i in range(len(mesh.uv) - 24, len(mesh.uv)):
        u, v = mesh.uv[i]
        mesh.uv[i] = (u0 + (0.4 / PALETTE_COLUMNS if u > 0 else 0.0), 0.3 + (0.4 if v > 0 else 0.0))


def item_body(parts):
    """The item's body box (low and high corners) around its parts: their box, widened to
    MIN_BODY about its middle, its bottom at theirs."""
    lo = [min(p[0][i] for p in parts) for i in range(3)]
    hi = [max(p[1][i] for p in parts) for i in range(3)]
    for i in (0, 2):
        middle, half = (lo[i] + hi[i]) / 2, max(hi[i] - lo[i], MIN_BODY[i]) / 2
        lo[i], hi[i] = middle - half, middle + half
    hi[1] = lo[1] + max(hi[1] - lo[1], MIN_BODY[1])
    return lo, hi


def item_model(name, parts):
    """The item's model, placed so that its body's middle is the model's origin, and its body."""
    parts = [([c * ITEM_SCALE for c in plo], [c * ITEM_SCALE for c in phi], colour) for plo, phi, colour in parts]
    lo, hi = item_body(parts)
    middle = [(a + b) / 2 for a, b in zip(lo, hi)]
    mesh = Mesh()
    for plo, phi, colour in parts:
        palette_box(mesh, [c - m for c, m in zip(plo, middle)], [c - m for c, m in zip(phi, middle)], colour)
    doc = Document()
    surface = "item_" + name
    doc.node(Node("item", instance=doc.geometry("item", mesh, surface)))
    body = box([c - m for c, m in zip(lo, middle)], [c - m for c, m in zip(hi, middle)])
    doc.node(Node("_collider_box_item", instance=doc.geometry("item_collider", body, surface)))
    return doc


def item_textures(textures, name, palette):
    """The item's palette as its surface: colour, flat normals, a little shine, and the share of
    its colour it gives off."""
    size = PALETTE_COLUMNS * 8
    rgb = np.zeros((size, size, 3))
    for i, colour in enumerate(palette):
        rgb[:, 8 * i:8 * i + 8] = np.array(colour) / 255.0
    flat = np.zeros((size, size, 3))
    flat[...] = (0.5, 0.5, 1.0)
    surface = "item_" + name
    for suffix, values in (("", rgb), ("_nrm", flat), ("_spec", np.full((size, size, 3), 0.25)),
                           ("_illum", rgb * ITEM_GLOW)):
        Image.fromarray(pixels(values, "half_even")).save(
            os.path.join(textures, surface + suffix + ".jpg"), quality=95)
    write_text(os.path.join(textures, surface + ".mat"), ITEM_MAT.format(name=surface, phys="Metal"))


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
    textures = os.path.join(data_dir, "textures")
    for name, kind, plain, colour, extra in ITEMS:
        if plain:
            model = plain_item_model(*plain)
        else:
            palette, parts = ITEM_SHAPES[name]
            item_textures(textures, name, palette)
            model = item_model(name, parts)
        write_text(os.path.join(models, "item_%s.dae" % name), model.text())
        keys = "".join(' %s="%s"' % (k, v) for k, v in sorted(extra.items()))
        ent = ENT.format(name=name, kind=kind, extra=keys, enter=FLASH_DISTANCES[0], exit=FLASH_DISTANCES[1])
        write_text(os.path.join(entities, "item_%s.ent" % name), ent)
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
