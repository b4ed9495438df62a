// The lit material of keyword "diffuse" and its type.
#include "graphics/Material_Diffuse.h"

namespace kes {

// Configures the plainest of the lit materials: no eye position, no normal map and no specular
// map. The constructor hands its program names to iMaterial_BaseLight and clears the three flags,
// and the type class links the keyword to CreateLitMaterial. The vertex program is the one "bump"
// uses too, so editing it affects both materials.
cMaterial_Diffuse::cMaterial_Diffuse(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                     cImageManager* apImageManager, cTextureManager* apTextureManager,
                                     cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_BaseLight("Diffuse_Light_vp.cg", "Diffuse_Light_fp.cg", asName, apLowLevelGraphics, apImageManager,
                          apTextureManager, apRenderer, apProgramManager, aPicture, apRenderer3D) {
  mbUsesEye = false;
  mbUsesNormalMap = false;
  mbUsesSpecularMap = false;
}

// Case is ignored but the full name has to match, so "Diffuse" passes and "diffusespecular" does
// not.
bool cMaterialType_Diffuse::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "diffuse"; }

iMaterial* cMaterialType_Diffuse::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                         cImageManager* apImageManager, cTextureManager* apTextureManager,
                                         cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                         eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return CreateLitMaterial(eLitMaterialKind_Diffuse, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                           apRenderer, apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
