// The lit material of keyword "bump" and its type.
#include "graphics/Material_Bump.h"

namespace kes {

// Sets up per-light shading that reads a normal map but uses neither the eye position nor a
// specular map. The constructor passes a vertex and a fragment program name to iMaterial_BaseLight
// and then sets three flags; no drawing code sits here. A name accepted by IsCorrect is meant for
// Create, which asks CreateLitMaterial for the matching kind.
cMaterial_Bump::cMaterial_Bump(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                               cImageManager* apImageManager, cTextureManager* apTextureManager,
                               cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                               cRenderer3D* apRenderer3D)
    : iMaterial_BaseLight("Diffuse_Light_vp.cg", "Bump_Light_fp.cg", asName, apLowLevelGraphics, apImageManager,
                          apTextureManager, apRenderer, apProgramManager, aPicture, apRenderer3D) {
  // These are assigned after the base constructor has run, so that constructor cannot depend on
  // them.
  mbUsesEye = false;
  mbUsesNormalMap = true;
  mbUsesSpecularMap = false;
}

bool cMaterialType_Bump::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "bump"; }

iMaterial* cMaterialType_Bump::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                      cImageManager* apImageManager, cTextureManager* apTextureManager,
                                      cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                      eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return CreateLitMaterial(eLitMaterialKind_Bump, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                           apRenderer, apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
