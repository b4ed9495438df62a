// The lit material of keyword "bumpcolorspecular" and its type.
#include "graphics/Material_BumpColorSpec.h"

namespace kes {

// Configures the lit material that turns on all three inputs: eye position, normal map and
// specular map. The constructor picks the program pair through iMaterial_BaseLight and sets the
// flags, while the type class matches the keyword and creates the material through
// CreateLitMaterial. Program names and flags belong together, so change them as one.
cMaterial_BumpColorSpec::cMaterial_BumpColorSpec(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                 cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                 cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                 eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_BaseLight("DiffuseSpec_Light_vp.cg", "BumpColorSpec_Light_fp.cg", asName, apLowLevelGraphics,
                          apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture, apRenderer3D) {
  // The eye flag goes with DiffuseSpec_Light_vp.cg, a vertex program shared with the
  // "bumpspecular" and "diffusespecular" materials, so a change to its inputs touches all three.
  mbUsesEye = true;
  mbUsesNormalMap = true;
  mbUsesSpecularMap = true;
}

bool cMaterialType_BumpColorSpec::IsCorrect(tString asName) {
  return cString::ToLowerCase(asName) == "bumpcolorspecular";
}

iMaterial* cMaterialType_BumpColorSpec::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                               cImageManager* apImageManager, cTextureManager* apTextureManager,
                                               cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                               eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // The kind value alone selects the material here; another enumerator would still compile.
  return CreateLitMaterial(eLitMaterialKind_BumpColorSpec, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                           apRenderer, apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
