// The pieces the lit 3D material levels share.
#include "LitMaterialParts.h"

#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Light3D.h"
#include "scene/Light3DSpot.h"

namespace kes {
namespace litparts {

namespace {

// The flat normal (0, 0, 1) in colour encoding, for the combiners' DOT3 (which expands both
// arguments from 0..1 to -1..1).
const cColor kFlatNormalColor(0.5f, 0.5f, 1.0f, 0.0f);

// Accepts null so that Load can pass on a map that failed to load without testing it first.
void ClampToEdge(iTexture* apTexture) {
  if (apTexture == nullptr) return;
  apTexture->SetWrapS(eTextureWrap_ClampToEdge);
  apTexture->SetWrapT(eTextureWrap_ClampToEdge);
}

}  // namespace

// Without a texture manager both output pointers stay untouched, so the caller must set them to
// null beforehand, as iMaterial_BaseLight does in its initialiser list.
void Load(cTextureManager* apTextureManager, iTexture** appNormalizationMap, iTexture** appSpotNegativeRejectMap) {
  if (apTextureManager == nullptr) return;
  *appNormalizationMap = apTextureManager->CreateCubeMap("Normalization", false, false, eTextureType_Normal, 0);
  ClampToEdge(*appNormalizationMap);
  *appSpotNegativeRejectMap =
      apTextureManager->Create1D("core_spot_negative_reject", false, false, eTextureType_Normal, 0);
  ClampToEdge(*appSpotNegativeRejectMap);
}

// Takes the pointers by value, so the caller's copies still hold the old addresses afterwards and
// must not be used or released again.
void Release(cTextureManager* apTextureManager, iTexture* apNormalizationMap, iTexture* apSpotNegativeRejectMap) {
  if (apTextureManager == nullptr) return;
  if (apNormalizationMap) apTextureManager->Destroy(apNormalizationMap);
  if (apSpotNegativeRejectMap) apTextureManager->Destroy(apSpotNegativeRejectMap);
}

void ReleasePrograms(cGpuProgramManager* apProgramManager, iGpuProgram* const* apPrograms, int alCount) {
  if (apProgramManager == nullptr) return;
  for (int i = 0; i < alCount; ++i) {
    if (apPrograms[i]) apProgramManager->Destroy(apPrograms[i]);
  }
}

bool IsSpot(iLight3D* apLight) { return apLight && apLight->GetLightType() == eLight3DType_Spot; }

// The light type is tested before the cast, so a null light or another kind of light gives null.
iTexture* SpotTexture(iLight3D* apLight) {
  cLight3DSpot* pSpot = IsSpot(apLight) ? dynamic_cast<cLight3DSpot*>(apLight) : nullptr;
  return pSpot ? pSpot->GetTexture() : nullptr;
}

iTexture* AttenuationTexture(cTextureManager* apTextureManager, iLight3D* apLight) {
  if (apLight == nullptr) return nullptr;
  iTexture* pTexture = apLight->GetAttenuationTexture();
  // The falloff map's name is the key for the new texture. Storing the result on the light means
  // later calls return at once; if creation gives null, the next call tries again.
  if (pTexture == nullptr && apTextureManager && apLight->GetFalloffMap()) {
    pTexture = apTextureManager->CreateAttenuation(apLight->GetFalloffMap()->GetName());
    apLight->SetAttenuationTexture(pTexture);
  }
  return pTexture;
}

void BindFlatNormalDot3(iLowLevelGraphics* apLowGfx) {
  if (apLowGfx == nullptr) return;
  // The texture environment calls below name no unit and act on the active one, so unit 0 must be
  // selected first.
  apLowGfx->SetActiveTextureUnit(0);
  apLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Dot3RGBA);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Constant);
  // Expanded, the constant becomes (0.5 * 2 - 1, 0.5 * 2 - 1, 1 * 2 - 1) = (0, 0, 1), so the dot
  // product leaves just the z part of the light vector.
  apLowGfx->SetTextureConstantColor(kFlatNormalColor);
}

void UnBindFlatNormalDot3(iLowLevelGraphics* apLowGfx) {
  if (apLowGfx == nullptr) return;
  // Unit 0 is still the active unit on return. The constant colour is left as it was, since source
  // 1 no longer reads it.
  apLowGfx->SetActiveTextureUnit(0);
  apLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Previous);
}

bool PassTextureWithoutLight(const std::vector<iTexture*>& avTextures, int alUnit, eMaterialRenderType aType,
                             iTexture** appTexture) {
  *appTexture = nullptr;
  // An empty table, as in a material built on images, counts as answered with null even for the
  // light pass. Callers may therefore index avTextures freely once this returns false.
  if (avTextures.empty()) return true;
  switch (aType) {
    case eMaterialRenderType_Z:
      // Units other than 0 are answered too: they return true with a null texture.
      if (alUnit == 0) *appTexture = avTextures[eMaterialTexture_Diffuse];
      return true;
    case eMaterialRenderType_Diffuse:
      if (alUnit == 0) *appTexture = avTextures[eMaterialTexture_Illumination];
      return true;
    case eMaterialRenderType_Light:
      return false;
    default:
      return true;
  }
}

}  // namespace litparts
}  // namespace kes
