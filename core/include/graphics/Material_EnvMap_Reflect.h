#pragma once
// An opaque unlit material that reflects a cube map, mixed with the diffuse texture by the
// diffuse texture's alpha (alpha 1 shows the reflection).

#include "graphics/MaterialType.h"

namespace kes {

/// Gives the reflection vertex program the eye's world position and the object's world
/// matrix.
class cEnvMapReflect_SetUp : public iMaterialProgramSetup {
 public:
  /// "eyeWorldPos" = the position of the render settings' camera (when there is one).
  void Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) override;
  /// "objectWorldMatrix" of the settings' current vertex program = the model matrix, the
  /// identity for null.
  void SetupMatrix(cMatrixf* apModelMatrix, cRenderSettings* apRenderSettings) override;
};

/// The one instance, constructed at program start.
extern cEnvMapReflect_SetUp gEnvMaterialSetup;

/// Takes part in the Z and diffuse render types, one pass each.
class cMaterial_EnvMap_Reflect : public iMaterial {
 public:
  /// Loads "Diffuse_Color_vp.cg" (Z pass) and "Diffuse_EnvMap_Reflect_vp.cg" into the
  /// program table; the first material sets up gGLState_EnvMapReflect.
  cMaterial_EnvMap_Reflect(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                           cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                           cGpuProgramManager* apProgramManager, eMaterialPicture aPicture, cRenderer3D* apRenderer3D);

  void Compile() override {}

  /// Z: "Diffuse_Color_vp.cg"; other render types: the reflection program.
  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Diffuse: gEnvMaterialSetup; else null.
  iMaterialProgramSetup* GetVertexProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Diffuse: gGLState_EnvMapReflect; else null.
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z: None. Diffuse: Replace.
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z: Z. Diffuse: RGBA.
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Diffuse: unit 0 the diffuse slot, unit 1 the cube-map slot. Z: none.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  bool UsesType(eMaterialRenderType aType) override;
  /// Diffuse (no suffix) and cube map ("cube").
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

/// Keyword "environmentmapreflect".
class cMaterialType_EnvMap_Reflect : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
