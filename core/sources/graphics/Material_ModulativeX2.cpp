// The doubled modulative unlit material.
#include "graphics/Material_ModulativeX2.h"

#include "graphics/GLStateProgram.h"

namespace kes {

// Configures the common fogged transparent material for doubled multiply blending. It differs from
// the plain modulative material in its fragment program, its blend mode and its shared state
// object, gModulateX2Fog; the fog ramp choice is the same. These three belong together, since the
// blend mode applies with and without fog while the other two serve only fogged drawing.
cMaterial_ModulativeX2::cMaterial_ModulativeX2(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                               cImageManager* apImageManager, cTextureManager* apTextureManager,
                                               cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                               eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_FogTrans(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                         aPicture, apRenderer3D, "Fog_Trans_ModX2_fp.cg", eMaterialBlendMode_MulX2, false,
                         &gModulateX2Fog) {}

// The whole lowered name must match, so "modulative" without the suffix is refused here.
bool cMaterialType_ModulativeX2::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "modulativex2"; }

iMaterial* cMaterialType_ModulativeX2::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                              cImageManager* apImageManager, cTextureManager* apTextureManager,
                                              cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                              eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // The new object is handed to the caller, who owns it.
  return new cMaterial_ModulativeX2(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                    apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
