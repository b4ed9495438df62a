#!/usr/bin/python3
"""Makes the infected enemy's data: its skinned model with one file per animation, the weapon and
flashlight it can carry, its entity file with its settings, its sounds, and a map of its own.

"infected.dae" is a blocky human body skinned to bones (Root, Torso, Head, ArmL, ArmR, Legs),
each vertex following one bone, with the empty joints "WeaponJoint" and "FlashlightJoint" at the
hands; "infected_<animation>.dae" holds the same model with one animation of the bones (every
animation the infected's states name). "map_infected.dae" is a ward and a store room at
x 300..336, apart from the other maps, with "ground" path nodes, crates, an infected and the
player's start "InfectedStart". Deterministic; run with
/usr/bin/python3 tools/make_infected.py [data folder].
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_enemies import dog_voice  # noqa: E402
from map_parts import room  # noqa: E402
from make_models import Document, Node, box, hud_light_model, write_text  # noqa: E402
from make_skinned import skinned_document  # noqa: E402
from make_sounds import snt, write_wav  # noqa: E402

# Bone name, parent, world position of the joint (metres; the infected faces +Z).
BONES = [("Root", None, (0.0, 0.95, 0.0)), ("Torso", "Root", (0.0, 1.0, 0.0)), ("Head", "Torso", (0.0, 1.5, 0.0)),
         ("ArmL", "Torso", (-0.27, 1.45, 0.0)), ("ArmR", "Torso", (0.27, 1.45, 0.0)), ("Legs", "Root", (0.0, 0.9, 0.0)),
         ("WeaponJoint", "ArmR", (0.27, 0.85, 0.05)), ("FlashlightJoint", "ArmL", (-0.27, 0.85, 0.05))]
# Box parts (low corner, high corner, bone).
PARTS = [((-0.2, 0.85, -0.11), (0.2, 1.0, 0.11), "Root"), ((-0.21, 1.0, -0.12), (0.21, 1.48, 0.12), "Torso"),
         ((-0.1, 1.48, -0.1), (0.1, 1.75, 0.12), "Head"), ((-0.33, 0.85, -0.05), (-0.22, 1.47, 0.05), "ArmL"),
         ((0.22, 0.85, -0.05), (0.33, 1.47, 0.05), "ArmR"), ((-0.18, 0.0, -0.08), (-0.03, 0.9, 0.08), "Legs"),
         ((0.03, 0.0, -0.08), (0.18, 0.9, 0.08), "Legs")]


def swing(arm):
    return {arm: [0, 40, -110, -60, 0], "Torso": [0, 8, -12, -4, 0]}


# Animation name -> (length in seconds, time of the blow or None, {bone: angles about X in
# degrees at evenly spaced keys}).
ANIMATIONS = {
    "Idle": (2.0, None, {"Head": [0, 4, 0, -4, 0], "Torso": [0, 2, 0, 2, 0]}),
    "Walk": (1.0, None, {"Legs": [0, 12, 0, -12, 0], "ArmL": [0, -10, 0, 10, 0], "ArmR": [0, 10, 0, -10, 0]}),
    "Run": (0.7, None, {"Legs": [0, 25, 0, -25, 0], "ArmL": [0, -25, 0, 25, 0], "ArmR": [0, 25, 0, -25, 0]}),
    "Backward": (1.0, None, {"Legs": [0, -12, 0, 12, 0]}),
    "IdleFlashlight": (2.0, None, {"Head": [0, 4, 0, -4, 0], "ArmL": [-60, -62, -60, -58, -60]}),
    "WalkFlashlight": (1.0, None, {"Legs": [0, 12, 0, -12, 0], "ArmL": [-60, -62, -60, -58, -60]}),
    "RunFlashlight": (0.7, None, {"Legs": [0, 25, 0, -25, 0], "ArmL": [-55, -65, -55, -65, -55]}),
    "SwingClawsStill_01": (0.9, 0.45, swing("ArmR")),
    "SwingClawsStill_02": (0.9, 0.45, swing("ArmL")),
    "SwingClawsStill_03": (1.0, 0.5, {"ArmL": [0, 30, -100, -50, 0], "ArmR": [0, 30, -100, -50, 0]}),
    "SwingClawsLaunch": (1.1, 0.55, {"ArmR": [0, 50, -120, -60, 0], "Root": [0, -10, 15, 5, 0]}),
    "SwingStill_01": (0.9, 0.45, swing("ArmR")),
    "SwingStill_02": (0.9, 0.45, {"ArmR": [0, -140, -40, -20, 0], "Torso": [0, -6, 10, 4, 0]}),
    "SwingStill_03": (1.0, 0.5, {"ArmR": [0, 60, -90, -40, 0]}),
    "SwingLaunch": (1.1, 0.55, {"ArmR": [0, -150, -30, -10, 0], "Root": [0, -10, 15, 5, 0]}),
    "GrabThroat": (3.5, None, {"ArmL": [-80, -85, -80, -85, -80], "ArmR": [-80, -75, -80, -75, -80]}),
    "BreakDoor": (1.2, None, {"ArmR": [0, -130, -20, -60, 0], "Torso": [0, -10, 15, 0, 0]}),
    "CallBackup": (1.5, None, {"Head": [0, -30, -35, -30, 0], "Torso": [0, -10, -12, -10, 0]}),
    "Flinch": (0.6, None, {"Torso": [0, -25, -15, -5, 0], "Head": [0, -20, -10, 0, 0]}),
    "DeathStart": (0.8, None, {"Root": [0, -10, -30, -55, -70], "Legs": [0, 10, 30, 55, 70]}),
    "DeathMid": (1.0, None, {"Root": [-70, -78, -84, -88, -90], "Legs": [70, 78, 84, 88, 90]}),
    "Eating": (2.0, None, {"Torso": [40, 45, 40, 45, 40], "Head": [20, 30, 20, 30, 20]}),
    "Search": (2.0, None, {"Head": [0, 20, 0, 20, 0], "Torso": [0, 10, 0, 10, 0]}),
}

# Sound name -> (length in seconds, base pitch in Hz, noise share, pitch fall per second).
SOUNDS = {
    "infected_moan": (1.3, 140, 0.4, 20.0), "infected_growl": (1.0, 95, 0.55, 0.0),
    "infected_scream": (0.7, 520, 0.35, 250.0), "infected_swing": (0.3, 1500, 0.9, 0.0),
    "infected_hit": (0.25, 700, 0.75, 0.0), "infected_pain": (0.45, 600, 0.2, 500.0),
    "infected_death": (1.5, 260, 0.3, 110.0), "infected_huh": (0.5, 220, 0.2, -120.0),
}

INFECTED_ENT = """<Entity>
  <MAIN Type="Enemy" Subtype="Infected" Name="infected" />
  <GRAPHICS ModelFile="infected.dae" CastShadows="true" />
  <ANIMATIONS>
%s  </ANIMATIONS>
  <GAME MaxHealth="60" MaxSeeDist="14" MaxForwardSpeed="1.2" Acceleration="5" Deacceleration="8"
        BodySize="0.6 1.75 0.6" BodyMass="30" MaxPushMass="8" PushForce="80" MaxTurnSpeed="7"
        AngleDistTurnMul="2.3" MinBreakAngle="20" BreakAngleMul="1.5"
        StoppedToWalkSpeed="0.1" WalkToStoppedSpeed="0.05" WalkToRunSpeed="1.8" RunToWalkSpeed="1.6"
        MoveAnimSpeedMul="0.9" ModelOffset_Rot="0 0 0" ModelOffset_Pos="0 0 0" AlignToGroundNormal="false"
        Disappear="false" CloseMusic="" AttackMusic="" HitPS=""
        LengthBodyToAss="1.5" MinKnockDamage="20" CertainKnockDamage="40"
        IdleFOV="120" IdleFoundPlayerSound="infected_scream" IdleMinSeeChance="0.3" IdleMinHearVolume="0.2"
        IdleSound="infected_moan" IdleSoundMinInteraval="5" IdleSoundMaxInteraval="12" IdleCallBackupChance="0.5"
        InvestigateSound="infected_huh" InvestigateOverSound="infected_moan" AttentionSound="infected_growl"
        AttentionTime="2" AttentionMinDist="7"
        HuntFOV="160" HuntSpeed="2.4" HuntForLostPlayerTime="6" HuntMinSeeChance="0.5" HuntMinHearVolume="0.2"
        HuntSound="infected_growl" HuntSoundMinInteraval="3" HuntSoundMaxInteraval="8"
        AttackDistance="1.5" AttackStillDistance="1.2" AttackSpeed="2.5" AttackJumpTime="0.3"
        AttackDamageTime="0.45" AttackStillDamageTime="0.45"
        AttackDamageSize="0.8 1.2 0.8" AttackDamageRange="0.8" AttackMinDamage="10" AttackMaxDamage="15"
        AttackStartSound="infected_swing" AttackHitSound="infected_hit" AttackMinMass="1" AttackMaxMass="60"
        AttackMinImpulse="2" AttackMaxImpulse="6" AttackStrength="3"
        AttackGrabThroat="false" AttackGrabThroatChance="0" AttackGrabThroatDist="0" AttackGrabThroatDamage="0"
        AttackGrabThroatLength="0" AttackGrabThroatDamageTime="0"
        BreakDoorAnimation="BreakDoor" BreakDoorSpeed="1" BreakDoorDamageTime="0.8"
        BreakDoorDamageSize="0.8 1.2 0.8" BreakDoorDamageRange="0.7" BreakDoorMinDamage="10"
        BreakDoorMaxDamage="15" BreakDoorStartSound="infected_growl" BreakDoorHitSound="infected_hit"
        BreakDoorMinMass="1" BreakDoorMaxMass="80" BreakDoorMinImpulse="3" BreakDoorMaxImpulse="8"
        BreakDoorStrength="4" BreakDoorRiseAtEnd="false"
        KnockDownSound="infected_pain" DeathSound="infected_death"
        FleePositionChance="0.5" FleePositionMaxTime="4" FleePositionMinDistance="3" FleePositionMaxDistance="8"
        FleeBackChance="0" FleeBackTime="0" FleeBackSpeed="1"
        CallBackupAnimation="CallBackup" CallBackupSound="infected_scream" CallBackupRange="10"
        EatFOV="90" EatMinSeeChance="0.6" EatMinHearVolume="0.6" />
</Entity>
"""

MAP_KSC = """// The ward: an infected waits among the beds of a ward beside a store room.

void OnStart()
{
}

void OnLoad()
{
}
"""


def anim_file(name):
    return "infected_%s.dae" % name.lower()


def infected_document(animation=None):
    """The skinned infected; with an animation name, that animation of its bones as well."""
    animations = {name: (length, keys) for name, (length, _, keys) in ANIMATIONS.items()}
    return skinned_document("infected", BONES, PARTS, animations, animation, surface="infected_skin")


def infected_entity():
    rows = ""
    for name, (_, event, _) in ANIMATIONS.items():
        extra = ' SpecialEventTime="%s"' % event if event is not None else ""
        rows += '    <Animation File="%s" Name="%s"%s />\n' % (anim_file(name), name, extra)
    return INFECTED_ENT % rows


def pipe_model():
    """The weapon scripts may give an infected: a pipe held at one end, reaching along -Y."""
    doc = Document()
    doc.node(Node("pipe", instance=doc.geometry("pipe", box((-0.025, -0.7, -0.025), (0.025, 0.05, 0.025), 0.2),
                                               "metal_dark")))
    return doc


def infected_map():
    """Ward x 300..316, z 0..12 and Store x 316..326, z 3..9, apart from the other maps' rooms."""
    doc = Document()
    gap = (5.0, 7.0, 2.4)
    room(doc, "Ward", 300, 316, 0, 12, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"east": [gap]}, [(31, "Store", "east") + gap])
    room(doc, "Store", 316, 326, 3, 9, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [gap]}, [(32, "Ward", "west") + gap])
    doc.node(Node("dynamic_WardLight", translate=(305, 3.1, 6), scale=(14.0, 0.3, 0.0),
                  instance=doc.light("ward-light", "point", (0.9, 0.88, 0.8))))
    doc.node(Node("WardLight2", translate=(312, 3.1, 6), scale=(12.0, 0.3, 0.0),
                  instance=doc.light("ward-light2", "point", (0.8, 0.8, 0.85))))
    doc.node(Node("StoreLight", translate=(321, 2.6, 6), scale=(8.0, 0.2, 0.0),
                  instance=doc.light("store-light", "point", (0.7, 0.7, 0.75))))
    for i, x in enumerate(range(301, 316, 2)):
        for j, z in enumerate(range(1, 12, 2)):
            doc.node(Node("_node_ground_W%d_%d" % (i, j), translate=(x, 0.05, z)))
    for i, x in enumerate(range(317, 326, 2)):
        for j, z in enumerate((4, 6, 8)):
            doc.node(Node("_node_ground_S%d_%d" % (i, j), translate=(x, 0.05, z)))
    doc.node(Node("_ref_crate_WardCrate1", translate=(303.0, 0.36, 4.0)))
    doc.node(Node("_ref_crate_WardCrate2", translate=(303.0, 0.36, 8.0)))
    doc.node(Node("_ref_infected_Infected1", translate=(313.0, 0.0, 9.0)))
    doc.node(Node("_start_InfectedStart", translate=(302.0, 0.9, 2.0), rotate=[(0, 1, 0, 90)]))
    return doc


def main(data_dir):
    models = os.path.join(data_dir, "models")
    write_text(os.path.join(models, "infected.dae"), infected_document().text())
    for name in ANIMATIONS:
        write_text(os.path.join(models, anim_file(name)), infected_document(name).text())
    write_text(os.path.join(models, "infected_pipe.dae"), pipe_model().text())
    flashlight = hud_light_model((0.04, 0.04, 0.2), "metal_dark",
                                 ("Beam", "point", (0.95, 0.92, 0.8), 5.0, 0.0))
    write_text(os.path.join(models, "weapon_flashlight_no_ray.dae"), flashlight.text())
    write_text(os.path.join(data_dir, "entities", "infected.ent"), infected_entity())

    sounds = os.path.join(data_dir, "sounds")
    os.makedirs(sounds, exist_ok=True)
    rng = np.random.default_rng(1213)
    for name, (length, pitch, noise, fall) in SOUNDS.items():
        write_wav(os.path.join(sounds, name + "1.wav"), dog_voice(rng, length, pitch, noise, fall))
        write_text(os.path.join(sounds, name + ".snt"), snt(name, min_dist=1.0, max_dist=16.0))

    maps = os.path.join(data_dir, "maps")
    write_text(os.path.join(maps, "map_infected.dae"), infected_map().text())
    write_text(os.path.join(maps, "map_infected.ksc"), MAP_KSC)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
