#pragma once
// The lit material of the 2D world: a normal-mapped surface lit per pixel by 2D lights, with a
// specular highlight, drawn through the 2D protocol with the graphics state set by itself.

#include "graphics/MaterialType.h"

namespace kes {

/// Z pass: the diffuse texture alpha-tested at 0.6, blending off. Light pass: the normal map on
/// unit 0 and the 2D renderer's light texture on unit 1, added (One, One), through
/// "BumpSpec2D_Light_vp.cg" and "BumpSpec2D_Light_fp.cg", which get "worldViewProj",
/// "LightPos", "EyePos" (with the specular flag), "LightRadius" and "LightColor". Diffuse pass:
/// the diffuse texture blended (DestColor, DestAlpha) with its colour added to one minus its
/// alpha. Each pass is one batch. The 3D queries keep the base's answers.
class cMaterial_BumpSpec2D : public iMaterial {
 public:
  cMaterial_BumpSpec2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                       cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D);

  void Compile() override {}

  /// True for every render type. The light pass reads apLight (a null light sets no light
  /// parameters) and apCam (the eye is the origin without one).
  bool StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) override;
  /// Undoes what StartRendering of the same type set.
  void EndRendering(eMaterialRenderType aType) override;
  /// Positions, colours and unit-0 texture coordinates, plus normals in the light pass.
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType aType) override;
  bool NextPass(eMaterialRenderType aType) override;
  bool HasMultiplePasses(eMaterialRenderType aType) override;
  /// 2 in the Z pass (shared with the other depth-pass materials), else 6.
  int GetType(eMaterialRenderType aType) override;
  void EditVertexes(eMaterialRenderType aType, iCamera* apCam, iLight* apLight, tVertexVec* apVtxVec,
                    cVector3f* apTransform, unsigned int alCount) override;

  /// Diffuse (""), then normal map ("_bump").
  tTextureTypeList GetTextureTypes() override;

 private:
  bool mbUsesSpecular;
};

/// Keyword "bumpspec2d".
class cMaterialType_BumpSpec2D : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
