// Reading a sound entity file.
#include "sound/SoundEntityData.h"

#include <tinyxml.h>

#include <cstdlib>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// A number from the file limited to alMin..alMax; text that is not a finite number gives
// afDefault, so that a hand-edited file cannot send NaN or infinite distances to the handler.
static float ReadClamped(TiXmlElement* apElem, const char* asAttr, float afDefault, float afMin, float afMax) {
  const float fValue = XmlFloat(apElem, asAttr, afDefault);
  return fValue < afMin ? afMin : (fValue > afMax ? afMax : fValue);
}

static constexpr float kMaxFloat = 1e30f;
static constexpr long kMaxPriorityBase = 1000;

cSoundEntityData::cSoundEntityData(const tString& asName) : iResourceBase(asName, 0) {}

bool cSoundEntityData::CreateFromFile(const tString& asFile) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asFile, sReason)) {
    Error("Couldn't load '%s'!\n", asFile.c_str());
    return false;
  }
  cReadingFileScope reading(asFile);
  // A document without a root element has no MAIN element either.
  TiXmlElement* pRoot = xmlDoc.RootElement();
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  if (pMain == nullptr) {
    Error("Couldn't find MAIN element in '%s'!\n", asFile.c_str());
    return false;
  }
  msMainSound = cString::ToString(pMain->Attribute("MainSound"), "");
  msStartSound = cString::ToString(pMain->Attribute("StartSound"), "");
  msStopSound = cString::ToString(pMain->Attribute("StopSound"), "");

  TiXmlElement* pProps = pRoot->FirstChildElement("PROPERTIES");
  if (pProps == nullptr) {
    Error("Couldn't find PROPERTIES element in '%s'!\n", asFile.c_str());
    return false;
  }
  mbUse3D = cString::ToBool(pProps->Attribute("Use3D"), true);
  mbLoop = cString::ToBool(pProps->Attribute("Loop"), true);
  mbStream = cString::ToBool(pProps->Attribute("Stream"), true);
  mbBlockable = cString::ToBool(pProps->Attribute("Blockable"), false);
  mfBlockVolumeMul = ReadClamped(pProps, "BlockVolumeMul", 0.6f, 0, 1);
  mfVolume = ReadClamped(pProps, "Volume", 1, 0, 1);
  mfMaxDistance = ReadClamped(pProps, "MaxDistance", 1, 0, kMaxFloat);
  mfMinDistance = ReadClamped(pProps, "MinDistance", 1, 0, kMaxFloat);
  mbFadeStart = cString::ToBool(pProps->Attribute("FadeStart"), true);
  mbFadeStop = cString::ToBool(pProps->Attribute("FadeStop"), true);
  mfRandom = ReadClamped(pProps, "Random", 1, 0, 1);
  mfInterval = ReadClamped(pProps, "Interval", 0, 0, kMaxFloat);
  // Any priority base above the top voice priority acts as the top; limiting it keeps the sums
  // the handler forms far from overflow.
  const char* sPrio = pProps->Attribute("Priority");
  const long lPrio = sPrio ? std::strtol(sPrio, nullptr, 10) : 0;
  mlPriority = static_cast<int>(lPrio < -kMaxPriorityBase ? -kMaxPriorityBase
                                                          : (lPrio > kMaxPriorityBase ? kMaxPriorityBase : lPrio));
  return true;
}

}  // namespace kes
