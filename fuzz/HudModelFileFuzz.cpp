// Feeds arbitrary bytes to the ".hud" file reader. Whatever it accepts reads the same twice and
// gives a kind inside the table; a refused text leaves the defaults alone.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "HudModelFile.h"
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
    Require(pRoot == nullptr && first.msName.empty() && first.mfEquipTime == 0.3f &&
                first.mType == ePlayerHandType_Normal,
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
  return 0;
}
