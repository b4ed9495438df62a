// Feeds arbitrary bytes to the surface file reader, through the same XML reading as a file from
// disk. Every named "Material" element gives one entry, in file order; whatever is read reads the
// same again; numbers that are kept are finite, combine modes and roll axes are in their ranges.

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "physics/SurfaceFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;
using fuzzsupport::SameFloat;

// Order counts: effects are compared index by index. Comparing the sizes first keeps b[i] within
// bounds.
bool SameEffects(const std::vector<kes::cSurfaceFileEffect>& a, const std::vector<kes::cSurfaceFileEffect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameFloat(a[i].mfMinSpeed, b[i].mfMinSpeed) || a[i].msSoundName != b[i].msSoundName ||
        a[i].msPSName != b[i].msPSName || a[i].mlPSPrio != b[i].mlPSPrio) {
      return false;
    }
  }
  return true;
}

// Gathers an entry's floats in a fixed order, so that one loop can check them all: 17 fields, then
// one minimum speed for each impact and each hit. Two impacts and one hit give 20 numbers. A float
// field left out here is not checked for being finite.
std::vector<float> Numbers(const kes::cSurfaceFileEntry& e) {
  std::vector<float> v = {e.mfElasticity,       e.mfKineticFriction,    e.mfStaticFriction,    e.mfMinScrapeSpeed,
                          e.mfMinScrapeFreq,    e.mfMinScrapeFreqSpeed, e.mfMiddleScrapeSpeed, e.mfMaxScrapeFreqSpeed,
                          e.mfMaxScrapeFreq,    e.mfMinRollSpeed,       e.mfMinRollFreq,       e.mfMinRollVolume,
                          e.mfMinRollFreqSpeed, e.mfMiddleRollSpeed,    e.mfMaxRollFreqSpeed,  e.mfMaxRollFreq,
                          e.mfMaxRollVolume};
  for (const kes::cSurfaceFileEffect& effect : e.mvImpacts) v.push_back(effect.mfMinSpeed);
  for (const kes::cSurfaceFileEffect& effect : e.mvHits) v.push_back(effect.mfMinSpeed);
  return v;
}

// The LastEnum value is one past the last valid mode, so it is refused itself.
bool ValidMode(kes::ePhysicsMaterialCombMode aMode) {
  return aMode >= kes::ePhysicsMaterialCombMode_Average && aMode < kes::ePhysicsMaterialCombMode_LastEnum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  if (!fuzzsupport::ParseInputXml(apData, alSize, doc)) return 0;

  // A document can parse and still have no root element. The reader must then take null and return
  // no entries, and returning here keeps the code below from using a null root.
  if (doc.RootElement() == nullptr) {
    Require(kes::ReadSurfaceFile(nullptr, "fuzz.cfg").empty(), "entries read from no root");
    return 0;
  }
  // Both reads use the same parsed tree, so a difference between them comes from the reader and
  // not from the input.
  const std::vector<kes::cSurfaceFileEntry> first = kes::ReadSurfaceFile(doc.RootElement(), "fuzz.cfg");
  const std::vector<kes::cSurfaceFileEntry> second = kes::ReadSurfaceFile(doc.RootElement(), "fuzz.cfg");

  size_t lNamed = 0;
  // Walks the elements independently of the reader to work out which entries it should have given.
  for (TiXmlElement* pMat = doc.RootElement()->FirstChildElement("Material"); pMat;
       pMat = pMat->NextSiblingElement("Material")) {
    const char* sName = pMat->Attribute("Name");
    // Unnamed elements do not advance lNamed, so it stays the index of the next expected entry.
    // Materials named "A", "" and "B" must give first[0] as A and first[1] as B.
    if (sName == nullptr || *sName == 0) continue;
    Require(lNamed < first.size() && first[lNamed].msName == sName, "a named Material was not read in file order");
    ++lNamed;
  }
  // The loop shows that no named element is missing; this shows that no extra entry was added.
  // Equal sizes also make second[i] valid below.
  Require(lNamed == first.size() && first.size() == second.size(), "an entry without a named Material");

  for (size_t i = 0; i < first.size(); ++i) {
    const kes::cSurfaceFileEntry& a = first[i];
    const kes::cSurfaceFileEntry& b = second[i];
    const std::vector<float> vA = Numbers(a), vB = Numbers(b);
    for (size_t n = 0; n < vA.size(); ++n) {
      Require(std::isfinite(vA[n]), "a number that is not finite was kept");
      Require(SameFloat(vA[n], vB[n]), "a number reads differently the second time");
    }
    // Only the first read is tested for ranges here; the comparison below holds the second to the
    // same values.
    Require(ValidMode(a.mElasticityCombMode) && ValidMode(a.mFrictionCombMode), "a combine mode out of range");
    // 7 is the three lowest bits together, so any combination of the three axes passes, as does 0
    // for none.
    Require(a.mlRollAxisFlags >= 0 && a.mlRollAxisFlags <= 7, "roll axis flags beyond x, y and z");
    Require(a.msName == b.msName && a.mlPriority == b.mlPriority && a.mlMinScrapeContacts == b.mlMinScrapeContacts &&
                a.mElasticityCombMode == b.mElasticityCombMode && a.mFrictionCombMode == b.mFrictionCombMode &&
                a.msStepType == b.msStepType && a.msScrapeSoundName == b.msScrapeSoundName &&
                a.msRollSoundName == b.msRollSoundName && a.mlRollAxisFlags == b.mlRollAxisFlags &&
                SameEffects(a.mvImpacts, b.mvImpacts) && SameEffects(a.mvHits, b.mvHits),
            "an entry reads differently the second time");
  }
  return 0;
}
