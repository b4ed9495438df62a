#!/usr/bin/python3
"""Makes the things the player works with its hands in the warehouse's workshop: a drawer that
slides along the view when pulled with the mouse (interact mode "Move"), and a heavy crate to push
and pull along the floor (interact mode "Push"). Each is a model ("<name>.dae") with its collider
and an entity file ("<name>.ent") under entities/. The ladder and the loft it leads to are map
geometry (tools/make_maps.py, interaction_room).

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_interaction.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import Document, Node, box, write_text  # noqa: E402

# Drawer: 0.6 wide (x), 0.3 high, 0.5 deep (z, the way it slides); its front at -z carries a handle.
DRAWER = (0.6, 0.3, 0.5)
# Heavy crate: a 1 m cube, too heavy to carry (40 kg; a held body weighs a fifth).
HEAVY = 1.0


def drawer_model():
    doc = Document()
    w, h, d = DRAWER[0] / 2, DRAWER[1] / 2, DRAWER[2] / 2
    mesh = box((-w, -h, -d), (w, h, d), 0.6)
    mesh.add_box((-0.1, -0.03, -d - 0.04), (0.1, 0.03, -d), 0.2)
    doc.node(Node("drawer", instance=doc.geometry("drawer", mesh, "crate_wood")))
    doc.node(Node("_collider_box_drawer", instance=doc.geometry("drawer_collider", box((-w, -h, -d), (w, h, d)),
                                                                "crate_wood")))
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
  <PHYSICS Collides="true" HasPhysics="true" Material="Wood" Mass="4" AngularDamping="0.9"
           LinearDamping="0.8" />
  <GAME InteractMode="Move" Health="100" Toughness="3" MaxInteractDist="2" ForwardUpMul="3"
        ForwardRightMul="0" UpMul="0" RightMul="0" CanBeThrown="false" PauseGravity="false" />
</Entity>
"""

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
