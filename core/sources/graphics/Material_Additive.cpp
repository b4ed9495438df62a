// The additive unlit material.
#include "graphics/Material_Additive.h"

namespace kes {

// Defines an unlit material that adds its colour to what is already drawn, and the type that
// creates it. The constructor only hands iMaterial_FogTrans its settings: the fog fragment program
// and the additive blend mode. The type claims the name "additive" and builds the material from
// the arguments it is given.
cMaterial_Additive::cMaterial_Additive(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                       cImageManager* apImageManager, cTextureManager* apTextureManager,
                                       cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_FogTrans(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                         aPicture, apRenderer3D, "Fog_Trans_Alpha_fp.cg", eMaterialBlendMode_Add, false, nullptr) {}

// The name is lowered before the comparison, so "Additive" and "ADDITIVE" match as well.
bool cMaterialType_Additive::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "additive"; }

iMaterial* cMaterialType_Additive::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                          cImageManager* apImageManager, cTextureManager* apTextureManager,
                                          cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                          eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // The material keeps its default id of -1 until cMaterialHandler sets one.
  return new cMaterial_Additive(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
