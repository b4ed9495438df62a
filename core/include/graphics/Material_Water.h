#pragma once
// The water material: a transparent, unlit surface that a vertex program animates with a
// running time and that multiplies what lies behind it; where the renderer refracts, its
// refraction pass draws the scene behind the surface through the water's own programs.

#include "graphics/MaterialType.h"

namespace kes {

/// Hands the plain water vertex program its running time as "timeCount" (seconds).
class cWaterProgramSetup : public iMaterialProgramSetup {
 public:
  void Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) override;

  /// Seconds of animation; the water materials' Update sets it.
  void SetTime(float afTime) { mfTime = afTime; }
  float GetTime() const { return mfTime; }

 private:
  float mfTime = 0;
};

/// As cWaterProgramSetup, and the render settings' "fogStart" and "fogEnd" for the fog
/// variant of the water program.
class cFogWaterProgramSetup : public iMaterialProgramSetup {
 public:
  void Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) override;

  void SetTime(float afTime) { mfTime = afTime; }
  float GetTime() const { return mfTime; }

 private:
  float mfTime = 0;
};

/// The setups, constructed at program start. With several water materials loaded they carry
/// the time of the one updated last.
extern cWaterProgramSetup gWaterProgramSetup;
extern cFogWaterProgramSetup gFogWaterProgramSetup;

//---------------------------------------------------------------------------------------

/// Takes part in the diffuse pass only, as a transparent object, in one pass blended Mul.
/// Fog is on when the render settings' fog flag is set at the time of a query, so switching
/// fog between frames swaps the vertex program, its setup and texture unit 1 at once. Material
/// files give the surface texture as "Diffuse", the texture drawn with the refraction as
/// "Specular" and the distortion map as "Refraction". Never drawn by the 2D drawers.
class cMaterial_Water : public iMaterial {
 public:
  /// Loads "Water_Diffuse_vp.cg", "Water_Fog_vp.cg" and the refraction programs
  /// "refract_water_vp.cg" and "refract_water_fp.cg"; a program that fails to load stays null.
  cMaterial_Water(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                  cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                  eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
  /// Releases the fog and refraction programs; the base releases the rest.
  ~cMaterial_Water() override;

  void Compile() override {}
  /// Adds afTimeStep (seconds) to the running time and hands it to both global setups.
  void Update(float afTimeStep) override;

  /// Fog on: "Water_Fog_vp.cg"; else "Water_Diffuse_vp.cg"; for every render type.
  iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Fog on: gFogWaterProgramSetup; else gWaterProgramSetup.
  iMaterialProgramSetup* GetVertexProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Null: fixed function.
  iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  iMaterialProgramSetup* GetFragmentProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Mul: the surface darkens what lies behind it by its colour.
  eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  /// Unit 0 the diffuse slot; unit 1, with fog on, the renderer's additive fog ramp.
  iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) override;
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) override;
  bool UsesType(eMaterialRenderType aType) override;
  /// Diffuse, specular and, only when both refraction programs loaded, refraction; no
  /// suffixes.
  tTextureTypeList GetTextureTypes() override;

  //-------------------------------------------------------------------------------------
  // Refraction pass

  /// Null when the program failed to load.
  iGpuProgram* GetRefractionVertexProgam() override { return mpRefractVtxProg; }
  iGpuProgram* GetRefractionFragmentProgam() override { return mpRefractFragProg; }
  bool GetRefractionUsesDiffuse() override { return true; }
  /// The specular slot holds the texture drawn with the refraction.
  eMaterialTexture GetRefractionDiffuseTexture() override { return eMaterialTexture_Specular; }
  bool GetRefractionUsesEye() override { return true; }
  bool GetRefractionUsesTime() override { return true; }
  bool GetRefractionSkipsStandardTrans() override { return true; }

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

 private:
  bool FogActive() const;

  iGpuProgram* mpFogVtxProg;
  iGpuProgram* mpRefractVtxProg;
  iGpuProgram* mpRefractFragProg;
  /// Seconds of animation, from 0.
  float mfTime;
};

/// Keyword "water".
class cMaterialType_Water : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
