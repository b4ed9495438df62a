#pragma once
// The second fallback level of the lit materials, for cards that have vertex programs but only
// two texture image units (or run at shader quality 1). Without normal or specular maps, a point
// light takes two passes and a spot light three: N.L with the flat normal times the attenuation
// into the framebuffer's alpha, for a spot light that alpha cut by the negative-reject map, then
// the lit colour weighted by it. Also the two-unit states these passes bind.

#include "graphics/Material_Fallback01_BaseLight.h"

namespace kes {

//---------------------------------------------------------------------------------------
// Two-unit GL states, separate from those of the first level. Global objects built once, by
// the first material of this level.

/// Unit 0 dots the normalisation map's light vector with the flat normal given as the constant
/// colour (0.5, 0.5, 1); unit 1 then multiplies in the attenuation.
class cGLStateTwoUnits_Diffuse : public iGLStateProgram {
 public:
  cGLStateTwoUnits_Diffuse() : iGLStateProgram("Internal_TwoUnit_Diffuse") {}

  void Bind() override;
  /// Unit 0 back to modulating by the previous colour.
  void UnBind() override;
  void InitData() override {}
};

/// ATI form of cGLStateTwoUnits_Diffuse: alpha = ((2 * normalisation - 1) . (0, 0, 1)) *
/// attenuation, the attenuation on unit 1.
class cGLStateTwoUnits_ATIDiffuse : public iGLState_ATIShader {
 public:
  cGLStateTwoUnits_ATIDiffuse() : iGLState_ATIShader("Internal_TwoUnit_ATIDiffuse") {}
  void InitData() override;
};

/// Plain fixed-function modulation; binding it changes nothing.
class cGLStateTwoUnits_Spot : public iGLStateProgram {
 public:
  cGLStateTwoUnits_Spot() : iGLStateProgram("Internal_TwoUnit_Spot") {}

  void Bind() override {}
  void UnBind() override {}
  void InitData() override {}
};

/// The states of this level, constructed at program start.
extern cGLStateTwoUnits_Diffuse gTwoUnitsDiffuseGLState;
extern cGLStateTwoUnits_ATIDiffuse gTwoUnitsATIDiffuseGLState;
extern cGLStateTwoUnits_Spot gTwoUnitsSpotGLState;

//---------------------------------------------------------------------------------------

/// The lit material of the second fallback level. Z pass: the colour vertex program. Light
/// pass: two passes for a point light, three for other kinds. Diffuse pass: the illumination
/// texture, when there is one. The light's attenuation texture is made by the texture manager
/// on the light's first pass and kept on the light.
class iMaterial_Fallback02_BaseLight : public iMaterial {
 public:
  /// Builds the shared two-unit states on first use and loads the programs and the
  /// normalisation and negative-reject maps; whatever fails to load stays null.
  iMaterial_Fallback02_BaseLight(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                 cImageManager* apImageManager, cTextureManager* apTextureManager,
                                 cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                 eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
  /// Releases the two maps and the vertex programs; the GL states stay.
  ~iMaterial_Fallback02_BaseLight() override;

  void Compile() override {}

  /// Light: point entries (also without a light) from 0, others from 3, plus the pass.
  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light pass 0 only: the two-unit diffuse state (ATI form on cards with the extension).
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Point light: Replace, DestAlphaAdd. Other kinds: Replace, Mul, DestAlphaAdd. Later
  /// passes Add.
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Every pass before the colour pass writes alpha only.
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light pass 0: normalisation map, attenuation. Point light pass 1: diffuse. Other kinds:
  /// pass 1 the negative-reject map, pass 2 the diffuse and the spot light's texture.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z 1, light 2 for a point light and 3 for other kinds, diffuse 1.
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  /// Z and light; diffuse only with an illumination texture.
  bool UsesType(eMaterialRenderType aType) override;
  /// Diffuse and illumination ("_illum").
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

  /// Light program entries: 0 to 5 vertex programs (point light 0 and 1, others 3 to 5), 6
  /// to 11 fragment stages (6 and 9 the pass-0 state).
  static const int kLightProgramCount = 12;

 protected:
  /// The light's attenuation texture, made from its falloff map when it has none yet.
  iTexture* GetAttenuationTexture(iLight3D* apLight);

  iTexture* mpNormalizationMap;
  iTexture* mpSpotNegativeRejectMap;
  iGpuProgram* mvLightPrograms[kLightProgramCount];
};

}  // namespace kes
