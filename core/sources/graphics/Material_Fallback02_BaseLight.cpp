// The second fallback level of the lit materials and its two-unit states.
#include "graphics/Material_Fallback02_BaseLight.h"

#include "LitMaterialParts.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MaterialType.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Light3D.h"

namespace kes {

// Lights a surface with at most two textures per pass, spending an extra pass on lights that
// aren't point lights. Pass 0 writes the dot product times the attenuation into destination alpha;
// for a light other than a point light, pass 1 multiplies that alpha by the negative-reject map;
// the last pass adds the diffuse colour weighted by it. The constructor fills mvLightPrograms with
// vertex programs below entry 6 and shared states from 6 on. IsPoint() sets the pass count, blend
// mode, channel mask and textures, so these must change together.
cGLStateTwoUnits_Diffuse gTwoUnitsDiffuseGLState;
cGLStateTwoUnits_ATIDiffuse gTwoUnitsATIDiffuseGLState;
cGLStateTwoUnits_Spot gTwoUnitsSpotGLState;

using litparts::IsSpot;
using litparts::SpotTexture;

namespace {

// A missing light counts as a point light, so each getter that asks here gives it the two-pass
// layout.
bool IsPoint(iLight3D* apLight) { return apLight == nullptr || apLight->GetLightType() == eLight3DType_Point; }

}  // namespace

//---------------------------------------------------------------------------------------
// States

void cGLStateTwoUnits_Diffuse::Bind() { litparts::BindFlatNormalDot3(mpLowGfx); }

void cGLStateTwoUnits_Diffuse::UnBind() { litparts::UnBindFlatNormalDot3(mpLowGfx); }

// The attenuation sits on unit 1 here, matching GetTexture() for pass 0, because only units 0 and
// 1 are used at this level.
void cGLStateTwoUnits_ATIDiffuse::InitData() {
  BuildFlatNormalDiffuse(1, "Creating and binding ATI two unit diffuse shader to %d\n");
}

//---------------------------------------------------------------------------------------
// Material

iMaterial_Fallback02_BaseLight::iMaterial_Fallback02_BaseLight(
    const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
    eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D),
      mpNormalizationMap(nullptr),
      mpSpotNegativeRejectMap(nullptr) {
  mbIsTransperant = false;
  mbIsGlowing = false;
  mbUsesLights = true;
  // Entries that get no program or state must read as null, since GetFragmentProgram() returns
  // entries 7, 8, 10 and 11 for the later passes.
  for (iGpuProgram*& pProgram : mvLightPrograms) pProgram = nullptr;

  const bool bATI = mpLowLevelGraphics && mpLowLevelGraphics->GetCaps(eGraphicCaps_ATIFragmentShader) != 0;

  // The states are shared by every material of this level; the first one made builds them.
  if (mpLowLevelGraphics) {
    gTwoUnitsDiffuseGLState.InitOnce(mpLowLevelGraphics);
    gTwoUnitsSpotGLState.InitOnce(mpLowLevelGraphics);
    if (bATI) gTwoUnitsATIDiffuseGLState.InitOnce(mpLowLevelGraphics);
  }

  if (mpProgramManager) {
    // Each row gives a table entry and its file. Entries 0 and 1 are the two passes of a point
    // light, and 3 to 5 the three passes of the other kinds. Entry 2 stays null because a point
    // light has no third pass.
    const struct {
      int mlEntry;
      const char* msFile;
    } vPrograms[] = {
        {0, "Fallback02_Diffuse_Light_p1_vp.cg"},      {1, "Fallback02_Diffuse_Light_p2_vp.cg"},
        {3, "Fallback02_Diffuse_Light_p1_vp.cg"},      {4, "Fallback02_Diffuse_Light_Spot_p2_vp.cg"},
        {5, "Fallback02_Diffuse_Light_Spot_p3_vp.cg"},
    };
    for (const auto& program : vPrograms) {
      mvLightPrograms[program.mlEntry] =
          mpProgramManager->CreateProgram(program.msFile, "main", eGpuProgramType_Vertex);
    }
  }

  // The cast is required because the two states have different types and the conditional operator
  // needs one common pointer type.
  iGLStateProgram* pPass0State =
      bATI ? static_cast<iGLStateProgram*>(&gTwoUnitsATIDiffuseGLState) : &gTwoUnitsDiffuseGLState;
  // Only pass 0 has a fragment state, the same one for both light groups; the later passes run
  // without a fragment program.
  mvLightPrograms[6] = pPass0State;
  mvLightPrograms[9] = pPass0State;

  if (mpProgramManager) {
    mpProgram[0][1] = mpProgramManager->CreateProgram("Diffuse_Color_vp.cg", "main", eGpuProgramType_Vertex);
  }
  litparts::Load(mpTextureManager, &mpNormalizationMap, &mpSpotNegativeRejectMap);
}

iMaterial_Fallback02_BaseLight::~iMaterial_Fallback02_BaseLight() {
  litparts::Release(mpTextureManager, mpNormalizationMap, mpSpotNegativeRejectMap);
  // Entries 0 to 5 are programs of the manager; the GL states above them are shared.
  litparts::ReleasePrograms(mpProgramManager, mvLightPrograms, 6);
}

iTexture* iMaterial_Fallback02_BaseLight::GetAttenuationTexture(iLight3D* apLight) {
  return litparts::AttenuationTexture(mpTextureManager, apLight);
}

//---------------------------------------------------------------------------------------
// 3D protocol

iGpuProgram* iMaterial_Fallback02_BaseLight::GetVertexProgram(eMaterialRenderType aType, int alPass,
                                                              iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Diffuse:
      return mpProgram[0][1];
    case eMaterialRenderType_Light:
      // The limit depends on the light: pass 2 is valid for a spot light and gives entry 3 + 2 =
      // 5, while for a point light it is refused.
      if (alPass < 0 || alPass >= GetNumOfPasses(aType, apLight)) return nullptr;
      return mvLightPrograms[(IsPoint(apLight) ? 0 : 3) + alPass];
    default:
      return nullptr;
  }
}

bool iMaterial_Fallback02_BaseLight::VertexProgramUsesLight(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Light;
}

bool iMaterial_Fallback02_BaseLight::VertexProgramUsesEye(eMaterialRenderType, int, iLight3D*) { return false; }

iGpuProgram* iMaterial_Fallback02_BaseLight::GetFragmentProgram(eMaterialRenderType aType, int alPass,
                                                                iLight3D* apLight) {
  if (aType != eMaterialRenderType_Light) return nullptr;
  if (alPass < 0 || alPass >= GetNumOfPasses(aType, apLight)) return nullptr;
  // For a light that is neither point nor spot, the base here is 6 although its vertex programs
  // start at 3.
  return mvLightPrograms[(IsSpot(apLight) ? 9 : 6) + alPass];
}

eMaterialAlphaMode iMaterial_Fallback02_BaseLight::GetAlphaMode(eMaterialRenderType aType, int, iLight3D*) {
  if (aType == eMaterialRenderType_Z && mbHasAlpha) return eMaterialAlphaMode_Trans;
  return eMaterialAlphaMode_Solid;
}

eMaterialBlendMode iMaterial_Fallback02_BaseLight::GetBlendMode(eMaterialRenderType aType, int alPass,
                                                                iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
      return eMaterialBlendMode_Replace;
    case eMaterialRenderType_Light:
      // Pass 0 lays the intensity into alpha; a spot light's pass 1 cuts it by the negative-reject
      // map; the colour pass adds the colour weighted by it.
      if (alPass == 0) return eMaterialBlendMode_Replace;
      // Pass 1 means different things by light kind: for a point light it is already the colour
      // pass, for the others it still works on alpha. The point case must therefore be settled
      // before the tests below.
      if (IsPoint(apLight)) return alPass == 1 ? eMaterialBlendMode_DestAlphaAdd : eMaterialBlendMode_Add;
      // An intensity of 0.5 stays 0.5 where the reject map holds 1 and drops to 0 where it holds
      // 0, so the colour pass adds nothing there.
      if (alPass == 1) return eMaterialBlendMode_Mul;
      if (alPass == 2) return eMaterialBlendMode_DestAlphaAdd;
      return eMaterialBlendMode_Add;
    case eMaterialRenderType_Diffuse:
      return eMaterialBlendMode_Add;
    default:
      return eMaterialBlendMode_None;
  }
}

eMaterialChannelMode iMaterial_Fallback02_BaseLight::GetChannelMode(eMaterialRenderType aType, int alPass,
                                                                    iLight3D* apLight) {
  if (aType != eMaterialRenderType_Light) return eMaterialChannelMode_RGBA;
  // Passes that prepare the intensity may touch alpha alone, or they would overwrite or darken the
  // colour gathered from earlier lights. That is pass 0 for a point light and passes 0 and 1 for
  // the others.
  const int lAlphaPasses = IsPoint(apLight) ? 1 : 2;
  return alPass >= 0 && alPass < lAlphaPasses ? eMaterialChannelMode_A : eMaterialChannelMode_RGBA;
}

iTexture* iMaterial_Fallback02_BaseLight::GetTexture(int alUnit, eMaterialRenderType aType, int alPass,
                                                     iLight3D* apLight) {
  iTexture* pTexture;
  // The helper's result is valid only when it returns true; after this line the switch on alPass
  // assumes a light pass.
  if (litparts::PassTextureWithoutLight(mvTexture, alUnit, aType, &pTexture)) return pTexture;

  switch (alPass) {
    case 0:
      if (alUnit == 0) return mpNormalizationMap;
      if (alUnit == 1) return GetAttenuationTexture(apLight);
      return nullptr;
    case 1:
      if (alUnit != 0) return nullptr;
      // This choice has to agree with GetBlendMode(): the diffuse texture goes with the additive
      // blend of a point light, the reject map with the multiply blend of the other kinds.
      return IsPoint(apLight) ? mvTexture[eMaterialTexture_Diffuse] : mpSpotNegativeRejectMap;
    case 2:
      if (alUnit == 0) return mvTexture[eMaterialTexture_Diffuse];
      // The spot texture joins the diffuse texture only in the third pass. Together with the
      // reject map they would need three units, which is why that map has a pass to itself.
      if (alUnit == 1) return SpotTexture(apLight);
      return nullptr;
    default:
      return nullptr;
  }
}

eMaterialBlendMode iMaterial_Fallback02_BaseLight::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_None;
}

int iMaterial_Fallback02_BaseLight::GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Diffuse:
      return 1;
    case eMaterialRenderType_Light:
      // The loop bound for light passes: 0 and 1 for a point or missing light, 0 to 2 for the
      // rest.
      return IsPoint(apLight) ? 2 : 3;
    default:
      return 0;
  }
}

bool iMaterial_Fallback02_BaseLight::UsesType(eMaterialRenderType aType) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Light:
      return true;
    case eMaterialRenderType_Diffuse:
      // Checking for an empty vector first keeps the index valid before textures have been
      // assigned. Without an illumination texture the diffuse pass is skipped, though
      // GetNumOfPasses() still reports 1 for it.
      return !mvTexture.empty() && mvTexture[eMaterialTexture_Illumination] != nullptr;
    default:
      return false;
  }
}

// The first flag is false because no pass at this level reads a normal map.
tTextureTypeList iMaterial_Fallback02_BaseLight::GetTextureTypes() { return LitTextureTypes(false, false); }

//---------------------------------------------------------------------------------------
// 2D protocol

bool iMaterial_Fallback02_BaseLight::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
void iMaterial_Fallback02_BaseLight::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag iMaterial_Fallback02_BaseLight::GetBatchFlags(eMaterialRenderType) { return 0; }
// The 2D calls do nothing and report no further pass; this material is driven through the 3D
// getters.
bool iMaterial_Fallback02_BaseLight::NextPass(eMaterialRenderType) { return false; }
bool iMaterial_Fallback02_BaseLight::HasMultiplePasses(eMaterialRenderType) { return false; }
int iMaterial_Fallback02_BaseLight::GetType(eMaterialRenderType) { return 1; }
void iMaterial_Fallback02_BaseLight::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*,
                                                  unsigned int) {}

}  // namespace kes
