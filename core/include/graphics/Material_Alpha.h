#pragma once
// A transparent unlit material blended by its alpha (glass, decals).

#include "graphics/Material_FogTrans.h"

namespace kes {

/// Blend Alpha; fog fragment program "Fog_Trans_Alpha_fp.cg", alpha fog ramp.
class cMaterial_Alpha : public iMaterial_FogTrans {
 public:
  cMaterial_Alpha(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                  cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                  eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "alpha".
class cMaterialType_Alpha : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
