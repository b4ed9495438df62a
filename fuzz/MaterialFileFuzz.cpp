// Feeds arbitrary bytes to the material file reader, through the same XML reading as a file
// from disk. Whatever is read reads the same again, and the same read quietly as read with
// warnings; the keywords always give one of their values; a unit is only read where the file
// has its units.

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "resources/MaterialFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;
using fuzzsupport::SameFloat;

bool SameUnit(const kes::cMaterialFileUnit& a, const kes::cMaterialFileUnit& b) {
  return a.mbPresent == b.mbPresent && a.msFile == b.msFile && a.mTarget == b.mTarget && a.mbMipMaps == b.mbMipMaps &&
         a.mbCompress == b.mbCompress && a.mWrap == b.mWrap && a.mAnimMode == b.mAnimMode &&
         SameFloat(a.mfFrameTime, b.mfFrameTime);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  if (!fuzzsupport::ParseInputXml(apData, alSize, doc)) return 0;

  kes::cMaterialFile first, second;
  kes::ReadMaterialFile(doc.RootElement(), "fuzz.mat", true, first);
  kes::ReadMaterialFile(doc.RootElement(), "fuzz.mat", false, second);
  Require(first.mbHasMain == second.mbHasMain && first.mbHasType == second.mbHasType && first.msType == second.msType &&
              first.mbUseAlpha == second.mbUseAlpha && first.mbDepthTest == second.mbDepthTest &&
              SameFloat(first.mfValue, second.mfValue) && first.msPhysicsMaterial == second.msPhysicsMaterial &&
              first.mbHasUnits == second.mbHasUnits,
          "the file reads differently quietly");
  Require(first.mbHasMain || (!first.mbHasType && first.msPhysicsMaterial == "Default"),
          "Main's attributes read without Main");
  Require(std::isfinite(first.mfValue), "a Value that is not finite was kept");
  for (int i = 0; i < kes::eMaterialTexture_LastEnum; ++i) {
    const kes::cMaterialFileUnit& unit = first.mvUnits[i];
    Require(SameUnit(unit, second.mvUnits[i]), "a unit reads differently quietly");
    Require(!unit.mbPresent || first.mbHasUnits, "a unit read without TextureUnits");
    Require(unit.mTarget == kes::eTextureTarget_1D || unit.mTarget == kes::eTextureTarget_2D ||
                unit.mTarget == kes::eTextureTarget_3D || unit.mTarget == kes::eTextureTarget_CubeMap,
            "a target outside the keywords");
    Require(unit.mWrap == kes::eTextureWrap_Repeat || unit.mWrap == kes::eTextureWrap_Clamp ||
                unit.mWrap == kes::eTextureWrap_ClampToEdge,
            "a wrap outside the keywords");
    Require(unit.mAnimMode >= kes::eTextureAnimMode_None && unit.mAnimMode < kes::eTextureAnimMode_LastEnum,
            "an animation mode outside the keywords");
    Require(std::isfinite(unit.mfFrameTime), "an AnimFrameTime that is not finite was kept");
  }
  return 0;
}
