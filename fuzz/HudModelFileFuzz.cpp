// Feeds arbitrary bytes to the ".hud" file reader. Whatever it accepts reads the same twice and
// gives a kind inside the table; a refused text leaves the defaults alone. The melee and throw
// elements of an accepted file are read too: attacks only with MELEE, bounding cubes never
// negative in size, a refused THROW element leaves the data alone.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HudModelFile.h"
#include "HudModelWeaponFile.h"
#include "system/Log.h"

using fuzzsupport::Require;

namespace {
bool SamePose(const cHudModelPose& a, const cHudModelPose& b) {
  // Bitwise, so that two NaNs read from the same text count as the same.
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  cHudModelFileData first, second;
  TiXmlDocument firstDoc, secondDoc;
  TiXmlElement* pRoot = nullptr;
  if (!ReadHudModelFile(firstDoc, sText, "fuzz.hud", first, &pRoot)) {
    Require(
        pRoot == nullptr && first.msName.empty() && first.mfEquipTime == 0.3f && first.mType == ePlayerHandType_Normal,
        "a refused file changed the defaults");
    return 0;
  }
  Require(pRoot != nullptr && pRoot->FirstChildElement("MAIN") != nullptr, "accepted without MAIN");
  Require(first.mType >= ePlayerHandType_Normal && first.mType <= ePlayerHandType_Throw, "a kind outside the table");
  Require(ReadHudModelFile(secondDoc, sText, "fuzz.hud", second, &pRoot) && second.msName == first.msName &&
              second.msModelFile == first.msModelFile && second.mType == first.mType &&
              SamePose(second.mEquipPose, first.mEquipPose) && SamePose(second.mUnequipPose, first.mUnequipPose) &&
              second.msUnequipSound == first.msUnequipSound,
          "an accepted file reads differently twice");

  bool bDrawDebug = false;
  std::vector<cMeleeWeaponAttack> vAttacks;
  if (!ReadMeleeElements(pRoot, "fuzz.hud", bDrawDebug, vAttacks)) Require(vAttacks.empty(), "attacks without MELEE");
  for (cMeleeWeaponAttack& attack : vAttacks) {
    const kes::cVector3f vSize = attack.mBV.GetLocalMax() - attack.mBV.GetLocalMin();
    Require(!(vSize.x < 0 || vSize.y < 0 || vSize.z < 0), "a bounding cube of negative size");
  }
  cHudModelThrowData throwData;
  if (!ReadThrowElement(pRoot, "fuzz.hud", throwData))
    Require(throwData.mfChargeTime == 0 && throwData.msThrowEntity.empty(), "a refused THROW changed the data");
  return 0;
}
