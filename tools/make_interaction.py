#!/usr/bin/python3
"""Makes the things the player works with its hands in the warehouse's workshop: a drawer in its
case that slides out on a slider joint when pulled with the mouse (interact mode "Move"), and a
heavy crate to push and pull along the floor (interact mode "Push"). Each is a model
("<name>.dae") with its colliders and an entity file ("<name>.ent") under entities/. The ladder
and the loft it leads to are map geometry (tools/make_maps.py, interaction_room).

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_interaction.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interactive import body, joint  # noqa: E402
from make_models import Document, Node, box, write_text  # noqa: E402

# Drawer: 0.6 wide (x), 0.3 high, 0.5 deep (z, the way it slides); its front at -z carries a handle.
DRAWER = (0.6, 0.3, 0.5)
# Its case: walls this thick, this far from the drawer all round. The case's top stops short of
# the front, so that a look down at the drawer from where a player stands meets the drawer.
CASE_WALL, CASE_GAP, CASE_TOP_BACK = 0.02, 0.005, 0.06
# How far the drawer comes out of its case (cm): it stops there.
DRAWER_TRAVEL = 35
# The case's underside below the drawer's centre: the drawer is placed this high above what it
# stands on.
CASE_BELOW = DRAWER[1] / 2 + CASE_GAP + CASE_WALL
# Heavy crate: a 1 m cube, too heavy to carry (40 kg; a held body weighs a fifth).
HEAVY = 1.0


def drawer_case_boxes():
    """The drawer's case, open at the front, as boxes (lo, hi) in the drawer's own space (its
    centre at the origin, its front at -z). The map builds them into what the drawer stands on:
    as a body of its own the case would be one body more in the world, which changes how every
    other body moves under the same random seed."""
    w, h, d = DRAWER[0] / 2, DRAWER[1] / 2, DRAWER[2] / 2
    iw, ih, back = w + CASE_GAP, h + CASE_GAP, d + CASE_GAP
    ow, oh, ob = iw + CASE_WALL, ih + CASE_WALL, back + CASE_WALL
    return [((-ow, -oh, -d), (ow, -ih, ob)),                   # bottom
            ((-ow, ih, -d + CASE_TOP_BACK), (ow, oh, ob)),     # top
            ((-ow, -ih, -d), (-iw, ih, ob)),                   # sides
            ((iw, -ih, -d), (ow, ih, ob)),
            ((-iw, -ih, back), (iw, ih, ob))]                  # back


def drawer_model():
    """The drawer (origin at its centre, front and handle at -z) on a slider joint along -z from
    where it stands: it comes out DRAWER_TRAVEL cm and goes back no further than where it starts.
    Its case (drawer_case_boxes) is the map's, built into the bench."""
    doc = Document()
    w, h, d = DRAWER[0] / 2, DRAWER[1] / 2, DRAWER[2] / 2
    part = body(doc, "drawer", (-w, -h, -d), (w, h, d), "crate_wood", 0.6)
    part.add(Node("drawerhandle", instance=doc.geometry("drawerhandle", box((-0.1, -0.03, -d - 0.04),
                                                                            (0.1, 0.03, -d), 0.2), "crate_wood")))
    joint(doc, "slider", "drawer", "world", (0, DRAWER_TRAVEL), "Slider", (0, 0, 0), [(1, 0, 0, 90)])
    return doc


def heavy_crate_model():
    doc = Document()
    h = HEAVY / 2
    doc.node(Node("heavycrate", instance=doc.geometry("heavycrate", box((-h, -h, -h), (h, h, h), HEAVY),
                                                      "crate_wood")))
    doc.node(Node("_collider_box_heavycrate", instance=doc.geometry("heavycrate_collider",
                                                                    box((-h, -h, -h), (h, h, h)), "crate_wood")))
    return doc


# The mouse's pitch slides the drawer along the view; its yaw and the vertical do nothing.
DRAWER_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Drawer" Name="drawer" />
  <GRAPHICS ModelFile="drawer.dae" CastShadows="true" />
  <PHYSICS SubName="drawer" Collides="true" HasPhysics="true" Material="Wood" Mass="4" AngularDamping="0.9"
           LinearDamping="0.8" />
  <JOINT Name="Slider" MinValue="0" MaxValue="%d" />
  <GAME InteractMode="Move" Health="100" Toughness="3" MaxInteractDist="2" ForwardUpMul="3"
        ForwardRightMul="0" UpMul="0" RightMul="0" CanBeThrown="false" PauseGravity="false" />
</Entity>
""" % DRAWER_TRAVEL

HEAVY_CRATE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Crate" Name="heavycrate" />
  <GRAPHICS ModelFile="heavycrate.dae" CastShadows="true" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Wood" Mass="40" AngularDamping="0.5"
           LinearDamping="0.2" />
  <GAME InteractMode="Push" Health="400" Toughness="8" MaxInteractDist="2" CanBePulled="true"
        CanBeThrown="false" PickAtPoint="false" />
</Entity>
"""


def main(data_dir):
    models = os.path.join(data_dir, "models")
    entities = os.path.join(data_dir, "entities")
    for name, maker, text in (("drawer", drawer_model, DRAWER_ENT), ("heavycrate", heavy_crate_model,
                                                                      HEAVY_CRATE_ENT)):
        write_text(os.path.join(models, name + ".dae"), maker().text())
        write_text(os.path.join(entities, name + ".ent"), text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
