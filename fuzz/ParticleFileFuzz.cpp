// Feeds arbitrary bytes to the particle-file reader: every "ParticleEmitter" child of the root
// is read into emitter settings. Whatever the file holds, the counts and grid sizes that size
// memory must stay within their limits, and every read number must be finite.

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "graphics/ParticleEmitterSettings.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;

bool Finite(const kes::cVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  if (!fuzzsupport::ParseInputXml(apData, alSize, doc)) return 0;
  TiXmlElement* pRoot = doc.RootElement();
  if (pRoot == nullptr) return 0;

  for (TiXmlElement* pElem = pRoot->FirstChildElement("ParticleEmitter"); pElem != nullptr;
       pElem = pElem->NextSiblingElement("ParticleEmitter")) {
    kes::cParticleEmitterSettings s;
    s.LoadFromElement(pElem);
    Require(s.mlMaxParticleNum >= 0 && s.mlMaxParticleNum <= kes::kMaxParticleNum, "pool size out of range");
    Require(s.mvSubDiv.x >= 0 && s.mvSubDiv.x <= kes::kMaxSubDiv, "grid columns out of range");
    Require(s.mvSubDiv.y >= 0 && s.mvSubDiv.y <= kes::kMaxSubDiv, "grid rows out of range");
    Require(s.mlMaterialNum >= 0 && s.mlMaterialNum <= kes::kMaxMaterialNum, "material count out of range");
    Require(std::isfinite(s.mfParticlesPerSecond) && std::isfinite(s.mfAnimationLength) &&
                std::isfinite(s.mfWarmUpTime) && std::isfinite(s.mfMaxLifeSpan),
            "a float that is not finite");
    Require(Finite(s.mvPosOffset) && Finite(s.mvAngleOffset) && Finite(s.mvMaxStartVel), "a vector not finite");
    Require(s.mDrawType >= kes::ePEDrawType_Point && s.mDrawType <= kes::ePEDrawType_Axis, "unknown draw kind");

    const kes::tStringVec vNames = s.GetMaterialFileNames();
    Require(vNames.size() == static_cast<size_t>(s.mlMaterialNum < 2 ? 1 : s.mlMaterialNum),
            "wrong number of material frames");
  }
  return 0;
}
