// The modulative unlit material.
#include "graphics/Material_Modulative.h"

#include "graphics/GLStateProgram.h"

namespace kes {

// Configures the common fogged transparent material to multiply the background by the surface
// colour. It passes its own fragment program, the shared gModulateFog state as the fallback, and
// false for the alpha ramp, so unit 1 gets the renderer's additive fog texture. All drawing
// behaviour stays in iMaterial_FogTrans.
cMaterial_Modulative::cMaterial_Modulative(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                           cImageManager* apImageManager, cTextureManager* apTextureManager,
                                           cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                           eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_FogTrans(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                         aPicture, apRenderer3D, "Fog_Trans_Mod_fp.cg", eMaterialBlendMode_Mul, false, &gModulateFog) {}

// The name is lowered before comparing, so "Modulative" and "MODULATIVE" both match.
bool cMaterialType_Modulative::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "modulative"; }

iMaterial* cMaterialType_Modulative::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                            cImageManager* apImageManager, cTextureManager* apTextureManager,
                                            cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                            eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // Building the material creates no fog programs yet; the base class does that at the first
  // fogged query.
  return new cMaterial_Modulative(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                  apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
