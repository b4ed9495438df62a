#pragma once
// The common part of the four transparent unlit materials (additive, alpha, modulative,
// modulative x2): one diffuse pass with a blend mode, and, while the renderer's fog is on,
// fog programs that fade the surface out with the fog ramp bound on unit 1.

#include "graphics/MaterialType.h"

namespace kes {

class iGLStateProgram;

/// Without fog the material draws fixed-function with its blend mode and the diffuse
/// texture. Whether fog is on is read from the render settings at every query, never cached.
class iMaterial_FogTrans : public iMaterial {
 public:
  /// Uses "Fog_Trans_vp.cg" and, when the card runs fragment programs, the fog fragment
  /// program asFragmentProgram, both loaded when first asked for with fog on (maps seldom use
  /// fog); a program that can't be loaded stays null (logged by the program manager).
  /// abAlphaFogRamp picks the renderer's alpha fog ramp for unit 1 instead of the additive one.
  /// apFogState (may be null) stands in for a missing fog fragment program; the first material
  /// given it sets it up with the back end.
  iMaterial_FogTrans(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                     cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D, const tString& asFragmentProgram,
                     eMaterialBlendMode aBlendMode, bool abAlphaFogRamp, iGLStateProgram* apFogState);
  /// Gives both fog programs back to the program manager.
  ~iMaterial_FogTrans() override;

  void Compile() override {}

  // The 3D queries, the same for every render type and pass.
  /// The fog vertex program while fog is on, else null.
  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// The fog setup while fog is on, else null.
  iMaterialProgramSetup* GetVertexProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// While fog is on the fog fragment program, or the fog state when it is missing; else null.
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Unit 0 the diffuse slot; unit 1 the fog ramp while fog is on; others null.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// 1.
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  /// The diffuse render type only.
  bool UsesType(eMaterialRenderType aType) override;
  /// Diffuse (no suffix), refraction ("_ref"), specular ("_spec").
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

 protected:
  bool FogActive() const;
  /// Once, at the first query with fog on.
  void LoadFogPrograms();

  iGpuProgram* mpFogVtxProg;
  iGpuProgram* mpFogFragProg;
  tString msFogFragmentProgram;
  bool mbFogProgramsLoaded;
  eMaterialBlendMode mBlendMode;
  bool mbAlphaFogRamp;
  iGLStateProgram* mpFogState;
};

}  // namespace kes
