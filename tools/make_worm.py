#!/usr/bin/python3
"""Makes the worm's data: its skinned model with its animation, its entity file with its
settings, its sounds, and a map of its own.

"worm.dae" is a head and seven tail rings skinned to a chain of bones (Root for the head, Tail01
to Tail07 for the rings, each 0.5 m behind the one before; the worm faces +Z), each vertex
following one bone; "worm_idle.dae" holds the same model with the head's idle sway (the only
animation the worm's states play; the tail bones are steered by the game, not animated).
"map_worm.dae" is two rooms apart from the other maps (Burrow and Den, x 400..460) with a grid of
"ground" path nodes, crates, a worm and the player's start "WormStart". Deterministic; run with
/usr/bin/python3 tools/make_worm.py [data folder].
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_enemies import dog_voice  # noqa: E402
from map_parts import room  # noqa: E402
from make_models import Document, Node, write_text  # noqa: E402
from make_skinned import skinned_document  # noqa: E402
from make_sounds import fast_lowpass, normalise, seconds, snt, write_wav  # noqa: E402

SEGMENT = 0.5
# Bone name and world position of the joint; each bone's parent is the one before it.
WORM_BONES = [("Root", (0.0, 0.35, 0.0))] + [("Tail%02d" % n, (0.0, 0.35, -SEGMENT * n)) for n in range(1, 8)]
# Box parts (low corner, high corner, bone): the head, then rings thinning towards the end.
WORM_PARTS = [((-0.32, 0.02, -0.25), (0.32, 0.66, 0.45), "Root"), ((-0.2, 0.3, 0.45), (0.2, 0.5, 0.6), "Root")]
for _n in range(1, 8):
    _r = 0.3 - 0.025 * _n
    WORM_PARTS.append(((-_r, 0.35 - _r, -SEGMENT * _n - 0.24), (_r, 0.35 + _r, -SEGMENT * _n + 0.24), "Tail%02d" % _n))

# Animation name -> (length in seconds, {bone: angles about X in degrees at evenly spaced keys}).
WORM_ANIMATIONS = {"Idle": (2.0, {"Root": [0, 6, 0, -6, 0]})}

# Sound name -> (length in seconds, base pitch in Hz, noise share, pitch fall per second).
WORM_VOICES = {"worm_hiss": (1.0, 160, 0.85, 40.0), "worm_bite": (0.3, 500, 0.6, 200.0)}

WORM_ENT = """<Entity>
  <MAIN Type="Enemy" Subtype="Worm" Name="worm" />
  <GRAPHICS ModelFile="worm.dae" CastShadows="true" />
  <ANIMATIONS>
%s  </ANIMATIONS>
  <GAME MaxHealth="80" MaxSeeDist="14" MaxForwardSpeed="1.2" Acceleration="4" Deacceleration="6"
        BodySize="0.7 0.7 0.7" BodyMass="40" MaxPushMass="10" PushForce="80" MaxTurnSpeed="3"
        AngleDistTurnMul="1.5" MinBreakAngle="20" BreakAngleMul="1"
        StoppedToWalkSpeed="0.1" WalkToStoppedSpeed="0.05" WalkToRunSpeed="3" RunToWalkSpeed="2.8"
        MoveAnimSpeedMul="1" ModelOffset_Rot="0 0 0" ModelOffset_Pos="0 -0.35 0" AlignToGroundNormal="false"
        Disappear="false" CloseMusic="" AttackMusic="" HitPS=""
        MoveSound="worm_crawl" IdleFOV="180" IdleMinSeeChance="0" IdleMinHearVolume="0.2" HuntFOV="360"
        HuntSpeed="1.6" HuntSound="worm_hiss" HuntSoundMinInteraval="3" HuntSoundMaxInteraval="6"
        AttackInterval="1.5" AttackDamage="15" AttackHitSound="worm_bite" AttackHitSoundInterval="1"
        AttackMinMass="1" AttackMaxMass="100" AttackMinImpulse="2" AttackMaxImpulse="8" AttackStrength="3"
        AttackDamageSize="1 0.8 1.2" />
</Entity>
"""

WORM_KSC = """// The burrow: a worm wakes at once and crawls after the player.

void OnStart()
{
}

void OnLoad()
{
}
"""


def anim_file(name):
    return "worm_%s.dae" % name.lower()


def worm_document(animation=None):
    """The skinned worm; with an animation name, that animation of its bones as well."""
    # The bones are a chain: each hangs from the one before it.
    bones = [(name, WORM_BONES[i - 1][0] if i else None, pos) for i, (name, pos) in enumerate(WORM_BONES)]
    return skinned_document("worm", bones, WORM_PARTS, WORM_ANIMATIONS, animation, surface="worm_skin")


def worm_entity():
    rows = "".join('    <Animation File="%s" Name="%s" />\n' % (anim_file(n), n) for n in WORM_ANIMATIONS)
    return WORM_ENT % rows


def crawl(rng, length):
    """A wet, slow rasp that loops: low-passed noise swelling at a crawl's pace."""
    t = seconds(length)
    rasp = fast_lowpass(rng.standard_normal(len(t)), 10)
    pace = 0.6 + 0.4 * np.sin(2 * np.pi * t * 2.0 / length) ** 2
    return normalise(rasp * pace, 0.6)


def worm_map():
    """Burrow x 400..440, z 0..14 and Den x 440..456, z 3..11, apart from the other maps."""
    doc = Document()
    gap = (5.0, 9.0, 2.6)
    room(doc, "Burrow", 400, 440, 0, 14, 3.5, ("floor_tiles", "wall_stone", "ceiling_concrete"),
         {"east": [gap]}, [(31, "Den", "east") + gap])
    room(doc, "Den", 440, 456, 3, 11, 3.0, ("floor_planks", "wall_plaster", "ceiling_concrete"),
         {"west": [gap]}, [(32, "Burrow", "west") + gap])
    doc.node(Node("dynamic_BurrowLight", translate=(420, 3.1, 7), scale=(24.0, 0.3, 0.0),
                  instance=doc.light("burrow-light", "point", (0.85, 0.8, 0.7))))
    doc.node(Node("DenLight", translate=(448, 2.6, 7), scale=(10.0, 0.2, 0.0),
                  instance=doc.light("den-light", "point", (0.7, 0.7, 0.75))))
    for i, x in enumerate(range(401, 440, 2)):
        for j, z in enumerate(range(1, 14, 2)):
            doc.node(Node("_node_ground_B%d_%d" % (i, j), translate=(x, 0.05, z)))
    for i, x in enumerate(range(441, 456, 2)):
        for j, z in enumerate((4, 6, 8, 10)):
            doc.node(Node("_node_ground_D%d_%d" % (i, j), translate=(x, 0.05, z)))
    for k, (x, z) in enumerate(((404.0, 2.0), (406.0, 2.0), (436.0, 12.0))):
        doc.node(Node("_ref_crate_WormCrate%d" % (k + 1), translate=(x, 0.36, z)))
    doc.node(Node("_ref_worm_Worm1", translate=(432.0, 0.0, 7.0), rotate=[(0, 1, 0, -90)]))
    doc.node(Node("_start_WormStart", translate=(403.0, 0.9, 7.0), rotate=[(0, 1, 0, -90)]))
    return doc


def main(data_dir):
    models = os.path.join(data_dir, "models")
    write_text(os.path.join(models, "worm.dae"), worm_document().text())
    for name in WORM_ANIMATIONS:
        write_text(os.path.join(models, anim_file(name)), worm_document(name).text())
    write_text(os.path.join(data_dir, "entities", "worm.ent"), worm_entity())

    sounds = os.path.join(data_dir, "sounds")
    os.makedirs(sounds, exist_ok=True)
    rng = np.random.default_rng(1307)
    for name, (length, pitch, noise, fall) in WORM_VOICES.items():
        write_wav(os.path.join(sounds, name + "1.wav"), dog_voice(rng, length, pitch, noise, fall))
        write_text(os.path.join(sounds, name + ".snt"), snt(name, min_dist=1.0, max_dist=14.0))
    write_wav(os.path.join(sounds, "worm_crawl1.wav"), crawl(rng, 2.0))
    write_text(os.path.join(sounds, "worm_crawl.snt"), snt("worm_crawl", loop=True, min_dist=1.0, max_dist=10.0))

    maps = os.path.join(data_dir, "maps")
    write_text(os.path.join(maps, "map_worm.dae"), worm_map().text())
    write_text(os.path.join(maps, "map_worm.ksc"), WORM_KSC)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
