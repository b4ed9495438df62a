// The alpha-blended unlit material.
#include "graphics/Material_Alpha.h"

namespace kes {

// Defines an unlit material that blends by alpha, and the type that creates it. The behaviour lies
// in iMaterial_FogTrans; the constructor picks the same fog program as the additive material but
// alpha blending, and passes true for the flag that is false there. The type claims the name
// "alpha" and builds the material.
cMaterial_Alpha::cMaterial_Alpha(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                 cImageManager* apImageManager, cTextureManager* apTextureManager,
                                 cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                 eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_FogTrans(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                         aPicture, apRenderer3D, "Fog_Trans_Alpha_fp.cg", eMaterialBlendMode_Alpha, true, nullptr) {}

// The comparison ignores case because the name is lowered first; "Alpha" matches, "alpha2" does
// not.
bool cMaterialType_Alpha::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "alpha"; }

iMaterial* cMaterialType_Alpha::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                       cImageManager* apImageManager, cTextureManager* apTextureManager,
                                       cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_Alpha(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                             aPicture, apRenderer3D);
}

}  // namespace kes
