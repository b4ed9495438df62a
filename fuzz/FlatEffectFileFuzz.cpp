// Feeds arbitrary bytes to the beam-file and billboard-file readers: the "MAIN" child of the
// root is read as both. Sizes and colours must come out finite and the type a known one.

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "graphics/FlatEffectFiles.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;

bool Finite(const kes::cColor& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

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
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  if (pMain == nullptr) return 0;

  kes::cBeamFileSettings beam;
  beam.LoadFromElement(pMain);
  Require(std::isfinite(beam.mvSize.x) && std::isfinite(beam.mvSize.y), "beam size not finite");
  Require(Finite(beam.mStartColor) && Finite(beam.mEndColor), "beam colour not finite");

  kes::cBillboardFileSettings billboard;
  billboard.LoadFromElement(pMain);
  Require(billboard.mType == 0 || billboard.mType == 1, "unknown billboard type");
  const kes::cVector3f& v = billboard.mvHaloSourceSize;
  Require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), "halo source size not finite");
  return 0;
}
