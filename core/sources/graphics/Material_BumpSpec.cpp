// The lit material of keyword "bumpspecular" and its type.
#include "graphics/Material_BumpSpec.h"

namespace kes {

// Configures a lit material that uses the eye position and a normal map but no separate specular
// map. Its constructor gives iMaterial_BaseLight the program names, then sets the flags that
// describe those inputs. The type class recognises the keyword and has CreateLitMaterial build the
// material.
cMaterial_BumpSpec::cMaterial_BumpSpec(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                       cImageManager* apImageManager, cTextureManager* apTextureManager,
                                       cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_BaseLight("DiffuseSpec_Light_vp.cg", "BumpSpec_Light_fp.cg", asName, apLowLevelGraphics, apImageManager,
                          apTextureManager, apRenderer, apProgramManager, aPicture, apRenderer3D) {
  mbUsesEye = true;
  mbUsesNormalMap = true;
  // This flag and the fragment program are what set this material apart from "bumpcolorspecular",
  // whose vertex program and other two flags are the same.
  mbUsesSpecularMap = false;
}

// The whole name must match after lower-casing: "BumpSpecular" is accepted, "bump" is not.
bool cMaterialType_BumpSpec::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "bumpspecular"; }

iMaterial* cMaterialType_BumpSpec::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                          cImageManager* apImageManager, cTextureManager* apTextureManager,
                                          cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                          eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return CreateLitMaterial(eLitMaterialKind_BumpSpec, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                           apRenderer, apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
