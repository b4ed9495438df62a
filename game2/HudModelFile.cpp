/*
 * Turns the text of a ".hud" file into the data common to the kinds of hud model. ReadHudModelFile
 * checks the document, the root and MAIN in turn, then copies MAIN's attributes with a default for
 * each. The root it hands out belongs to aDoc, so the caller must keep aDoc alive while the kind
 * reads its own elements.
 */
#include "HudModelFile.h"

#include <tinyxml.h>

#include "math/Math.h"
#include "system/Log.h"
#include "system/XmlFile.h"

cHudModelPose GetPoseFromElem(const kes::tString& asPrefix, TiXmlElement* apElem) {
  const kes::cVector3f vZero(0, 0, 0);
  cHudModelPose pose;
  pose.mvPos = kes::cString::ToVector3f(apElem->Attribute((asPrefix + "_Pos").c_str()), vZero);
  kes::cVector3f vRot = kes::cString::ToVector3f(apElem->Attribute((asPrefix + "_Rot").c_str()), vZero);
  // The file gives degrees and the pose keeps radians: 90 becomes about 1.571.
  pose.mvRot = kes::cVector3f(kes::cMath::ToRad(vRot.x), kes::cMath::ToRad(vRot.y), kes::cMath::ToRad(vRot.z));
  return pose;
}

ePlayerHandType HudModelTypeFromString(const char* asType) {
  // Lowered first because the comparisons use lower-case names: "WeaponMelee" matches as
  // "weaponmelee". A missing attribute counts as "normal".
  const kes::tString sType = kes::cString::ToLowerCase(kes::cString::ToString(asType, "normal"));
  if (sType == "weaponmelee") return ePlayerHandType_WeaponMelee;
  if (sType == "throw") return ePlayerHandType_Throw;
  return ePlayerHandType_Normal;
}

bool ReadHudModelFile(TiXmlDocument& aDoc, const kes::tString& asText, const kes::tString& asFile,
                      cHudModelFileData& aData, TiXmlElement** appRoot) {
  kes::cReadingFileScope reading(asFile);
  kes::tString sReason;
  if (!kes::ParseXmlText(aDoc, asText, sReason)) {
    kes::Error("Couldn't load XML document '%s'\n", asFile.c_str());
    return false;
  }
  TiXmlElement* pRoot = aDoc.FirstChildElement();
  if (pRoot == nullptr) {
    kes::Error("Couldn't load root from XML document '%s'\n", asFile.c_str());
    return false;
  }
  // Element names are matched with their case, and only the first MAIN directly below the root is
  // read.
  TiXmlElement* pMain = pRoot->FirstChildElement("MAIN");
  if (pMain == nullptr) {
    kes::Error("Couldn't load MAIN element from XML document '%s'\n", asFile.c_str());
    return false;
  }

  // The checks are all behind us here, so a call that returns false has changed neither aData nor
  // *appRoot.
  aData.mType = HudModelTypeFromString(pMain->Attribute("Type"));
  aData.msName = kes::cString::ToString(pMain->Attribute("Name"), "");
  aData.msModelFile = kes::cString::ToString(pMain->Attribute("ModelFile"), "");
  aData.mfEquipTime = kes::XmlFloat(pMain, "EquipTime", 0.3f);
  aData.mfUnequipTime = kes::XmlFloat(pMain, "UnequipTime", 0.3f);
  aData.mEquipPose = GetPoseFromElem("EquipPose", pMain);
  aData.mUnequipPose = GetPoseFromElem("UnequipPose", pMain);
  aData.msEquipSound = kes::cString::ToString(pMain->Attribute("EquipSound"), "");
  aData.msUnequipSound = kes::cString::ToString(pMain->Attribute("UnequipSound"), "");
  *appRoot = pRoot;
  return true;
}
