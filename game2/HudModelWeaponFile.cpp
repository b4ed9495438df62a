/*
 * Copies the weapon elements of a ".hud" file into the structs the melee and throw models work
 * with. A missing attribute becomes 0, a zero vector or an empty text and is not reported; a
 * missing MELEE or THROW element is an error, found before any output is written. The order of the
 * ATTACK elements matters, because the melee model picks an attack by its index.
 */
#include "HudModelWeaponFile.h"

#include <tinyxml.h>

#include <algorithm>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

// For a length, the 0 of a missing attribute means a movement that is over at its next step.
float Attr(TiXmlElement* apElem, const char* asName) { return kes::XmlFloat(apElem, asName, 0); }

kes::cVector3f Attr3(TiXmlElement* apElem, const char* asName) {
  return kes::cString::ToVector3f(apElem->Attribute(asName), kes::cVector3f(0, 0, 0));
}

// An empty sound name is valid: PlaySound ignores it.
kes::tString AttrText(TiXmlElement* apElem, const char* asName) {
  return kes::cString::ToString(apElem->Attribute(asName), "");
}

}  // namespace

// Attacks are appended and the vector isn't cleared, so reading twice into the same one would
// double them.
bool ReadMeleeElements(TiXmlElement* apRoot, const kes::tString& asFile, bool& abDrawDebug,
                       std::vector<cMeleeWeaponAttack>& avAttacks) {
  TiXmlElement* pMelee = apRoot->FirstChildElement("MELEE");
  if (pMelee == nullptr) {
    kes::Error("Couldn't load MELEE element from XML document '%s'\n", asFile.c_str());
    return false;
  }
  abDrawDebug = kes::cString::ToBool(pMelee->Attribute("DrawDebug"), false);

  // The ATTACK elements are children of the root, beside MELEE and not inside it.
  for (TiXmlElement* pElem = apRoot->FirstChildElement("ATTACK"); pElem; pElem = pElem->NextSiblingElement("ATTACK")) {
    cMeleeWeaponAttack attack;
    attack.mStartPose = GetPoseFromElem("StartPose", pElem);
    attack.mEndPose = GetPoseFromElem("EndPose", pElem);
    attack.mfAttackLength = Attr(pElem, "AttackLength");
    attack.mfChargeLength = Attr(pElem, "ChargeLength");
    // A fraction of the swing, not seconds: 0.5 with an AttackLength of 0.4 strikes 0.2 seconds
    // into the swing.
    attack.mfTimeOfAttack = Attr(pElem, "TimeOfAttack");
    attack.mfMaxImpulse = Attr(pElem, "MaxImpulse");
    attack.mfMinImpulse = Attr(pElem, "MinImpulse");
    attack.mfMinMass = Attr(pElem, "MinMass");
    attack.mfMaxMass = Attr(pElem, "MaxMass");
    attack.mfMinDamage = Attr(pElem, "MinDamage");
    attack.mfMaxDamage = Attr(pElem, "MaxDamage");
    attack.msSwingSound = AttrText(pElem, "SwingSound");
    attack.msChargeSound = AttrText(pElem, "ChargeSound");
    attack.msHitSound = AttrText(pElem, "HitSound");
    attack.mvSpinMul = Attr3(pElem, "SpinMul");
    attack.mfDamageRange = Attr(pElem, "DamageRange");
    // Full side lengths; the debug drawing halves them to get the corners.
    attack.mvDamageSize = Attr3(pElem, "DamageSize");
    attack.mfAttackRange = Attr(pElem, "AttackRange");
    attack.mfAttackSpeed = Attr(pElem, "AttackSpeed");
    attack.mlAttackStrength = kes::XmlInt(pElem, "AttackStrength", 0);
    attack.msHitPS = AttrText(pElem, "HitPS");
    attack.mlHitPSPrio = kes::XmlInt(pElem, "HitPSPrio", 0);

    // The longest side sets the cube: a size of (0.2, 0.2, 1) gives sides of about 1.414. Attack
    // uses the cube as a coarse filter before the exact shape test.
    const kes::cVector3f& vSize = attack.mvDamageSize;
    // Never a negative cube, whatever the file says.
    const float fSide = std::max(0.0f, std::max(vSize.x, std::max(vSize.y, vSize.z))) * 1.41421f;
    // Only the size is known here; Attack places a copy of the volume in front of the camera.
    attack.mBV.SetSize(kes::cVector3f(fSide, fSide, fSide));
    avAttacks.push_back(attack);
  }
  // Not an error: OnMouseMove checks the chosen index against the list and starts nothing when it
  // is empty.
  if (avAttacks.empty()) kes::Warning("Melee weapon in '%s' has no ATTACK\n", asFile.c_str());
  return true;
}

bool ReadThrowElement(TiXmlElement* apRoot, const kes::tString& asFile, cHudModelThrowData& aData) {
  TiXmlElement* pThrow = apRoot->FirstChildElement("THROW");
  if (pThrow == nullptr) {
    kes::Error("Couldn't load THROW element from XML document '%s'\n", asFile.c_str());
    return false;
  }
  aData.mChargePose = GetPoseFromElem("ChargePose", pThrow);
  // Left at 0, the throw is fully charged at the first update with the button down.
  aData.mfChargeTime = kes::XmlFloat(pThrow, "ChargeTime", 0);
  // ImpulseAtCharge blends the two impulses linearly: 2 and 10 give 6 at half charge.
  aData.mfMinImpulse = kes::XmlFloat(pThrow, "MinImpulse", 0);
  aData.mfMaxImpulse = kes::XmlFloat(pThrow, "MaxImpulse", 0);
  aData.mfReloadTime = kes::XmlFloat(pThrow, "ReloadTime", 0);
  aData.mvTorque = kes::cString::ToVector3f(pThrow->Attribute("Torque"), kes::cVector3f(0, 0, 0));
  aData.msThrowEntity = kes::cString::ToString(pThrow->Attribute("ThrowEntity"), "");
  aData.msChargeSound = kes::cString::ToString(pThrow->Attribute("ChargeSound"), "");
  aData.msThrowSound = kes::cString::ToString(pThrow->Attribute("ThrowSound"), "");
  return true;
}
