#!/usr/bin/python3
"""Makes what the melee weapon and the throwable item need beyond their items: the crowbar's hud
file (entities/hud_object_crowbar.hud, a melee weapon with three swings: from the right, from
the left and from above), the rock's hud file (entities/hud_object_rock.hud, a throwable) and
the object a thrown rock becomes (entities/item_rock_thrown.ent). The hud meshes and the items
themselves come from tools/make_items.py, which runs first; these hud files replace its plain
ones.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_weapons.py [data folder].
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_models import write_text  # noqa: E402

MAIN = ('  <MAIN Type="{kind}" Name="{name}" ModelFile="hud_{model}.dae" EquipTime="0.3" UnequipTime="0.3"\n'
        '        EquipPose_Pos="0.22 -0.25 0.4" EquipPose_Rot="-30 0 0" UnequipPose_Pos="0.22 -0.7 0.4"\n'
        '        UnequipPose_Rot="-70 0 0" />\n')

# Wind-up pose, end pose (position in camera space, x right, y up, z forward; degrees) and the
# gesture's spin for the three swings.
SWINGS = [
    (("0.22 -0.12 0.4", "-35 -25 20"), ("-0.3 -0.25 0.5", "-20 40 -30"), "0 -1 0"),
    (("-0.25 -0.05 0.35", "-20 50 -30"), ("0.4 -0.25 0.5", "-20 -40 30"), "0 1 0"),
    (("0.15 0.15 0.3", "-70 0 0"), ("0.15 -0.4 0.5", "20 0 0"), "1 0 0"),
]

ATTACK = ('  <ATTACK StartPose_Pos="{start[0]}" StartPose_Rot="{start[1]}" EndPose_Pos="{end[0]}" '
          'EndPose_Rot="{end[1]}"\n'
          '          ChargeLength="0.3" AttackLength="0.25" TimeOfAttack="0.5" MinImpulse="1" MaxImpulse="4"\n'
          '          MinMass="1" MaxMass="40" MinDamage="10" MaxDamage="20" AttackStrength="2" SpinMul="{spin}"\n'
          '          DamageRange="0.9" DamageSize="0.8 0.8 0.8" AttackRange="1.6" AttackSpeed="4"\n'
          '          HitPS="" HitPSPrio="0" SwingSound="" ChargeSound="" HitSound="impact_metal" />\n')

THROW = ('  <THROW ChargePose_Pos="0.3 -0.1 0.2" ChargePose_Rot="-30 0 0" ChargeTime="0.8" MinImpulse="2"\n'
         '         MaxImpulse="9" ReloadTime="1" Torque="2 0 1" ThrowEntity="item_rock_thrown.ent"\n'
         '         ChargeSound="" ThrowSound="" />\n')

THROWN = """<Entity>
  <MAIN Type="Object" Subtype="Thrown" Name="item_rock_thrown" />
  <GRAPHICS ModelFile="item_rock.dae" CastShadows="false" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Metal" Mass="0.5" />
  <GAME InteractMode="Grab" MaxInteractDist="2" />
</Entity>
"""


def crowbar_hud():
    attacks = "".join(ATTACK.format(start=start, end=end, spin=spin) for start, end, spin in SWINGS)
    return ("<HudModel>\n" + MAIN.format(kind="weaponmelee", name="Crowbar", model="crowbar") +
            '  <MELEE DrawDebug="false" />\n' + attacks + "</HudModel>\n")


def rock_hud():
    return "<HudModel>\n" + MAIN.format(kind="throw", name="Rock", model="rock") + THROW + "</HudModel>\n"


def main(data_dir):
    entities = os.path.join(data_dir, "entities")
    os.makedirs(entities, exist_ok=True)
    write_text(os.path.join(entities, "hud_object_crowbar.hud"), crowbar_hud())
    write_text(os.path.join(entities, "hud_object_rock.hud"), rock_hud())
    write_text(os.path.join(entities, "item_rock_thrown.ent"), THROWN)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
