// Reading a sound environment file.
#include "impl/OpenALSoundEnvironment.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

namespace kes {

// Fills a reverb description from an XML file whose root is SoundEnvironment, with a Main element
// giving type and name and a Parameters element giving the numbers. The structure and the type are
// checked before the first member is written, so a rejected file returns false and leaves the
// object's earlier values as they were. Once the checks pass, loading succeeds whatever attributes
// are present, with zero as the fallback for each number and vector.
bool cOpenALSoundEnvironment::CreateFromFile(const tString& asFile) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asFile, sReason)) return false;
  cReadingFileScope reading(asFile);
  TiXmlElement* pRoot = xmlDoc.RootElement();
  // The null test has to come first, because the name is read through the root pointer.
  if (pRoot == nullptr || tString(pRoot->Value()) != "SoundEnvironment") return false;

  TiXmlElement* pMain = pRoot->FirstChildElement("Main");
  const tString sType = pMain ? cString::ToString(pMain->Attribute("Type"), "") : "";
  TiXmlElement* pParams = pRoot->FirstChildElement("Parameters");
  // This also protects the name lookup below: without a Main element the type cannot be OpenAL, so
  // pMain is not null past this point.
  if (pParams == nullptr || sType != "OpenAL") return false;
  msName = cString::ToString(pMain->Attribute("Name"), "");

  const cVector3f vZero(0, 0, 0);
  mfDensity = XmlFloat(pParams, "Density", 0);
  mfDiffusion = XmlFloat(pParams, "Diffusion", 0);
  mfGain = XmlFloat(pParams, "Gain", 0);
  mfGainHF = XmlFloat(pParams, "GainHF", 0);
  mfGainLF = XmlFloat(pParams, "GainLF", 0);
  mfDecayTime = XmlFloat(pParams, "DecayTime", 0);
  mfDecayHFRatio = XmlFloat(pParams, "DecayHFRatio", 0);
  mfDecayLFRatio = XmlFloat(pParams, "DecayLFRatio", 0);
  mfReflectionsGain = XmlFloat(pParams, "ReflectionsGain", 0);
  mfReflectionsDelay = XmlFloat(pParams, "ReflectionsDelay", 0);
  mvReflectionsPan = cString::ToVector3f(pParams->Attribute("ReflectionsPan"), vZero);
  mfLateReverbGain = XmlFloat(pParams, "LateReverbGain", 0);
  mfLateReverbDelay = XmlFloat(pParams, "LateReverbDelay", 0);
  mvLateReverbPan = cString::ToVector3f(pParams->Attribute("LateReverbPan"), vZero);
  mfEchoTime = XmlFloat(pParams, "EchoTime", 0);
  mfEchoDepth = XmlFloat(pParams, "EchoDepth", 0);
  mfModulationTime = XmlFloat(pParams, "ModulationTime", 0);
  mfModulationDepth = XmlFloat(pParams, "ModulationDepth", 0);
  mfAirAbsorptionGainHF = XmlFloat(pParams, "AirAbsorptionGainHF", 0);
  mfHFReference = XmlFloat(pParams, "HFReference", 0);
  mfLFReference = XmlFloat(pParams, "LFReference", 0);
  mfRoomRolloffFactor = XmlFloat(pParams, "RoomRolloffFactor", 0);
  mlDecayHFLimit = XmlInt(pParams, "DecayHFLimit", 0);
  return true;
}

}  // namespace kes
