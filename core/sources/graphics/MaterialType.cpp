// The lit types' choice of class by the card's capabilities and the shader quality.
#include "graphics/MaterialType.h"

#include "graphics/LowLevelGraphics.h"

namespace kes {

namespace {

// The colour-specular program reads seven textures at once.
const int kColorSpecImageUnits = 7;
// The first fallback combines three textures per pass.
const int kFallback01ImageUnits = 3;

// Only the colour-specular kind depends on the image units: with 7 it gets its own class, with 6
// it drops to plain Bump. An unknown kind becomes Flat.
eLitMaterialClass FullClass(eLitMaterialKind aKind, int alImageUnits) {
  switch (aKind) {
    case eLitMaterialKind_Diffuse:
      return eLitMaterialClass_Diffuse;
    case eLitMaterialKind_Bump:
      return eLitMaterialClass_Bump;
    case eLitMaterialKind_DiffuseSpec:
      return eLitMaterialClass_DiffuseSpec;
    case eLitMaterialKind_BumpSpec:
      return eLitMaterialClass_BumpSpec;
    case eLitMaterialKind_BumpColorSpec:
      return alImageUnits >= kColorSpecImageUnits ? eLitMaterialClass_BumpColorSpec : eLitMaterialClass_Bump;
    default:
      return eLitMaterialClass_Flat;
  }
}

bool UsesNormalMap(eLitMaterialKind aKind) {
  return aKind == eLitMaterialKind_Bump || aKind == eLitMaterialKind_BumpSpec ||
         aKind == eLitMaterialKind_BumpColorSpec;
}

}  // namespace

// Tries the classes from the most to the least demanding, and both the card and the quality must
// allow one. With fragment programs and 8 image units, quality 3 gives the full class, quality 2 a
// first fallback, quality 1 the second fallback if vertex programs exist, and quality 0 Flat. The
// back end must not be null.
eLitMaterialClass ChooseLitMaterialClass(eLitMaterialKind aKind, iLowLevelGraphics* apLowLevelGraphics) {
  const bool bFragmentPrograms = apLowLevelGraphics->GetCaps(eGraphicCaps_FragmentProgram) != 0;
  const int lImageUnits = apLowLevelGraphics->GetCaps(eGraphicCaps_MaxTextureImageUnits);
  const bool bVertexPrograms = apLowLevelGraphics->GetCaps(eGraphicCaps_VertexProgram) != 0;
  const int lQuality = iMaterial::mQuality;

  if (bFragmentPrograms && lQuality > 2) return FullClass(aKind, lImageUnits);
  // Quality 3 also arrives here when the card has no fragment programs, hence the test for 2 or
  // more.
  if (lImageUnits >= kFallback01ImageUnits && lQuality >= 2) {
    return UsesNormalMap(aKind) ? eLitMaterialClass_Fallback01_Bump : eLitMaterialClass_Fallback01_Diffuse;
  }
  if (bVertexPrograms && lQuality > 0) return eLitMaterialClass_Fallback02_Diffuse;
  return eLitMaterialClass_Flat;
}

tTextureTypeList LitTextureTypes(bool abNormalMap, bool abSpecularMap) {
  tTextureTypeList lstTypes;
  lstTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  if (abNormalMap) lstTypes.push_back(cTextureType("_bump", eMaterialTexture_NMap));
  if (abSpecularMap) lstTypes.push_back(cTextureType("_spec", eMaterialTexture_Specular));
  lstTypes.push_back(cTextureType("_illum", eMaterialTexture_Illumination));
  return lstTypes;
}

tTextureTypeList FlatTextureTypes() {
  tTextureTypeList lstTypes;
  lstTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  lstTypes.push_back(cTextureType("", eMaterialTexture_Illumination));
  return lstTypes;
}

// Asks the same chooser as CreateLitMaterial, so the list fits the class that gets built. Both
// read the quality at the time of the call, so a change of mQuality between them can make the two
// disagree.
tTextureTypeList LitMaterialTextureTypes(eLitMaterialKind aKind, iLowLevelGraphics* apLowLevelGraphics) {
  const eLitMaterialClass lClass = ChooseLitMaterialClass(aKind, apLowLevelGraphics);
  if (lClass == eLitMaterialClass_Flat) return FlatTextureTypes();
  // Of the fallbacks only Fallback01_Bump takes a normal map; a bump kind that falls further loses
  // that entry.
  const bool bNormalMap = lClass == eLitMaterialClass_Bump || lClass == eLitMaterialClass_BumpSpec ||
                          lClass == eLitMaterialClass_BumpColorSpec || lClass == eLitMaterialClass_Fallback01_Bump;
  // A specular map is listed for the colour-specular class alone; BumpSpec gets none.
  return LitTextureTypes(bNormalMap, lClass == eLitMaterialClass_BumpColorSpec);
}

}  // namespace kes
