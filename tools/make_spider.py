#!/usr/bin/python3
"""Makes the spider's data: its skinned model with one file per animation, its entity file with
its settings, its sounds, and the nest map made for it.

"spider.dae" is a low body with a head and eight legs skinned to four bones (Root, Head,
LegsLeft, LegsRight), each vertex following one bone; "spider_<animation>.dae" holds the same
model with one animation of the bones (every animation the spider's states and its movement
name). "map_spider.dae" is two rooms at x 200..260, apart from every other map's (Nest and
Burrow), with a grid of "ground" path nodes, a crate, a spider and the player's start
"SpiderStart". Deterministic; run with /usr/bin/python3 tools/make_spider.py [data folder].
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_enemies import dog_voice  # noqa: E402
from map_parts import room  # noqa: E402
from make_models import Document, Node, write_text  # noqa: E402
from make_skinned import skinned_document  # noqa: E402
from make_sounds import snt, write_wav  # noqa: E402

# Bone name, parent, world position of the joint (metres; the spider faces +Z).
SPIDER_BONES = [("Root", None, (0.0, 0.2, 0.0)), ("Head", "Root", (0.0, 0.2, 0.15)),
                ("LegsLeft", "Root", (-0.1, 0.2, 0.0)), ("LegsRight", "Root", (0.1, 0.2, 0.0))]


def _legs():
    """Four thin legs a side, splayed from the body to the floor (low corner, high corner, bone)."""
    parts = []
    for k, z in enumerate((0.14, 0.05, -0.05, -0.14)):
        spread = 0.02 * (k - 1.5)
        parts.append(((-0.34, 0.0, z - 0.015 + spread), (-0.1, 0.22, z + 0.015 + spread), "LegsLeft"))
        parts.append(((0.1, 0.0, z - 0.015 + spread), (0.34, 0.22, z + 0.015 + spread), "LegsRight"))
    return parts


# Box parts (low corner, high corner, bone): abdomen and thorax, head, legs.
SPIDER_PARTS = [((-0.13, 0.12, -0.3), (0.13, 0.32, 0.08), "Root"),
                ((-0.08, 0.14, 0.08), (0.08, 0.27, 0.26), "Head")] + _legs()

# Animation name -> (length in seconds, {bone: angles about X in degrees at evenly spaced keys}).
SPIDER_ANIMATIONS = {
    "Idle": (2.0, {"Head": [0, 4, 0, -4, 0], "LegsLeft": [0, 2, 0, -2, 0], "LegsRight": [0, -2, 0, 2, 0]}),
    "Walk": (0.5, {"LegsLeft": [0, 18, 0, -18, 0], "LegsRight": [0, -18, 0, 18, 0]}),
    "Run": (0.3, {"LegsLeft": [0, 28, 0, -28, 0], "LegsRight": [0, -28, 0, 28, 0], "Root": [0, 3, 0, -3, 0]}),
    "Backward": (0.6, {"LegsLeft": [0, -15, 0, 15, 0], "LegsRight": [0, 15, 0, -15, 0]}),
    "Attack": (0.9, {"Root": [0, -20, -25, 5, 0], "Head": [0, -15, 30, 10, 0]}),
    "Death": (1.0, {"Root": [0, 60, 120, 170, 180], "LegsLeft": [0, 20, 40, 50, 50],
                    "LegsRight": [0, 20, 40, 50, 50]}),
}

# Sound name -> (length in seconds, base pitch in Hz, noise share, pitch fall per second).
SPIDER_SOUNDS = {
    "spider_hiss": (0.8, 2600, 0.9, 0.0), "spider_attack": (0.4, 1400, 0.6, -900.0),
    "spider_bite": (0.2, 1900, 0.8, 0.0), "spider_squeal": (0.5, 2300, 0.3, 1500.0),
    "spider_death": (1.0, 1600, 0.4, 900.0),
}

SPIDER_ENT = """<Entity>
  <MAIN Type="Enemy" Subtype="Spider" Name="spider" />
  <GRAPHICS ModelFile="spider.dae" CastShadows="true" />
  <ANIMATIONS>
%s  </ANIMATIONS>
  <GAME MaxHealth="25" MaxSeeDist="12" MaxForwardSpeed="2" Acceleration="10" Deacceleration="12"
        BodySize="0.5 0.4 0.5" BodyMass="4" MaxPushMass="2" PushForce="20" MaxTurnSpeed="10"
        AngleDistTurnMul="2.5" MinBreakAngle="25" BreakAngleMul="1.5"
        StoppedToWalkSpeed="0.1" WalkToStoppedSpeed="0.05" WalkToRunSpeed="2.5" RunToWalkSpeed="2.2"
        MoveAnimSpeedMul="1.5" ModelOffset_Rot="0 0 0" ModelOffset_Pos="0 0 0" AlignToGroundNormal="false"
        Disappear="true" DisappearMinTime="5" DisappearMaxTime="7" DisappearFreezesRagdoll="false"
        CloseMusic="" AttackMusic="" HitPS=""
        PathFind="true" IdleFOV="160" IdleFoundPlayerSound="spider_hiss" IdleMinSeeChance="0"
        IdleMinHearVolume="0.2" IdleMinWaitLength="1" IdleMaxWaitLength="3"
        HuntFOV="220" HuntSpeed="3.2" HuntForLostPlayerTime="3"
        AttackDistance="1.4" AttackForce="600" AttackJumpTime="0.25" AttackDamageTime="0.45"
        AttackDamageSize="0.6 0.6 0.6" AttackDamageRange="0.5" AttackMinDamage="6" AttackMaxDamage="10"
        AttackStartSound="spider_attack" AttackHitSound="spider_bite" AttackMinMass="0.5" AttackMaxMass="40"
        AttackMinImpulse="1" AttackMaxImpulse="3" AttackStrength="2"
        FleeMinDistance="3" FleeMaxDistance="8" FleeFromFlashlight="true"
        KnockDownSound="spider_squeal" DeathSound="spider_death" />
</Entity>
"""

SPIDER_KSC = """// The nest: a spider wanders between the path nodes of the nest and the burrow.

void OnStart()
{
}

void OnLoad()
{
}
"""


def anim_file(name):
    return "spider_%s.dae" % name.lower()


def spider_document(animation=None):
    """The skinned spider; with an animation name, that animation of its bones as well."""
    return skinned_document("spider", SPIDER_BONES, SPIDER_PARTS, SPIDER_ANIMATIONS, animation, surface="spider_shell")


def spider_entity():
    rows = "".join('    <Animation File="%s" Name="%s" />\n' % (anim_file(n), n) for n in SPIDER_ANIMATIONS)
    return SPIDER_ENT % rows


def spider_map():
    """Nest x 200..214, z 0..12 and Burrow x 214..224, z 3..9."""
    doc = Document()
    gap = (5.0, 7.0, 2.2)
    room(doc, "Nest", 200, 214, 0, 12, 3.2, ("floor_tiles", "wall_stone", "ceiling_concrete"),
         {"east": [gap]}, [(31, "Burrow", "east") + gap])
    room(doc, "Burrow", 214, 224, 3, 9, 2.6, ("floor_planks", "wall_plaster", "ceiling_concrete"),
         {"west": [gap]}, [(32, "Nest", "west") + gap])
    doc.node(Node("dynamic_NestLight", translate=(207, 2.9, 6), scale=(14.0, 0.3, 0.0),
                  instance=doc.light("nest-light", "point", (0.85, 0.85, 0.8))))
    doc.node(Node("BurrowLight", translate=(219, 2.3, 6), scale=(8.0, 0.2, 0.0),
                  instance=doc.light("burrow-light", "point", (0.7, 0.65, 0.6))))
    for i, x in enumerate(range(201, 214, 2)):
        for j, z in enumerate(range(1, 12, 2)):
            doc.node(Node("_node_ground_N%d_%d" % (i, j), translate=(x, 0.05, z)))
    for i, x in enumerate(range(215, 224, 2)):
        for j, z in enumerate((4, 6, 8)):
            doc.node(Node("_node_ground_B%d_%d" % (i, j), translate=(x, 0.05, z)))
    doc.node(Node("_ref_crate_NestCrate", translate=(204.0, 0.36, 3.0)))
    doc.node(Node("_ref_spider_Spider1", translate=(210.0, 0.0, 9.0)))
    doc.node(Node("_start_SpiderStart", translate=(202.0, 0.9, 10.0), rotate=[(0, 1, 0, 90)]))
    return doc


def main(data_dir):
    models = os.path.join(data_dir, "models")
    write_text(os.path.join(models, "spider.dae"), spider_document().text())
    for name in SPIDER_ANIMATIONS:
        write_text(os.path.join(models, anim_file(name)), spider_document(name).text())
    write_text(os.path.join(data_dir, "entities", "spider.ent"), spider_entity())

    sounds = os.path.join(data_dir, "sounds")
    os.makedirs(sounds, exist_ok=True)
    rng = np.random.default_rng(715)
    for name, (length, pitch, noise, fall) in SPIDER_SOUNDS.items():
        write_wav(os.path.join(sounds, name + "1.wav"), dog_voice(rng, length, pitch, noise, fall))
        write_text(os.path.join(sounds, name + ".snt"), snt(name, min_dist=1.0, max_dist=12.0))

    maps = os.path.join(data_dir, "maps")
    write_text(os.path.join(maps, "map_spider.dae"), spider_map().text())
    write_text(os.path.join(maps, "map_spider.ksc"), SPIDER_KSC)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
