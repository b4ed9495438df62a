#pragma once
// A transparent unlit material added to what lies behind it (glows).

#include "graphics/Material_FogTrans.h"

namespace kes {

/// Blend Add; fog fragment program "Fog_Trans_Alpha_fp.cg", additive fog ramp.
class cMaterial_Additive : public iMaterial_FogTrans {
 public:
  cMaterial_Additive(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                     cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "additive".
class cMaterialType_Additive : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
