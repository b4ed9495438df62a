// Reading a sound environment file.
#include "impl/OpenALSoundEnvironment.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

namespace kes {

bool cOpenALSoundEnvironment::CreateFromFile(const tString& asFile) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asFile, sReason)) return false;
  cReadingFileScope reading(asFile);
  TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr || tString(pRoot->Value()) != "SoundEnvironment") return false;

  TiXmlElement* pMain = pRoot->FirstChildElement("Main");
  const tString sType = pMain ? cString::ToString(pMain->Attribute("Type"), "") : "";
  TiXmlElement* pParams = pRoot->FirstChildElement("Parameters");
  if (pParams == nullptr || sType != "OpenAL") return false;
  msName = cString::ToString(pMain->Attribute("Name"), "");

  const cVector3f vZero(0, 0, 0);
  mfDensity = cString::ToFloat(pParams->Attribute("Density"), 0);
  mfDiffusion = cString::ToFloat(pParams->Attribute("Diffusion"), 0);
  mfGain = cString::ToFloat(pParams->Attribute("Gain"), 0);
  mfGainHF = cString::ToFloat(pParams->Attribute("GainHF"), 0);
  mfGainLF = cString::ToFloat(pParams->Attribute("GainLF"), 0);
  mfDecayTime = cString::ToFloat(pParams->Attribute("DecayTime"), 0);
  mfDecayHFRatio = cString::ToFloat(pParams->Attribute("DecayHFRatio"), 0);
  mfDecayLFRatio = cString::ToFloat(pParams->Attribute("DecayLFRatio"), 0);
  mfReflectionsGain = cString::ToFloat(pParams->Attribute("ReflectionsGain"), 0);
  mfReflectionsDelay = cString::ToFloat(pParams->Attribute("ReflectionsDelay"), 0);
  mvReflectionsPan = cString::ToVector3f(pParams->Attribute("ReflectionsPan"), vZero);
  mfLateReverbGain = cString::ToFloat(pParams->Attribute("LateReverbGain"), 0);
  mfLateReverbDelay = cString::ToFloat(pParams->Attribute("LateReverbDelay"), 0);
  mvLateReverbPan = cString::ToVector3f(pParams->Attribute("LateReverbPan"), vZero);
  mfEchoTime = cString::ToFloat(pParams->Attribute("EchoTime"), 0);
  mfEchoDepth = cString::ToFloat(pParams->Attribute("EchoDepth"), 0);
  mfModulationTime = cString::ToFloat(pParams->Attribute("ModulationTime"), 0);
  mfModulationDepth = cString::ToFloat(pParams->Attribute("ModulationDepth"), 0);
  mfAirAbsorptionGainHF = cString::ToFloat(pParams->Attribute("AirAbsorptionGainHF"), 0);
  mfHFReference = cString::ToFloat(pParams->Attribute("HFReference"), 0);
  mfLFReference = cString::ToFloat(pParams->Attribute("LFReference"), 0);
  mfRoomRolloffFactor = cString::ToFloat(pParams->Attribute("RoomRolloffFactor"), 0);
  mlDecayHFLimit = cString::ToInt(pParams->Attribute("DecayHFLimit"), 0);
  return true;
}

}  // namespace kes
