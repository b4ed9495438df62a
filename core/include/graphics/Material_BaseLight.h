#pragma once
// The base of the lit 3D materials: a depth pass that also lays down the ambient colour, one
// pass (two for a spot light on cards with few texture units) per light that touches the
// surface, and an optional pass that adds a self-illumination map.

#include "graphics/MaterialType.h"

namespace kes {

/// Programs are chosen per light kind: entry 0 of the light program tables serves point
/// lights, entry 3 every other kind (spot lights); entry 4 holds the colour pass of a spot
/// light drawn in two passes. A program or texture that failed to load stays null and the
/// pass is drawn without it. Never drawn by the 2D drawers.
class iMaterial_BaseLight : public iMaterial {
 public:
  /// Loads the light programs from asLightVertexProgram and asLightFragmentProgram (file names
  /// ending in "_vp.cg" and "_fp.cg"); the spot variants are named after them: the vertex
  /// file without its last five characters plus "Spot_vp.cg", the fragment file likewise plus
  /// "Spot_fp.cg", or on cards with fewer than 5 texture image units the shared first pass
  /// "Diffuse_Light_Spot_fp_pass1.cg" and "Spot_fp_pass2.cg" for the second. Also loads the
  /// colour and ambient programs, the cube map "Normalization" and the 1D texture
  /// "core_spot_negative_reject". The uses-eye and uses-normal-map flags start false; the
  /// lit class sets its own.
  iMaterial_BaseLight(const tString& asLightVertexProgram, const tString& asLightFragmentProgram, const tString& asName,
                      iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                      cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                      eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
  /// Gives the two textures and every program it loaded back to their managers.
  ~iMaterial_BaseLight() override;

  void Compile() override {}

  //-------------------------------------------------------------------------------------
  // 3D protocol. Z: the ambient colour over the diffuse texture. Light: the light programs.
  // Diffuse: the illumination texture added, only when the material has one.

  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// The ambient setup in the Z pass, else null.
  iMaterialProgramSetup* GetFragmentProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Trans only in the Z pass of a material with alpha.
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Light pass, one pass: 0 diffuse, 1 normal map, 2 normalisation map, 3 falloff map,
  /// 4 spot texture, 5 spot negative-reject map, 6 specular map. Two-pass spot: pass 0 has
  /// 0 falloff map and 1 negative-reject map; later passes 0 diffuse, 1 normal map,
  /// 2 normalisation map, 3 spot texture.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  bool UsesType(eMaterialRenderType aType) override;

  /// Diffuse (""), then normal map ("_bump") and specular ("_spec") when used, then
  /// illumination ("_illum").
  tTextureTypeList GetTextureTypes() override;

  //-------------------------------------------------------------------------------------
  // 2D protocol: refused.

  bool StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) override;
  void EndRendering(eMaterialRenderType aType) override;
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType aType) override;
  bool NextPass(eMaterialRenderType aType) override;
  bool HasMultiplePasses(eMaterialRenderType aType) override;
  int GetType(eMaterialRenderType aType) override;
  void EditVertexes(eMaterialRenderType aType, iCamera* apCam, iLight* apLight, tVertexVec* apVtxVec,
                    cVector3f* apTransform, unsigned int alCount) override;

  using iMaterial::GetTexture;

  //-------------------------------------------------------------------------------------

  /// Whether spot lights are drawn in two passes (cards with fewer than 5 image units).
  bool IsTwoPassSpot() const { return mbTwoPassSpot; }
  bool UsesEye() const { return mbUsesEye; }
  bool UsesNormalMap() const { return mbUsesNormalMap; }
  bool UsesSpecularMap() const { return mbUsesSpecularMap; }

  /// Light program tables have this many entries, by light kind; see the class comment.
  static const int kLightProgramCount = 6;

 protected:
  /// A spot light drawn by this material in two passes.
  bool IsTwoPassSpot(iLight3D* apLight) const;
  /// Entry 0 for a point light, entry 3 for any other kind.
  static int LightProgramIndex(iLight3D* apLight);

  iTexture* mpNormalizationMap;
  iTexture* mpSpotNegativeRejectMap;

  bool mbTwoPassSpot;
  bool mbUsesEye;
  bool mbUsesNormalMap;
  bool mbUsesSpecularMap;

  iGpuProgram* mpColorFragmentProgram;
  iGpuProgram* mpAmbientFragmentProgram;
  iGpuProgram* mvLightVertexPrograms[kLightProgramCount];
  iGpuProgram* mvLightFragmentPrograms[kLightProgramCount];
};

//---------------------------------------------------------------------------------------

/// The material a lit keyword of that kind gives now, chosen by ChooseLitMaterialClass from the
/// card's capabilities and iMaterial::mQuality at this call: the full lit class, a fallback
/// level, or the unlit flat material. Owned by the caller; never null. The arguments are those
/// of the iMaterial constructor; the back end must not be null.
iMaterial* CreateLitMaterial(eLitMaterialKind aKind, const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                             cImageManager* apImageManager, cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                             cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                             cRenderer3D* apRenderer3D);

}  // namespace kes
