// The 3D renderer's render settings and fog ramp textures.
#include "graphics/Renderer3D.h"

#include <vector>

#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderList.h"
#include "graphics/RenderSettings.h"
#include "graphics/Texture.h"
#include "scene/Camera3D.h"
#include "scene/RenderableContainer.h"
#include "scene/World3D.h"

namespace kes {

namespace {

// Texels of a fog ramp: the amount of fog grows from 0 at texel 0 to 255 at texel 255.
enum eFogRamp { eFogRamp_Solid, eFogRamp_Add, eFogRamp_Alpha };
const int kFogRampSize = 256;

iTexture* CreateFogRamp(iLowLevelGraphics* apLowLevelGraphics, const tString& asName, eFogRamp aRamp) {
  iTexture* pTex = apLowLevelGraphics->CreateTexture(asName, false, eTextureType_Normal, eTextureTarget_1D);
  if (pTex == nullptr) return nullptr;

  std::vector<unsigned char> vData(kFogRampSize * 2);
  for (int i = 0; i < kFogRampSize; ++i) {
    const unsigned char lI = static_cast<unsigned char>(i);
    unsigned char* pTexel = &vData[static_cast<size_t>(i) * 2];
    switch (aRamp) {
      case eFogRamp_Solid:
        pTexel[0] = 255;
        pTexel[1] = static_cast<unsigned char>(255 - i);
        break;
      case eFogRamp_Add:
        pTexel[0] = lI;
        pTexel[1] = lI;
        break;
      case eFogRamp_Alpha:
        pTexel[0] = 255;
        pTexel[1] = lI;
        break;
    }
  }
  pTex->CreateFromArray(vData.data(), 2, cVector3<int>(kFogRampSize, 1, 1));
  pTex->SetWrapS(eTextureWrap_ClampToEdge);
  pTex->SetWrapR(eTextureWrap_ClampToEdge);
  if (aRamp == eFogRamp_Solid) pTex->SetWrapT(eTextureWrap_ClampToEdge);
  return pTex;
}

}  // namespace

cRenderer3D::cRenderer3D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mpResources(apResources),
      mpRenderSettings(new cRenderSettings()),
      mpRenderList(new cRenderList()),
      mpFogLinearSolidTexture(nullptr),
      mpFogLinearAddTexture(nullptr),
      mpFogLinearAlphaTexture(nullptr) {
  mpRenderSettings->mpLowLevel = apLowLevelGraphics;
  if (apLowLevelGraphics) {
    mpFogLinearSolidTexture = CreateFogRamp(apLowLevelGraphics, "FogLinearSolid", eFogRamp_Solid);
    mpFogLinearAddTexture = CreateFogRamp(apLowLevelGraphics, "FogLinearAdd", eFogRamp_Add);
    mpFogLinearAlphaTexture = CreateFogRamp(apLowLevelGraphics, "FogLinearAlpha", eFogRamp_Alpha);
  }
}

cRenderer3D::~cRenderer3D() {
  delete mpFogLinearSolidTexture;
  delete mpFogLinearAddTexture;
  delete mpFogLinearAlphaTexture;
  delete mpRenderSettings;
  delete mpRenderList;
}

void cRenderer3D::UpdateRenderList(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime) {
  mpRenderList->Clear();
  mpRenderList->SetCamera(apCamera);
  mpRenderList->SetFrameTime(afFrameTime);
  apWorld->GetRenderContainer()->GetVisible(apCamera->GetFrustum(), mpRenderList);
}

void cRenderer3D::RenderWorld(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime) {
  (void)apWorld;
  (void)apCamera;
  (void)afFrameTime;
}

}  // namespace kes
