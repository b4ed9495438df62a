// The first fallback level of the lit materials and the combiner and ATI states it binds.
#include "graphics/Material_Fallback01_BaseLight.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "LitMaterialParts.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MaterialType.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Light3D.h"
#include "system/Log.h"

namespace kes {

// Lights a surface in two passes per light: pass 0 writes the dot product times the attenuation
// into destination alpha, and pass 1 adds the diffuse colour weighted by that alpha. The
// constructor has the shared global states built and fills mvLightPrograms, where entries 0 to 5
// are vertex programs and entries from 6 on are fragment states. The getters choose program, blend
// mode, channel mask and texture from the same render type, pass number and light, so their
// answers must agree. In particular, the texture units of pass 0 must match the units that the
// bound state reads.
cGLState_Diffuse gDiffuseGLState;
cGLState_ATIDiffuse gATIDiffuseGLState;
cGLState_Bump gBumpGLState;
cGLState_ATIBump gATIBumpGLState;
cGLState_ATISpot gATISpotGLState;
cGLState_Spot gSpotGLState;

using litparts::IsSpot;
using litparts::SpotTexture;

namespace {

// The flat normal as an ATI constant, used without expansion.
const GLfloat kFlatNormal[4] = {0.0f, 0.0f, 1.0f, 0.0f};
// Argument modifiers that expand a 0..1 colour to -1..1.
const GLuint kExpand = GL_2X_BIT_ATI | GL_BIAS_BIT_ATI;
// A register no unit samples into, for the dot product before it is multiplied into register 0.
const GLuint kDotReg = GL_REG_3_ATI;

// The file names count passes from one and the code from zero, so p1 serves pass 0 and p2 serves
// pass 1.
const char* kPointPass0Program = "Fallback01_Diffuse_Light_p1_vp.cg";
const char* kPointPass1Program = "Fallback01_Diffuse_Light_p2_vp.cg";
const char* kSpotPass1Program = "Fallback01_Diffuse_Light_Spot_p2_vp.cg";

// The vertex programs of point lights (and of a pass without a light) start at entry 0, those
// of every other kind at entry 3.
int VertexEntry(iLight3D* apLight) { return apLight && apLight->GetLightType() != eLight3DType_Point ? 3 : 0; }

}  // namespace

//---------------------------------------------------------------------------------------
// Combiner states

void cGLState_Diffuse::Bind() { litparts::BindFlatNormalDot3(mpLowGfx); }

void cGLState_Diffuse::UnBind() { litparts::UnBindFlatNormalDot3(mpLowGfx); }

// Unit 0 passes its texel on, unit 1 takes the dot product with it, and unit 2 scales the alpha by
// the attenuation. Dot3RGBA is needed because it writes the result into alpha too, the only
// channel pass 0 stores. Blue texels of 0.75 and 1.0 alone contribute 4 * 0.25 * 0.5 = 0.5, and an
// attenuation of 0.5 leaves 0.25.
void cGLState_Bump::Bind() {
  if (mpLowGfx == nullptr) return;
  mpLowGfx->SetActiveTextureUnit(0);
  mpLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Replace);
  mpLowGfx->SetActiveTextureUnit(1);
  mpLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Dot3RGBA);
  mpLowGfx->SetActiveTextureUnit(2);
  mpLowGfx->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
}

// Units 0 and 1 go back to modulate so that later draws don't inherit the replace and dot-product
// functions. SetTextureEnv() acts on the active unit, hence the switch before each call; unit 2 is
// left active.
void cGLState_Bump::UnBind() {
  if (mpLowGfx == nullptr) return;
  mpLowGfx->SetActiveTextureUnit(0);
  mpLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  mpLowGfx->SetActiveTextureUnit(1);
  mpLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  mpLowGfx->SetActiveTextureUnit(2);
  mpLowGfx->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
}

//---------------------------------------------------------------------------------------
// ATI fragment shader states

iGLState_ATIShader::~iGLState_ATIShader() {
  // The states are destroyed at exit. A shader dies with its context, so once the engine has
  // closed its window there is nothing left to delete (and the log may already be closed).
  if (SDL_GL_GetCurrentContext() == nullptr) return;
  Log("Deleting ATI shader to %d\n", static_cast<int>(mlBind));
  // A zero handle means that no shader was generated for this state, so there is nothing to
  // delete.
  if (mlBind != 0) glDeleteFragmentShaderATI(mlBind);
  mlBind = 0;
}

// Without a shader both Bind() and UnBind() do nothing, which keeps them paired: the ATI mode is
// switched on only where UnBind() will switch it off again.
void iGLState_ATIShader::Bind() {
  if (mlBind == 0) return;
  glEnable(GL_FRAGMENT_SHADER_ATI);
  glBindFragmentShaderATI(mlBind);
}

void iGLState_ATIShader::UnBind() {
  if (mlBind == 0) return;
  glDisable(GL_FRAGMENT_SHADER_ATI);
}

// Opens a shader definition, or returns false when the extension is absent. Callers must stop on
// false, because the sampling and instruction calls are valid only between the begin and end
// calls; after true they must finish with EndShader().
bool iGLState_ATIShader::BeginShader() {
  if (mpLowGfx == nullptr || mpLowGfx->GetCaps(eGraphicCaps_ATIFragmentShader) == 0) return false;
  mlBind = glGenFragmentShadersATI(1);
  glBindFragmentShaderATI(mlBind);
  glBeginFragmentShaderATI();
  return true;
}

// The format string must contain exactly one %d, which receives the shader handle.
void iGLState_ATIShader::EndShader(const char* asLogFormat) {
  glEndFragmentShaderATI();
  Log(asLogFormat, static_cast<int>(mlBind));
}

// Shared by the three-unit and two-unit diffuse states, which differ only in where the attenuation
// is bound. Unit 2 gives register 2 and unit 1 gives register 1. The unit can't be 0, whose
// register holds the normalisation map, nor 3, whose register is kDotReg.
void iGLState_ATIShader::BuildFlatNormalDiffuse(int alAttenuationUnit, const char* asLogFormat) {
  if (!BeginShader()) return;
  // The attenuation is sampled into the register of its own unit.
  const GLuint lAttenuationReg = GL_REG_0_ATI + alAttenuationUnit;
  glSampleMapATI(GL_REG_0_ATI, GL_TEXTURE0_ARB, GL_SWIZZLE_STR_ATI);  // normalisation map
  glSampleMapATI(lAttenuationReg, GL_TEXTURE0_ARB + alAttenuationUnit, GL_SWIZZLE_STR_ATI);
  glSetFragmentShaderConstantATI(GL_CON_0_ATI, kFlatNormal);
  // The dot product lands in a spare register: drivers differ on whether the alpha half of an
  // instruction reads its register before or after the colour half has written it.
  glColorFragmentOp2ATI(GL_DOT3_ATI, kDotReg, GL_NONE, GL_NONE, GL_REG_0_ATI, GL_NONE, kExpand, GL_CON_0_ATI, GL_NONE,
                        GL_NONE);
  // DOT3 reads the rgb of both arguments even in the alpha half, and alpha is the channel the pass
  // keeps. A blue texel of 0.75 expands to 2 * (0.75 - 0.5) = 0.5, and its dot product with (0, 0,
  // 1) is 0.5.
  glAlphaFragmentOp2ATI(GL_DOT3_ATI, kDotReg, GL_NONE, GL_REG_0_ATI, GL_NONE, kExpand, GL_CON_0_ATI, GL_NONE, GL_NONE);
  // Multiplies alpha by alpha, so the attenuation must be stored in the alpha channel of its
  // texture. A dot product of 0.5 and an attenuation of 0.5 give 0.25. The result has to end in
  // register 0, which is the output of the shader.
  glAlphaFragmentOp2ATI(GL_MUL_ATI, GL_REG_0_ATI, GL_NONE, kDotReg, GL_NONE, GL_NONE, lAttenuationReg, GL_NONE,
                        GL_NONE);
  EndShader(asLogFormat);
}

// The 2 must stay equal to the unit for which GetTexture() returns the attenuation texture in pass
// 0.
void cGLState_ATIDiffuse::InitData() { BuildFlatNormalDiffuse(2, "Creating and binding ATI diffuse shader to %d\n"); }

void cGLState_ATIBump::InitData() {
  if (!BeginShader()) return;
  glSampleMapATI(GL_REG_0_ATI, GL_TEXTURE0_ARB, GL_SWIZZLE_STR_ATI);  // normalisation map
  glSampleMapATI(GL_REG_1_ATI, GL_TEXTURE1_ARB, GL_SWIZZLE_STR_ATI);  // normal map
  glSampleMapATI(GL_REG_2_ATI, GL_TEXTURE2_ARB, GL_SWIZZLE_STR_ATI);  // attenuation
  // Here both arguments are expanded, since the normal comes from a texture stored as 0..1 and not
  // from the ready-made constant. A normal with blue 1.0 becomes 1 and a light vector with blue
  // 0.75 becomes 0.5.
  glColorFragmentOp2ATI(GL_DOT3_ATI, kDotReg, GL_NONE, GL_NONE, GL_REG_1_ATI, GL_NONE, kExpand, GL_REG_0_ATI, GL_NONE,
                        kExpand);
  glAlphaFragmentOp2ATI(GL_DOT3_ATI, kDotReg, GL_NONE, GL_REG_1_ATI, GL_NONE, kExpand, GL_REG_0_ATI, GL_NONE, kExpand);
  glAlphaFragmentOp2ATI(GL_MUL_ATI, GL_REG_0_ATI, GL_NONE, kDotReg, GL_NONE, GL_NONE, GL_REG_2_ATI, GL_NONE, GL_NONE);
  EndShader("Creating and binding ATI bump shader to %d\n");
}

void cGLState_ATISpot::InitData() {
  if (!BeginShader()) return;
  glSampleMapATI(GL_REG_0_ATI, GL_TEXTURE0_ARB, GL_SWIZZLE_STR_ATI);  // diffuse
  // The spot texture is projected: its coordinates arrive homogeneous, divided by q here.
  glSampleMapATI(GL_REG_1_ATI, GL_TEXTURE1_ARB, GL_SWIZZLE_STQ_DQ_ATI);
  glSampleMapATI(GL_REG_2_ATI, GL_TEXTURE2_ARB, GL_SWIZZLE_STR_ATI);  // negative reject
  // The three multiplications chain through register 0, so each factor scales the product so far.
  // Diffuse 0.8, spot 0.5, reject 1.0 and vertex colour 0.5 give 0.2. Only colour instructions are
  // issued, so the alpha of register 0 stays that of the diffuse texel.
  glColorFragmentOp2ATI(GL_MUL_ATI, GL_REG_0_ATI, GL_NONE, GL_NONE, GL_REG_0_ATI, GL_NONE, GL_NONE, GL_REG_1_ATI,
                        GL_NONE, GL_NONE);
  glColorFragmentOp2ATI(GL_MUL_ATI, GL_REG_0_ATI, GL_NONE, GL_NONE, GL_REG_0_ATI, GL_NONE, GL_NONE, GL_REG_2_ATI,
                        GL_NONE, GL_NONE);
  glColorFragmentOp2ATI(GL_MUL_ATI, GL_REG_0_ATI, GL_NONE, GL_NONE, GL_REG_0_ATI, GL_NONE, GL_NONE,
                        GL_PRIMARY_COLOR_ARB, GL_NONE, GL_NONE);
  EndShader("Creating and binding ATI spot shader to %d\n");
}

//---------------------------------------------------------------------------------------
// Material

iMaterial_Fallback01_BaseLight::iMaterial_Fallback01_BaseLight(
    bool abNormalMap, bool abUsesEye, const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
    cImageManager* apImageManager, cTextureManager* apTextureManager, cRenderer2D* apRenderer,
    cGpuProgramManager* apProgramManager, eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D),
      mpNormalizationMap(nullptr),
      mpSpotNegativeRejectMap(nullptr),
      mbUsesEye(abUsesEye),
      mbUseNormalMap(abNormalMap) {
  mbIsTransperant = false;
  mbIsGlowing = false;
  mbUsesLights = true;
  // The table must start out null because some entries are never assigned here, yet are still
  // read: entry 7, for pass 1 of a light that isn't a spot, is returned as "no fragment program",
  // and entries 2 and 5 are handed to ReleasePrograms().
  for (iGpuProgram*& pProgram : mvLightPrograms) pProgram = nullptr;

  const bool bATI = mpLowLevelGraphics && mpLowLevelGraphics->GetCaps(eGraphicCaps_ATIFragmentShader) != 0;

  // The states are shared by every fallback material; the first one made builds them.
  if (mpLowLevelGraphics) {
    gDiffuseGLState.InitOnce(mpLowLevelGraphics);
    gBumpGLState.InitOnce(mpLowLevelGraphics);
    gSpotGLState.InitOnce(mpLowLevelGraphics);
    if (bATI) {
      gATISpotGLState.InitOnce(mpLowLevelGraphics);
      gATIBumpGLState.InitOnce(mpLowLevelGraphics);
      gATIDiffuseGLState.InitOnce(mpLowLevelGraphics);
    }
  }

  if (mpProgramManager) {
    // Entry 3 asks for the same file as entry 0 with its own call instead of copying the pointer,
    // so each entry passed to ReleasePrograms() stands for one CreateProgram() call.
    mvLightPrograms[0] = mpProgramManager->CreateProgram(kPointPass0Program, "main", eGpuProgramType_Vertex);
    mvLightPrograms[1] = mpProgramManager->CreateProgram(kPointPass1Program, "main", eGpuProgramType_Vertex);
    mvLightPrograms[3] = mpProgramManager->CreateProgram(kPointPass0Program, "main", eGpuProgramType_Vertex);
    mvLightPrograms[4] = mpProgramManager->CreateProgram(kSpotPass1Program, "main", eGpuProgramType_Vertex);
  }

  iGLStateProgram* pPass0State;
  if (mbUseNormalMap) {
    // The cast gives both branches a common base pointer; the two state classes are different
    // types, and the conditional operator wouldn't compile without it.
    pPass0State = bATI ? static_cast<iGLStateProgram*>(&gATIBumpGLState) : &gBumpGLState;
  } else {
    pPass0State = bATI ? static_cast<iGLStateProgram*>(&gATIDiffuseGLState) : &gDiffuseGLState;
  }
  // Pass 0 doesn't depend on the light type, so the same state serves the group at entry 6 and the
  // spot group at entry 9.
  mvLightPrograms[6] = pPass0State;
  mvLightPrograms[9] = pPass0State;
  // This is pass 1 of a spot light, 9 + 1. Without the ATI extension the pass has no fragment
  // program.
  mvLightPrograms[10] = bATI ? &gATISpotGLState : nullptr;

  if (mpProgramManager) {
    mpProgram[0][1] = mpProgramManager->CreateProgram("Diffuse_Color_vp.cg", "main", eGpuProgramType_Vertex);
  }
  litparts::Load(mpTextureManager, &mpNormalizationMap, &mpSpotNegativeRejectMap);
}

iMaterial_Fallback01_BaseLight::~iMaterial_Fallback01_BaseLight() {
  litparts::Release(mpTextureManager, mpNormalizationMap, mpSpotNegativeRejectMap);
  // Entries 0 to 5 are programs of the manager; the GL states above them are shared.
  litparts::ReleasePrograms(mpProgramManager, mvLightPrograms, 6);
}

iTexture* iMaterial_Fallback01_BaseLight::GetAttenuationTexture(iLight3D* apLight) {
  return litparts::AttenuationTexture(mpTextureManager, apLight);
}

//---------------------------------------------------------------------------------------
// 3D protocol

iGpuProgram* iMaterial_Fallback01_BaseLight::GetVertexProgram(eMaterialRenderType aType, int alPass,
                                                              iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Diffuse:
      return mpProgram[0][1];
    case eMaterialRenderType_Light:
      // The range check keeps the index inside its group. A point light's pass 3 would otherwise
      // pick entry 3, which belongs to the other light kinds, and pass -1 would read before the
      // array.
      if (alPass < 0 || alPass >= GetNumOfPasses(aType, apLight)) return nullptr;
      return mvLightPrograms[VertexEntry(apLight) + alPass];
    default:
      return nullptr;
  }
}

bool iMaterial_Fallback01_BaseLight::VertexProgramUsesLight(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Light;
}

// The answer depends on the flag given to the constructor, so a derived material whose light
// programs need the eye position must pass true for abUsesEye.
bool iMaterial_Fallback01_BaseLight::VertexProgramUsesEye(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Light && mbUsesEye;
}

iGpuProgram* iMaterial_Fallback01_BaseLight::GetFragmentProgram(eMaterialRenderType aType, int alPass,
                                                                iLight3D* apLight) {
  if (aType != eMaterialRenderType_Light) return nullptr;
  if (alPass < 0 || alPass >= GetNumOfPasses(aType, apLight)) return nullptr;
  // The grouping differs from that of the vertex programs: a light that is neither point nor spot
  // takes its vertex programs from entry 3 but its fragment states from entry 6. A spot light's
  // pass 1 uses entries 4 and 10.
  return mvLightPrograms[(IsSpot(apLight) ? 9 : 6) + alPass];
}

eMaterialAlphaMode iMaterial_Fallback01_BaseLight::GetAlphaMode(eMaterialRenderType aType, int, iLight3D*) {
  // Alpha matters only in the depth pass; the light and diffuse passes are solid even for a
  // material with alpha.
  if (aType == eMaterialRenderType_Z && mbHasAlpha) return eMaterialAlphaMode_Trans;
  return eMaterialAlphaMode_Solid;
}

eMaterialBlendMode iMaterial_Fallback01_BaseLight::GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D*) {
  switch (aType) {
    case eMaterialRenderType_Z:
      return eMaterialBlendMode_Replace;
    case eMaterialRenderType_Light:
      // Pass 0 lays the intensity into alpha; pass 1 adds the colour weighted by it.
      if (alPass == 0) return eMaterialBlendMode_Replace;
      // With 0.25 in destination alpha, a colour of 0.8 adds 0.2, so a pixel already at 0.1
      // becomes 0.3.
      if (alPass == 1) return eMaterialBlendMode_DestAlphaAdd;
      return eMaterialBlendMode_Add;
    case eMaterialRenderType_Diffuse:
      return eMaterialBlendMode_Add;
    default:
      return eMaterialBlendMode_None;
  }
}

eMaterialChannelMode iMaterial_Fallback01_BaseLight::GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D*) {
  // Pass 0 replaces what it writes, so it must be limited to alpha; otherwise each light would
  // wipe out the colour added by the lights before it.
  if (aType == eMaterialRenderType_Light && alPass == 0) return eMaterialChannelMode_A;
  return eMaterialChannelMode_RGBA;
}

iTexture* iMaterial_Fallback01_BaseLight::GetTexture(int alUnit, eMaterialRenderType aType, int alPass,
                                                     iLight3D* apLight) {
  iTexture* pTexture;
  // pTexture has no initial value and may be read only when the helper returns true. Past this
  // line the request is treated as one for a light pass.
  if (litparts::PassTextureWithoutLight(mvTexture, alUnit, aType, &pTexture)) return pTexture;

  if (alPass == 0) {
    switch (alUnit) {
      case 0:
        return mpNormalizationMap;
      case 1:
        // Without a normal map, unit 1 stays empty and the attenuation still sits on unit 2, so
        // both variants share one unit layout.
        return mbUseNormalMap ? mvTexture[eMaterialTexture_NMap] : nullptr;
      case 2:
        return GetAttenuationTexture(apLight);
      default:
        return nullptr;
    }
  }

  // Every pass number other than 0 ends up here, as GetTexture() makes no range check of its own.
  switch (alUnit) {
    case 0:
      return mvTexture[eMaterialTexture_Diffuse];
    case 1:
      return SpotTexture(apLight);
    case 2:
      return IsSpot(apLight) ? mpSpotNegativeRejectMap : nullptr;
    default:
      return nullptr;
  }
}

eMaterialBlendMode iMaterial_Fallback01_BaseLight::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_None;
}

int iMaterial_Fallback01_BaseLight::GetNumOfPasses(eMaterialRenderType aType, iLight3D*) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Diffuse:
      return 1;
    case eMaterialRenderType_Light:
      return 2;
    default:
      return 0;
  }
}

bool iMaterial_Fallback01_BaseLight::UsesType(eMaterialRenderType aType) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Light:
      return true;
    case eMaterialRenderType_Diffuse:
      // The diffuse pass is wanted only for an illumination texture. The test for an empty vector
      // comes first because indexing an empty mvTexture would be undefined.
      return !mvTexture.empty() && mvTexture[eMaterialTexture_Illumination] != nullptr;
    default:
      return false;
  }
}

tTextureTypeList iMaterial_Fallback01_BaseLight::GetTextureTypes() { return LitTextureTypes(mbUseNormalMap, false); }

//---------------------------------------------------------------------------------------
// 2D protocol

bool iMaterial_Fallback01_BaseLight::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
void iMaterial_Fallback01_BaseLight::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag iMaterial_Fallback01_BaseLight::GetBatchFlags(eMaterialRenderType) { return 0; }
// The 2D calls are inert for this material: no pass is started or continued and no vertex is
// edited. Its rendering is described by the 3D getters alone.
bool iMaterial_Fallback01_BaseLight::NextPass(eMaterialRenderType) { return false; }
bool iMaterial_Fallback01_BaseLight::HasMultiplePasses(eMaterialRenderType) { return false; }
int iMaterial_Fallback01_BaseLight::GetType(eMaterialRenderType) { return 1; }
void iMaterial_Fallback01_BaseLight::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*,
                                                  unsigned int) {}

}  // namespace kes
