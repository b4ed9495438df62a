#pragma once
// The first fallback level of the lit materials, for cards that have vertex programs and three
// texture image units but no fragment programs (or run at shader quality 2). Each light takes
// two passes: the first writes N.L times the attenuation into the framebuffer's alpha through
// texture combiners (or a small ATI fragment shader), the second adds the lit surface colour
// weighted by that alpha. Also the fixed-function and ATI states these passes bind.

#include "graphics/GLStateProgram.h"
#include "graphics/Material.h"

namespace kes {

//---------------------------------------------------------------------------------------
// GL states. Each is a global object built once, by the first fallback material, and never
// released by materials.

/// Unit 0 dots the normalisation map's light vector with the flat normal (0, 0, 1), given as
/// the constant colour (0.5, 0.5, 1); the result lands in every channel, alpha included.
class cGLState_Diffuse : public iGLStateProgram {
 public:
  cGLState_Diffuse() : iGLStateProgram("Internal_Diffuse") {}

  void Bind() override;
  /// Unit 0 back to modulating by the previous colour.
  void UnBind() override;
  void InitData() override {}
};

/// Unit 0 passes the normalisation map's light vector on, unit 1 dots it with the normal map,
/// unit 2 multiplies the alpha by the attenuation.
class cGLState_Bump : public iGLStateProgram {
 public:
  cGLState_Bump() : iGLStateProgram("Internal_Bump") {}

  void Bind() override;
  /// Units 0 and 1 back to modulate.
  void UnBind() override;
  void InitData() override {}
};

/// The spot light's colour pass on cards without the ATI fragment shader: plain fixed-function
/// modulation of the units, so binding it changes nothing.
class cGLState_Spot : public iGLStateProgram {
 public:
  cGLState_Spot() : iGLStateProgram("Internal_Spot") {}

  void Bind() override {}
  void UnBind() override {}
  void InitData() override {}
};

/// A state that is one ATI fragment shader: InitData builds it (only when the back end
/// reports the extension), Bind turns ATI fragment shading on with it, UnBind off. A state
/// whose shader was never built binds nothing. The shader is deleted, and that logged, when
/// the state is destroyed while an OpenGL context is still current; otherwise it went with its
/// context.
class iGLState_ATIShader : public iGLStateProgram {
 public:
  explicit iGLState_ATIShader(const tString& asName) : iGLStateProgram(asName), mlBind(0) {}
  ~iGLState_ATIShader() override;

  void Bind() override;
  void UnBind() override;

  /// The shader's id; 0 for none.
  unsigned int GetShaderId() const { return mlBind; }

 protected:
  /// Generates and binds a new shader and opens its definition; false (nothing generated)
  /// when the back end has no ATI fragment shader.
  bool BeginShader();
  /// Closes the definition and logs asLogFormat with the id.
  void EndShader(const char* asLogFormat);
  /// The whole shader of the diffuse states: alpha = ((2 * normalisation - 1) . (0, 0, 1)) *
  /// attenuation, the normalisation map on unit 0 and the attenuation on alAttenuationUnit
  /// (1 or 2); logged with asLogFormat.
  void BuildFlatNormalDiffuse(int alAttenuationUnit, const char* asLogFormat);

  unsigned int mlBind;
};

/// ATI form of cGLState_Diffuse, which also multiplies in the attenuation of unit 2:
/// alpha = ((2 * normalisation - 1) . (0, 0, 1)) * attenuation.
class cGLState_ATIDiffuse : public iGLState_ATIShader {
 public:
  cGLState_ATIDiffuse() : iGLState_ATIShader("Internal_ATIDiffuse") {}
  void InitData() override;
};

/// ATI form of cGLState_Bump: alpha = ((2 * normal - 1) . (2 * normalisation - 1)) *
/// attenuation, normal map on unit 1, attenuation on unit 2.
class cGLState_ATIBump : public iGLState_ATIShader {
 public:
  cGLState_ATIBump() : iGLState_ATIShader("Internal_ATIBump") {}
  void InitData() override;
};

/// The spot light's colour pass: diffuse (unit 0) times the projected spot texture (unit 1)
/// times the negative-reject map (unit 2) times the vertex colour.
class cGLState_ATISpot : public iGLState_ATIShader {
 public:
  cGLState_ATISpot() : iGLState_ATIShader("Internal_ATISpot") {}
  void InitData() override;
};

/// The states of this level, constructed at program start.
extern cGLState_Diffuse gDiffuseGLState;
extern cGLState_ATIDiffuse gATIDiffuseGLState;
extern cGLState_Bump gBumpGLState;
extern cGLState_ATIBump gATIBumpGLState;
extern cGLState_ATISpot gATISpotGLState;
extern cGLState_Spot gSpotGLState;

//---------------------------------------------------------------------------------------

/// The lit material of the first fallback level. Z pass: the colour vertex program. Light
/// pass: two passes per light (intensity into alpha, then colour by DestAlphaAdd). Diffuse
/// pass: the illumination texture, when there is one. The light's attenuation texture is made
/// by the texture manager on the light's first pass and kept on the light.
class iMaterial_Fallback01_BaseLight : public iMaterial {
 public:
  /// abNormalMap: read the normal-map slot; abUsesEye: the light programs want the eye
  /// position. Builds the shared GL states on first use and loads the programs and the
  /// normalisation and negative-reject maps; whatever fails to load stays null.
  iMaterial_Fallback01_BaseLight(bool abNormalMap, bool abUsesEye, const tString& asName,
                                 iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                                 cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                                 cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                                 cRenderer3D* apRenderer3D);
  /// Releases the two maps and the vertex programs; the GL states stay.
  ~iMaterial_Fallback01_BaseLight() override;

  void Compile() override {}

  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light pass only: the pass-0 state, and in pass 1 the ATI spot state for a spot light
  /// (null without the ATI fragment shader, and for a point light).
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light: pass 0 Replace, pass 1 DestAlphaAdd, later Add.
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light pass 0 writes alpha only.
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light pass 0: normalisation map, normal map (when used), attenuation. Later passes:
  /// diffuse, and for a spot light its texture and the negative-reject map.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Z 1, light 2, diffuse 1.
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  /// Z and light; diffuse only with an illumination texture.
  bool UsesType(eMaterialRenderType aType) override;
  /// Diffuse, the normal map as "_bump" when used, the illumination as "_illum".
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

  /// Light program entries: 0 to 5 vertex programs (point light 0 and 1, spot light 3 and
  /// 4), 6 to 11 fragment stages (6 and 9 the pass-0 state, 10 the ATI spot state).
  static const int kLightProgramCount = 12;

 protected:
  /// The light's attenuation texture, made from its falloff map when it has none yet.
  iTexture* GetAttenuationTexture(iLight3D* apLight);

  iTexture* mpNormalizationMap;
  iTexture* mpSpotNegativeRejectMap;
  bool mbUsesEye;
  bool mbUseNormalMap;
  iGpuProgram* mvLightPrograms[kLightProgramCount];
};

}  // namespace kes
