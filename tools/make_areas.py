#!/usr/bin/python3
"""Makes what the damage, force, liquid, stick and vent areas of the maps use: the fuse that fits
the socket (models/fuse.dae with its collider, entities/fuse.ent, a grabbable object), the
"Water" physics surface whose impacts make the liquids' splashes, the splash particle system
(particles/splash.ps) and the splash sounds (sounds/water_splash_small, water_splash_big). The
areas' texts are in tools/lang/areas.py; the room that holds one area of each kind is made by
areas_room in tools/make_maps.py.

Deterministic. Needs Debian's python3-numpy; run with
/usr/bin/python3 tools/make_areas.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_sounds as ms  # noqa: E402
from make_models import Document, Node, box, write_text  # noqa: E402

FUSE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Fuse" Name="fuse" />
  <GRAPHICS ModelFile="fuse.dae" CastShadows="true" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Metal" Mass="0.8" LinearDamping="0.1"
           AngularDamping="0.2" />
  <GAME InteractMode="Grab" Health="100" Toughness="5" MaxInteractDist="2" UseNormalMass="false"
        GrabMassMul="0.6" CanBeThrown="true" CanBePulled="true" PickAtPoint="true" />
</Entity>
"""

# Slow bodies slip in with a small splash, fast ones with a big one and spray.
WATER_MATERIAL = """  <Material Name="Water" Elasticity="0" KineticFriction="0.1" StaticFriction="0.1" Priority="0"
            ElasticityMode="Min" FrictionMode="Min">
    <Impact MinSpeed="3" SoundName="water_splash_big" PSName="splash" />
    <Impact MinSpeed="0.5" SoundName="water_splash_small" PSName="splash" />
  </Material>
"""

SPLASH_PS = """<ParticleSystem>
  <ParticleEmitter Name="spray" MaxParticleNum="30" Respawn="false" ParticlesPerSecond="200"
    Material="dust_particle" StartPosType="sphere" MinStartRadius="0" MaxStartRadius="0.15"
    StartVelType="sphere" MinStartVelAngles="-25 0" MaxStartVelAngles="25 360" MinStartVelSpeed="1.2"
    MaxStartVelSpeed="2.2" GravityType="vector" GravityAcc="0 -6 0" CoordSystem="world" MinLifeSpan="0.4"
    MaxLifeSpan="0.7" DrawType="point" MinStartSize="0.04 0.04" MaxStartSize="0.08 0.08" StartRelSize="1"
    MiddleRelSize="1" EndRelSize="0.5" MultiplyRGBWithAlpha="true" MinStartColor="0.6 0.7 0.8 0.8"
    MaxStartColor="0.8 0.9 1 0.9" StartRelColor="1 1 1 1" MiddleRelColor="1 1 1 1" EndRelColor="0 0 0 0" />
</ParticleSystem>
"""


def materials(text):
    """The physics surfaces with the liquids' own added at the end."""
    return text.replace("</PhysicsMaterials>", WATER_MATERIAL + "</PhysicsMaterials>")


def fuse_model():
    doc = Document()
    shape = box((-0.05, -0.09, -0.05), (0.05, 0.09, 0.05), 0.2)
    doc.node(Node("fuse", instance=doc.geometry("fuse", shape, "metal_plate")))
    doc.node(Node("_collider_box_fuse", instance=doc.geometry("fuse_collider", shape, "metal_plate")))
    return doc


def splash_sounds(rng):
    return {
        "water_splash_small": ms.normalise(ms.swish(rng, 0.4, 4) + 0.5 * ms.bubbles(rng, 0.4), 0.6),
        "water_splash_big": ms.normalise(ms.swish(rng, 0.8, 2) + ms.bubbles(rng, 0.8), 0.8),
    }


def main(data_dir):
    write_text(os.path.join(data_dir, "models", "fuse.dae"), fuse_model().text())
    write_text(os.path.join(data_dir, "entities", "fuse.ent"), FUSE_ENT)
    write_text(os.path.join(data_dir, "particles", "splash.ps"), SPLASH_PS)
    out = os.path.join(data_dir, "sounds")
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(165)
    for name, samples in splash_sounds(rng).items():
        ms.write_wav(ms.variant_files(out, name, ".wav", 1)[0], samples)
        write_text(os.path.join(out, name + ".snt"), ms.snt(name))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
