#pragma once
// A transparent unlit material that multiplies what lies behind it (dirt, shadows).

#include "graphics/Material_FogTrans.h"

namespace kes {

/// Blend Mul; fog fragment program "Fog_Trans_Mod_fp.cg" or, without it, gModulateFog;
/// additive fog ramp.
class cMaterial_Modulative : public iMaterial_FogTrans {
 public:
  cMaterial_Modulative(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                       cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "modulative".
class cMaterialType_Modulative : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
