#!/usr/bin/python3
"""Makes the enemies' data: the dog's skinned model with one file per animation, its entity file
with its settings, its sounds, the kennel map made for it, and a piece of meat ("meat.dae",
"meat.ent"): a thing the player carries or throws that draws a dog within reach to it, which then
eats it.

"dog.dae" is a blocky four-legged body skinned to four bones (Root, Head, Legs, Tail), each
vertex following one bone; "dog_<animation>.dae" holds the same model with one animation of the
bones (every animation the dog's states name). "map_kennel.dae" is two rooms apart from the other
maps (Kennel and Run) with a grid of "ground" path nodes, a crate, a dog on patrol and the
player's start. Deterministic; run with /usr/bin/python3 tools/make_enemies.py [data folder].
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_parts import room  # noqa: E402
from make_models import Document, Node, box, write_text  # noqa: E402
from make_skinned import skinned_document  # noqa: E402
from make_sounds import RATE, fast_lowpass, normalise, seconds, snt, write_wav  # noqa: E402

# Bone name, parent, world position of the joint (metres; the dog faces +Z).
DOG_BONES = [("Root", None, (0.0, 0.45, 0.0)), ("Head", "Root", (0.0, 0.55, 0.45)),
             ("Legs", "Root", (0.0, 0.3, 0.0)), ("Tail", "Root", (0.0, 0.5, -0.45))]
# Box parts (low corner, high corner, bone).
DOG_PARTS = [((-0.17, 0.3, -0.45), (0.17, 0.6, 0.45), "Root"), ((-0.12, 0.45, 0.4), (0.12, 0.7, 0.72), "Head"),
             ((-0.16, 0.0, 0.25), (-0.06, 0.3, 0.35), "Legs"), ((0.06, 0.0, 0.25), (0.16, 0.3, 0.35), "Legs"),
             ((-0.16, 0.0, -0.35), (-0.06, 0.3, -0.25), "Legs"), ((0.06, 0.0, -0.35), (0.16, 0.3, -0.25), "Legs"),
             ((-0.03, 0.48, -0.75), (0.03, 0.54, -0.45), "Tail")]

# Animation name -> (length in seconds, {bone: angles about X in degrees at evenly spaced keys}).
DOG_ANIMATIONS = {
    "Idle": (2.0, {"Head": [0, 3, 0, -3, 0], "Tail": [0, 15, 0, -15, 0]}),
    "Walk": (1.0, {"Legs": [0, 15, 0, -15, 0], "Head": [0, 2, 0, 2, 0]}),
    "Run": (0.6, {"Legs": [0, 30, 0, -30, 0], "Root": [0, 5, 0, -5, 0]}),
    "Backward": (1.0, {"Legs": [0, -15, 0, 15, 0]}),
    "Angry": (1.0, {"Head": [-10, -14, -10, -14, -10], "Tail": [0, 0, 0, 0, 0]}),
    "Eating": (1.5, {"Head": [-30, -20, -30, -20, -30]}),
    "Attack": (0.8, {"Head": [0, 25, -10, 0, 0], "Root": [0, -8, 4, 0, 0]}),
    "AttackLow": (0.8, {"Head": [0, -20, 10, 0, 0], "Root": [0, 6, -3, 0, 0]}),
    "RiseRight": (1.0, {"Root": [30, 20, 10, 4, 0]}),
    "RiseLeft": (1.0, {"Root": [-30, -20, -10, -4, 0]}),
    "Bark": (1.0, {"Head": [0, 18, 0, 18, 0]}),
    "BreakDoor": (1.0, {"Root": [0, -12, 6, -12, 0], "Head": [0, 10, 0, 10, 0]}),
    "Sniff": (2.0, {"Head": [0, -25, -15, -25, 0]}),
}

# Sound name -> (length in seconds, base pitch in Hz, noise share, pitch fall per second).
DOG_SOUNDS = {
    "dog_growl": (1.2, 90, 0.6, 0.0), "dog_bark": (0.35, 420, 0.3, 300.0), "dog_bite": (0.25, 900, 0.7, 0.0),
    "dog_whine": (0.9, 700, 0.1, -150.0), "dog_yelp": (0.4, 1100, 0.2, 900.0), "dog_death": (1.4, 300, 0.3, 120.0),
    "dog_sniff": (0.6, 2000, 0.95, 0.0),
}

DOG_ENT = """<Entity>
  <MAIN Type="Enemy" Subtype="Dog" Name="dog" />
  <GRAPHICS ModelFile="dog.dae" CastShadows="true" />
  <ANIMATIONS>
%s  </ANIMATIONS>
  <GAME MaxHealth="60" MaxSeeDist="12" MaxForwardSpeed="1.6" Acceleration="6" Deacceleration="8"
        BodySize="0.6 0.75 0.6" BodyMass="12" MaxPushMass="5" PushForce="60" MaxTurnSpeed="8.5"
        AngleDistTurnMul="2.3" MinBreakAngle="20" BreakAngleMul="1.5"
        StoppedToWalkSpeed="0.1" WalkToStoppedSpeed="0.05" WalkToRunSpeed="2.2" RunToWalkSpeed="2.0"
        MoveAnimSpeedMul="0.8" ModelOffset_Rot="0 0 0" ModelOffset_Pos="0 0 0" AlignToGroundNormal="false"
        Disappear="true" DisappearMinTime="4" DisappearMaxTime="6" DisappearFreezesRagdoll="true"
        CloseMusic="" AttackMusic="" HitPS=""
        LengthBodyToAss="0.5" MinKnockDamage="15" CertainKnockDamage="35"
        IdleFOV="140" IdleFoundPlayerSound="dog_bark" IdleMinSeeChance="0" IdleMinHearVolume="0.15"
        IdleSound="dog_sniff" IdleSoundMinInteraval="4" IdleSoundMaxInteraval="9" IdleCallBackupChance="0.5"
        InvestigateSound="dog_whine" AttentionSound="dog_growl" AttentionTime="1.5" AttentionMinDist="9"
        HuntFOV="200" HuntSpeed="3.2" HuntForLostPlayerTime="3"
        AttackDistance="1.3" AttackSpeed="3.5" AttackJumpTime="0.2" AttackDamageTime="0.35"
        AttackDamageSize="0.7 0.7 0.7" AttackDamageRange="0.8" AttackMinDamage="12" AttackMaxDamage="18"
        AttackStartSound="dog_bark" AttackHitSound="dog_bite" AttackMinMass="1" AttackMaxMass="60"
        AttackMinImpulse="2" AttackMaxImpulse="6" AttackStrength="3"
        BreakDoorAnimation="BreakDoor" BreakDoorSpeed="1" BreakDoorDamageTime="0.6"
        BreakDoorDamageSize="0.8 0.8 0.8" BreakDoorDamageRange="0.7" BreakDoorMinDamage="10"
        BreakDoorMaxDamage="15" BreakDoorStartSound="dog_growl" BreakDoorHitSound="dog_bite"
        BreakDoorMinMass="1" BreakDoorMaxMass="80" BreakDoorMinImpulse="3" BreakDoorMaxImpulse="8"
        BreakDoorStrength="4" BreakDoorRiseAtEnd="false"
        KnockDownSound="dog_yelp" DeathSound="dog_death"
        FleePositionChance="0.5" FleePositionMaxTime="3" FleePositionMinDistance="3" FleePositionMaxDistance="7"
        FleeBackChance="0.5" FleeBackTime="1.2" FleeBackSpeed="1.2"
        CallBackupAnimation="Bark" CallBackupSound="dog_bark" CallBackupRange="10"
        EatFOV="90" EatMinSeeChance="0.6" EatMinHearVolume="0.6" />
</Entity>
"""

# The meat: a lump 0.24 by 0.08 by 0.16 lying flat. Characters walk over it rather than shove it
# along, so that a dog can stand at it to eat; a dog that it has drawn and that lost interest on the
# way is not drawn by it again.
MEAT_SIZE = (0.24, 0.08, 0.16)
MEAT_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Meat" Name="meat" />
  <GRAPHICS ModelFile="meat.dae" CastShadows="true" />
  <PHYSICS Collides="true" HasPhysics="true" Mass="0.5" LinearDamping="0.3" AngularDamping="0.6"
           CollideCharacter="false" />
  <GAME InteractMode="Grab" MaxInteractDist="2" UseNormalMass="false" GrabMassMul="0.6"
        CanBeThrown="true" CanBePulled="true" PickAtPoint="false" RotateWithPlayer="true"
        AttractEnemies="true" AttractDistance="7" AttractSubtypes="Dog" AttractIsEaten="true"
        AttractEatLength="25" />
</Entity>
"""


def meat_model():
    doc = Document()
    w, h, d = (v / 2 for v in MEAT_SIZE)
    shape = box((-w, -h, -d), (w, h, d), 0.3)
    doc.node(Node("meat", instance=doc.geometry("meat", shape, "worm_skin")))
    doc.node(Node("_collider_box_meat", instance=doc.geometry("meat_collider", box((-w, -h, -d), (w, h, d)),
                                                              "worm_skin")))
    return doc


KENNEL_KSC = """// The kennel: a dog patrols the path nodes between the kennel and the run.

void OnStart()
{
}

void OnLoad()
{
}
"""


def anim_file(name):
    return "dog_%s.dae" % name.lower()


def dog_document(animation=None):
    """The skinned dog; with an animation name, that animation of its bones as well."""
    return skinned_document("dog", DOG_BONES, DOG_PARTS, DOG_ANIMATIONS, animation, surface="dog_fur")


def dog_entity():
    rows = "".join('    <Animation File="%s" Name="%s" />\n' % (anim_file(n), n) for n in DOG_ANIMATIONS)
    return DOG_ENT % rows


def dog_voice(rng, length, pitch, noise, fall):
    """A voiced sound: a falling pitch with harmonics under a rough envelope, mixed with breath."""
    t = seconds(length)
    freq = np.maximum(40.0, pitch - fall * t)
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    voice = sum(np.sin(phase * k) / k for k in range(1, 5))
    breath = fast_lowpass(rng.standard_normal(len(t)), 6)
    env = np.minimum(1.0, t / 0.03) * np.exp(-t * 3.0 / length)
    return normalise(((1 - noise) * voice + noise * breath) * env, 0.8)


def kennel_map():
    """Kennel x 60..72, z 0..10 and Run x 72..80, z 2..8, far from the other maps' rooms."""
    doc = Document()
    gap = (4.0, 6.0, 2.4)
    room(doc, "Kennel", 60, 72, 0, 10, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"east": [gap]}, [(21, "Run", "east") + gap])
    room(doc, "Run", 72, 80, 2, 8, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [gap]}, [(22, "Kennel", "west") + gap])
    doc.node(Node("dynamic_KennelLight", translate=(66, 3.1, 5), scale=(12.0, 0.3, 0.0),
                  instance=doc.light("kennel-light", "point", (0.9, 0.85, 0.8))))
    doc.node(Node("RunLight", translate=(76, 2.6, 5), scale=(7.0, 0.2, 0.0),
                  instance=doc.light("run-light", "point", (0.7, 0.7, 0.75))))
    for i, x in enumerate(range(61, 72, 2)):
        for j, z in enumerate(range(1, 10, 2)):
            doc.node(Node("_node_ground_K%d_%d" % (i, j), translate=(x, 0.05, z)))
    for i, x in enumerate(range(73, 80, 2)):
        for j, z in enumerate((3, 5, 7)):
            doc.node(Node("_node_ground_R%d_%d" % (i, j), translate=(x, 0.05, z)))
    doc.node(Node("_ref_crate_KennelCrate", translate=(64.0, 0.36, 3.0)))
    doc.node(Node("_ref_dog_Dog1", translate=(70.0, 0.0, 8.0)))
    doc.node(Node("_start_KennelStart", translate=(62.0, 0.9, 8.5), rotate=[(0, 1, 0, 90)]))
    return doc


def main(data_dir):
    models = os.path.join(data_dir, "models")
    write_text(os.path.join(models, "dog.dae"), dog_document().text())
    for name in DOG_ANIMATIONS:
        write_text(os.path.join(models, anim_file(name)), dog_document(name).text())
    write_text(os.path.join(data_dir, "entities", "dog.ent"), dog_entity())
    write_text(os.path.join(models, "meat.dae"), meat_model().text())
    write_text(os.path.join(data_dir, "entities", "meat.ent"), MEAT_ENT)

    sounds = os.path.join(data_dir, "sounds")
    os.makedirs(sounds, exist_ok=True)
    rng = np.random.default_rng(606)
    for name, (length, pitch, noise, fall) in DOG_SOUNDS.items():
        write_wav(os.path.join(sounds, name + "1.wav"), dog_voice(rng, length, pitch, noise, fall))
        write_text(os.path.join(sounds, name + ".snt"), snt(name, min_dist=1.0, max_dist=14.0))

    maps = os.path.join(data_dir, "maps")
    write_text(os.path.join(maps, "map_kennel.dae"), kennel_map().text())
    write_text(os.path.join(maps, "map_kennel.ksc"), KENNEL_KSC)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
