#pragma once
// A transparent unlit material that multiplies what lies behind it by twice its colour,
// so that grey leaves it unchanged.

#include "graphics/Material_FogTrans.h"

namespace kes {

/// Blend MulX2; fog fragment program "Fog_Trans_ModX2_fp.cg" or, without it,
/// gModulateX2Fog; additive fog ramp.
class cMaterial_ModulativeX2 : public iMaterial_FogTrans {
 public:
  cMaterial_ModulativeX2(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                         cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                         cGpuProgramManager* apProgramManager, eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "modulativex2".
class cMaterialType_ModulativeX2 : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
