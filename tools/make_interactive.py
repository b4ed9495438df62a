#!/usr/bin/python3
"""Makes the models and entity files of the things a player works by hand: a wall button that
switches a lamp, a lever on a hinge that opens a gate, a wheel that raises a grate on a slider
joint, the gate and the grate themselves, and a security camera whose body carries a spot light.

The models follow tools/make_models.py's writer and naming rules: a body is made for each sub
mesh from the colliders that share its group node; "_joint_<kind>_<child>_<parent>_<min>_<max>_<name>"
joins two sub meshes (a missing parent holds the child to the world) about the node's Y axis; a
light that is a child of a sub mesh turns with its body. Spot lights shine along their node's -Z.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_interactive.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import Document, Node, box, write_text  # noqa: E402


def body(doc, name, lo, hi, surface, tile=0.5):
    """A group node holding a sub mesh and its box collider: one physics body."""
    group = doc.node(Node(name + "group"))
    part = Node(name, instance=doc.geometry(name, box(lo, hi, tile), surface))
    group.add(part)
    group.add(Node("_collider_box_" + name, instance=doc.geometry("_collider_box_" + name, box(lo, hi), surface)))
    return part


def joint(doc, kind, child, parent, limits, name, pos, rotate=()):
    node = "_joint_%s_%s_%s_%d_%d_%s" % (kind, child, parent, limits[0], limits[1], name)
    doc.node(Node(node, translate=pos, rotate=rotate,
                  instance=doc.geometry(node, box((-0.02, -0.02, -0.02), (0.02, 0.02, 0.02)), "metal_dark")))


def button_model():
    """A plate on the wall (origin at its back, facing +Z) with a push button that glows while on."""
    doc = Document()
    body(doc, "buttonplate", (-0.12, -0.16, 0.0), (0.12, 0.16, 0.03), "metal_plate")
    doc.node(Node("button", instance=doc.geometry("button", box((-0.05, -0.05, 0.03), (0.05, 0.05, 0.07), 0.1),
                                                 "lamp_halo")))
    return doc


def lever_model():
    """A base on the wall and a handle hinged at it about X: upright at angle 0, pulled down
    toward the player (+Z) at positive angles."""
    doc = Document()
    body(doc, "leverbase", (-0.1, -0.2, 0.0), (0.1, 0.2, 0.06), "metal_dark")
    body(doc, "lever", (-0.03, 0.0, 0.06), (0.03, 0.5, 0.12), "metal_plate")
    joint(doc, "hinge", "lever", "leverbase", (45, 45), "Hinge", (0, 0, 0.09), [(0, 0, 1, 90)])
    return doc


def wheel_model():
    """A hand wheel on the wall turning about Z (facing the player), on a short axle."""
    doc = Document()
    body(doc, "wheelmount", (-0.06, -0.06, 0.0), (0.06, 0.06, 0.1), "metal_dark")
    part = body(doc, "wheel", (-0.3, -0.3, 0.1), (0.3, 0.3, 0.14), "metal_plate")
    part.add(Node("wheelspoke", instance=doc.geometry("wheelspoke", box((-0.04, -0.28, 0.14), (0.04, 0.28, 0.17),
                                                                          0.2), "lamp_halo")))
    joint(doc, "hinge", "wheel", "wheelmount", (180, 180), "Hinge", (0, 0, 0.12), [(1, 0, 0, 90)])
    return doc


GATE_W, GATE_H = 1.4, 2.2


def gate_model():
    """A bar gate hinged at its edge to the world about Y, reaching along +X."""
    doc = Document()
    body(doc, "gate", (0.0, 0.0, -0.04), (GATE_W, GATE_H, 0.04), "metal_dark", 1.0)
    joint(doc, "hinge", "gate", "world", (0, 100), "Hinge", (0, GATE_H / 2, 0))
    return doc


def grate_model():
    """A grate that slides up out of the floor on a slider joint along Y."""
    doc = Document()
    body(doc, "grate", (-0.7, 0.0, -0.04), (0.7, 2.0, 0.04), "metal_plate", 1.0)
    joint(doc, "slider", "grate", "world", (0, 0), "Slider", (0, 1.0, 0))
    return doc


def camera_model():
    """A camera box on a wall bracket looking along -Z, its spot light tilted down at the lens."""
    doc = Document()
    part = body(doc, "camera", (-0.1, -0.1, -0.25), (0.1, 0.1, 0.15), "metal_dark")
    part.add(Node("camera_light_Spot", translate=(0, 0, -0.35), rotate=[(1, 0, 0, -25)], scale=(9.0, 1.0, 1.0),
                  instance=doc.light("camera-spot", "spot", (0.9, 0.9, 0.8), 70.0)))
    return doc


BUTTON_ENT = """<Entity>
  <MAIN Type="Button" Subtype="WallButton" Name="button" />
  <GRAPHICS ModelFile="button.dae" CastShadows="false" />
  <PHYSICS SubName="buttonplate" Collides="true" HasPhysics="true" Material="Metal" Mass="0" />
  <GAME InteractDist="1.8" InteractOn="true" InteractOff="true" TurnOnSound="lamp_switch"
        TurnOffSound="lamp_switch" OffMaterial="metal_dark.mat" OffSubMesh="button" />
</Entity>
"""

LEVER_ENT = """<Entity>
  <MAIN Type="Lever" Subtype="WallLever" Name="lever" />
  <GRAPHICS ModelFile="lever.dae" CastShadows="true" />
  <PHYSICS SubName="leverbase" Collides="true" HasPhysics="true" Material="Metal" Mass="0" />
  <PHYSICS SubName="lever" Collides="true" HasPhysics="true" Material="Metal" Mass="2" AngularDamping="0.5" />
  <JOINT Name="Hinge" MinValue="45" MaxValue="45" LimitAutoSleep="true" />
  <GAME InteractDist="1.8" MinLimit="-35" MaxLimit="35" MinSound="door_shut" MaxSound="door_shut"
        StuckAtMin="false" StuckAtMax="false" MovementType="none" />
</Entity>
"""

WHEEL_ENT = """<Entity>
  <MAIN Type="Wheel" Subtype="ValveWheel" Name="wheel" />
  <GRAPHICS ModelFile="wheel.dae" CastShadows="true" />
  <PHYSICS SubName="wheelmount" Collides="true" HasPhysics="true" Material="Metal" Mass="0" />
  <PHYSICS SubName="wheel" Collides="true" HasPhysics="true" Material="Metal" Mass="3" AngularDamping="0.8" />
  <JOINT Name="Hinge" MinValue="180" MaxValue="180" />
  <GAME InteractDist="1.8" MinLimit="0" MaxLimit="720" MaxSound="door_shut" SpinDir="0"
        PauseControllers="true" />
</Entity>
"""

GATE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Gate" Name="gate" />
  <GRAPHICS ModelFile="gate.dae" CastShadows="true" />
  <PHYSICS SubName="gate" Collides="true" HasPhysics="true" Material="Metal" Mass="20" AngularDamping="0.6" />
  <JOINT Name="Hinge" MinValue="0" MaxValue="100" MoveSound="door_creak" MinMoveSpeed="0.6" MoveType="Angular">
    <Controller Name="Open" Active="false" Type="Pid" A="8" B="0" C="0.5" Input="JointAngle"
                DestValue="90" MaxOutput="80" Output="Torque" OutputAxis="Y" EndType="OnDest" />
  </JOINT>
  <GAME InteractMode="Static" />
</Entity>
"""

GRATE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Grate" Name="grate" />
  <GRAPHICS ModelFile="grate.dae" CastShadows="true" />
  <PHYSICS SubName="grate" Collides="true" HasPhysics="true" Material="Metal" Mass="15" />
  <JOINT Name="Slider" MinValue="0" MaxValue="0" />
  <GAME InteractMode="Static" />
</Entity>
"""

CAMERA_ENT = """<Entity>
  <MAIN Type="Camera" Subtype="SecurityCamera" Name="security_camera" />
  <GRAPHICS ModelFile="security_camera.dae" CastShadows="true" />
  <PHYSICS SubName="camera" Collides="true" HasPhysics="true" Material="Metal" Mass="0" />
  <GAME SpottedPlayerTime="4" AlertColor="1 0.15 0.1 1" AlertSound="impact_metal" />
</Entity>
"""

CAMERA_LIGHT_LNT = """<Light>
  <MAIN CastsShadows="true" Specular="0.3" />
</Light>
"""


def main(data_dir):
    models = os.path.join(data_dir, "models")
    entities = os.path.join(data_dir, "entities")
    for name, maker in (("button", button_model), ("lever", lever_model), ("wheel", wheel_model),
                        ("gate", gate_model), ("grate", grate_model), ("security_camera", camera_model)):
        write_text(os.path.join(models, name + ".dae"), maker().text())
    for name, text in (("button.ent", BUTTON_ENT), ("lever.ent", LEVER_ENT), ("wheel.ent", WHEEL_ENT),
                       ("gate.ent", GATE_ENT), ("grate.ent", GRATE_ENT), ("security_camera.ent", CAMERA_ENT),
                       ("camera_light.lnt", CAMERA_LIGHT_LNT)):
        write_text(os.path.join(entities, name), text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
