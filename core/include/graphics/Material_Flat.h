#pragma once
// The unlit material: the diffuse texture as it is, plus an optional self-illumination
// texture added in a second pass. Also what every lit keyword gives on cards and at shader
// qualities that allow no lighting programs.

#include "graphics/MaterialType.h"

namespace kes {

/// Always drawn fixed-function. Takes part in the Z and diffuse render types.
class cMaterial_Flat : public iMaterial {
 public:
  /// Loads "Diffuse_Color_vp.cg" into the program table (not handed to the renderer).
  cMaterial_Flat(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                 cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                 eMaterialPicture aPicture, cRenderer3D* apRenderer3D);

  void Compile() override {}

  /// Null: fixed function in every render type.
  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z: Trans when the material has alpha, else Solid.
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z: None. Diffuse: pass 1 (illumination) Add, other passes Replace.
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z: Z. Diffuse: RGBA.
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Unit 0 only. Z: the diffuse slot when the material has alpha. Diffuse: pass 0 the
  /// diffuse slot, later passes the illumination slot.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z and diffuse: 2 with an illumination texture, else 1.
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  bool UsesType(eMaterialRenderType aType) override;
  /// Diffuse and illumination, both without suffix.
  tTextureTypeList GetTextureTypes() override;

  // Never drawn by the 2D drawers.
  bool StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) override;
  void EndRendering(eMaterialRenderType aType) override;
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType aType) override;
  bool NextPass(eMaterialRenderType aType) override;
  bool HasMultiplePasses(eMaterialRenderType aType) override;
  int GetType(eMaterialRenderType aType) override;
  void EditVertexes(eMaterialRenderType aType, iCamera* apCam, iLight* apLight, tVertexVec* apVtxVec,
                    cVector3f* apTransform, unsigned int alCount) override;

  using iMaterial::GetTexture;
};

/// Keyword "flat".
class cMaterialType_Flat : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
