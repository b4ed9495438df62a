#pragma once
// The 2D material of font glyphs: blended by alpha.

#include "graphics/MaterialType.h"

namespace kes {

/// Drawn through the 2D protocol in one pass with positions, colours and unit-0 texture
/// coordinates; sets the back end's fixed-function state itself.
class cMaterial_FontNormal : public iMaterial {
 public:
  cMaterial_FontNormal(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                       cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D);

  void Compile() override {}

  bool StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) override;
  void EndRendering(eMaterialRenderType aType) override;
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType aType) override;
  bool NextPass(eMaterialRenderType aType) override;
  bool HasMultiplePasses(eMaterialRenderType aType) override;
  int GetType(eMaterialRenderType aType) override;
  void EditVertexes(eMaterialRenderType aType, iCamera* apCam, iLight* apLight, tVertexVec* apVtxVec,
                    cVector3f* apTransform, unsigned int alCount) override;
};

/// Keyword "fontnormal".
class cMaterialType_FontNormal : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
