// The lit material of keyword "diffusespecular" and its type.
#include "graphics/Material_DiffuseSpec.h"

namespace kes {

// Configures a lit material that uses the eye position for its highlight but reads neither a
// normal map nor a specular map. The constructor names the programs for iMaterial_BaseLight and
// sets the flags to fit; the type class matches the keyword and lets CreateLitMaterial build the
// material.
cMaterial_DiffuseSpec::cMaterial_DiffuseSpec(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                             cImageManager* apImageManager, cTextureManager* apTextureManager,
                                             cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                             eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_BaseLight("DiffuseSpec_Light_vp.cg", "DiffuseSpec_Light_fp.cg", asName, apLowLevelGraphics,
                          apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture, apRenderer3D) {
  // The vertex program is the one both bump-mapped specular materials use; the normal map flag and
  // the fragment program make the difference here.
  mbUsesEye = true;
  mbUsesNormalMap = false;
  mbUsesSpecularMap = false;
}

bool cMaterialType_DiffuseSpec::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "diffusespecular"; }

iMaterial* cMaterialType_DiffuseSpec::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                             cImageManager* apImageManager, cTextureManager* apTextureManager,
                                             cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                             eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // The kind must stay the one that stands for this class, since nothing else in the call
  // identifies it.
  return CreateLitMaterial(eLitMaterialKind_DiffuseSpec, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                           apRenderer, apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
