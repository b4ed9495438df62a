#pragma once
// Reading the elements of a ".hud" file that the melee weapon (MELEE and its ATTACKs) and the
// throwable item (THROW) add to the common MAIN element.

#include <vector>

#include "HudModel.h"
#include "math/BoundingVolume.h"

namespace kes {
class iCollideShape;
}

/// One ATTACK element of the weapon's ".hud" file.
struct cMeleeWeaponAttack {
  cHudModelPose mStartPose;
  cHudModelPose mEndPose;
  float mfAttackLength = 0;  // seconds
  float mfChargeLength = 0;  // seconds
  float mfTimeOfAttack = 0;  // swing progress of the hit test
  float mfMaxImpulse = 0;
  float mfMinImpulse = 0;
  float mfMinMass = 0;
  float mfMaxMass = 0;
  float mfMinDamage = 0;
  float mfMaxDamage = 0;
  kes::cVector3f mvSpinMul = kes::cVector3f(0, 0, 0);
  float mfDamageRange = 0;
  kes::cVector3f mvDamageSize = kes::cVector3f(0, 0, 0);
  float mfAttackRange = 0;
  float mfAttackSpeed = 0;
  int mlAttackStrength = 0;
  kes::tString msHitPS;
  int mlHitPSPrio = 0;
  kes::tString msSwingSound;
  kes::tString msChargeSound;
  kes::tString msHitSound;

  /// The hit box; null while the weapon is out of the world.
  kes::iCollideShape* mpCollider = nullptr;
  /// A cube that holds the hit box however it is turned.
  kes::cBoundingVolume mBV;
};

/// The THROW element of a throwable item's ".hud" file.
struct cHudModelThrowData {
  cHudModelPose mChargePose;
  float mfChargeTime = 0;  // seconds to full charge
  float mfMinImpulse = 0;
  float mfMaxImpulse = 0;
  /// In units of the equip time: the model waits this long at its unequip pose after a throw.
  float mfReloadTime = 0;
  kes::cVector3f mvTorque = kes::cVector3f(0, 0, 0);
  kes::tString msThrowEntity;
  kes::tString msChargeSound;
  kes::tString msThrowSound;
};

/// MELEE's DrawDebug into abDrawDebug and every ATTACK of apRoot, in order, appended to
/// avAttacks. False with an error naming asFile when there is no MELEE element (nothing read);
/// a warning naming the file when there is no ATTACK.
bool ReadMeleeElements(TiXmlElement* apRoot, const kes::tString& asFile, bool& abDrawDebug,
                       std::vector<cMeleeWeaponAttack>& avAttacks);
/// The THROW element of apRoot into aData; false with an error naming asFile when there is none
/// (aData untouched).
bool ReadThrowElement(TiXmlElement* apRoot, const kes::tString& asFile, cHudModelThrowData& aData);
