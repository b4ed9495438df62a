// The surface file's reader.
#include "physics/SurfaceFile.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

namespace kes {

namespace {

// Turns the Material elements of an XML surface file into a vector of entries, in document order.
// ReadSurfaceFile drives the work: it fills a fresh entry for each named material, hands the roll
// axis text to ReadRollAxis, the two combine modes to SurfaceCombMode and each Impact or Hit child
// to ReadEffect. Numbers are read with the member's constructed value as the default, so the
// defaults live in the entry types and not here. Text attributes that are missing become empty
// strings.
int ReadRollAxis(const char* apText) {
  if (apText == nullptr) return 0;
  tStringVec vWords;
  cString::GetStringVec(apText, vWords);
  int lFlags = 0;
  // Each word sets one bit and the bits are or-ed together, so order and repeats do not matter: "Z
  // x x" gives 4 | 1 = 5. A word that names no axis adds nothing.
  for (const tString& sWord : vWords) {
    tString sAxis = cString::ToLowerCase(sWord);
    if (sAxis == "x")
      lFlags |= 1;
    else if (sAxis == "y")
      lFlags |= 2;
    else if (sAxis == "z")
      lFlags |= 4;
  }
  return lFlags;
}

cSurfaceFileEffect ReadEffect(TiXmlElement* apElem, const tString& asOf) {
  cSurfaceFileEffect effect;
  effect.mfMinSpeed = XmlFloat(apElem, "MinSpeed", effect.mfMinSpeed, asOf);
  effect.msSoundName = cString::ToString(apElem->Attribute("SoundName"), "");
  effect.msPSName = cString::ToString(apElem->Attribute("PSName"), "");
  effect.mlPSPrio = XmlInt(apElem, "PSPrio", effect.mlPSPrio, asOf);
  return effect;
}

}  // namespace

// The mode word is matched without regard to case. A missing attribute and an unknown word both
// give the average mode, and neither is reported here.
ePhysicsMaterialCombMode SurfaceCombMode(const char* apMode) {
  if (apMode == nullptr) return ePhysicsMaterialCombMode_Average;
  tString sMode = cString::ToLowerCase(apMode);
  if (sMode == "average") return ePhysicsMaterialCombMode_Average;
  if (sMode == "min") return ePhysicsMaterialCombMode_Min;
  if (sMode == "multiply") return ePhysicsMaterialCombMode_Multiply;
  if (sMode == "max") return ePhysicsMaterialCombMode_Max;
  return ePhysicsMaterialCombMode_Average;
}

std::vector<cSurfaceFileEntry> ReadSurfaceFile(TiXmlElement* apRoot, const tString& asFile) {
  std::vector<cSurfaceFileEntry> vEntries;
  // A null root gives the same empty vector as a root without Material elements, so a caller
  // cannot tell the two apart by the result.
  if (apRoot == nullptr) return vEntries;
  // The scope object lives until the function returns, so it spans every attribute read in the
  // loop.
  cReadingFileScope reading(asFile);
  for (TiXmlElement* pMat = apRoot->FirstChildElement("Material"); pMat; pMat = pMat->NextSiblingElement("Material")) {
    cSurfaceFileEntry entry;
    entry.msName = cString::ToString(pMat->Attribute("Name"), "");
    // A material without a name is dropped before its other attributes are read. Names are not
    // compared with earlier ones, so two materials of the same name both end up in the vector.
    if (entry.msName.empty()) continue;
    // A refused number's warning names the surface as well as the attribute.
    const tString sOf = " of '" + entry.msName + "'";

    entry.mfElasticity = XmlFloat(pMat, "Elasticity", entry.mfElasticity, sOf);
    entry.mfKineticFriction = XmlFloat(pMat, "KineticFriction", entry.mfKineticFriction, sOf);
    entry.mfStaticFriction = XmlFloat(pMat, "StaticFriction", entry.mfStaticFriction, sOf);
    entry.mlPriority = XmlInt(pMat, "Priority", entry.mlPriority, sOf);
    entry.mElasticityCombMode = SurfaceCombMode(pMat->Attribute("ElasticityMode"));
    entry.mFrictionCombMode = SurfaceCombMode(pMat->Attribute("FrictionMode"));
    entry.msStepType = cString::ToString(pMat->Attribute("StepType"), "");

    entry.mfMinScrapeSpeed = XmlFloat(pMat, "MinScrapeSpeed", entry.mfMinScrapeSpeed, sOf);
    entry.mfMinScrapeFreq = XmlFloat(pMat, "MinScrapeFreq", entry.mfMinScrapeFreq, sOf);
    entry.mfMinScrapeFreqSpeed = XmlFloat(pMat, "MinScrapeFreqSpeed", entry.mfMinScrapeFreqSpeed, sOf);
    entry.mfMiddleScrapeSpeed = XmlFloat(pMat, "MiddleScrapeSpeed", entry.mfMiddleScrapeSpeed, sOf);
    entry.mfMaxScrapeFreqSpeed = XmlFloat(pMat, "MaxScrapeFreqSpeed", entry.mfMaxScrapeFreqSpeed, sOf);
    entry.mfMaxScrapeFreq = XmlFloat(pMat, "MaxScrapeFreq", entry.mfMaxScrapeFreq, sOf);
    entry.mlMinScrapeContacts = XmlInt(pMat, "MinScrapeContacts", entry.mlMinScrapeContacts, sOf);
    entry.msScrapeSoundName = cString::ToString(pMat->Attribute("ScrapeSoundName"), "");

    entry.mfMinRollSpeed = XmlFloat(pMat, "MinRollSpeed", entry.mfMinRollSpeed, sOf);
    entry.mfMinRollFreq = XmlFloat(pMat, "MinRollFreq", entry.mfMinRollFreq, sOf);
    entry.mfMinRollVolume = XmlFloat(pMat, "MinRollVolume", entry.mfMinRollVolume, sOf);
    entry.mfMinRollFreqSpeed = XmlFloat(pMat, "MinRollFreqSpeed", entry.mfMinRollFreqSpeed, sOf);
    entry.mfMiddleRollSpeed = XmlFloat(pMat, "MiddleRollSpeed", entry.mfMiddleRollSpeed, sOf);
    entry.mfMaxRollFreqSpeed = XmlFloat(pMat, "MaxRollFreqSpeed", entry.mfMaxRollFreqSpeed, sOf);
    entry.mfMaxRollFreq = XmlFloat(pMat, "MaxRollFreq", entry.mfMaxRollFreq, sOf);
    entry.mfMaxRollVolume = XmlFloat(pMat, "MaxRollVolume", entry.mfMaxRollVolume, sOf);
    entry.msRollSoundName = cString::ToString(pMat->Attribute("RollSoundName"), "");
    entry.mlRollAxisFlags = ReadRollAxis(pMat->Attribute("RollAxis"));

    // Impact and Hit children share one reader and keep their document order; a material may have
    // none of either. The text passed along names the material, not which of its effects is being
    // read.
    for (TiXmlElement* pImpact = pMat->FirstChildElement("Impact"); pImpact;
         pImpact = pImpact->NextSiblingElement("Impact")) {
      entry.mvImpacts.push_back(ReadEffect(pImpact, sOf));
    }
    for (TiXmlElement* pHit = pMat->FirstChildElement("Hit"); pHit; pHit = pHit->NextSiblingElement("Hit")) {
      entry.mvHits.push_back(ReadEffect(pHit, sOf));
    }
    vEntries.push_back(std::move(entry));
  }
  return vEntries;
}

}  // namespace kes
