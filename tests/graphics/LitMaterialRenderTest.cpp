// The lit materials drawn for real: a textured, normal-mapped quad filling the window, drawn
// pass by pass through the material's answers with the program parameters set as the
// renderer sets them, then read back and compared with the lighting model (diffuse texture
// times N·L times the falloff map at the distance in light radii, times the spot texture for
// a spot light, plus a highlight for the specular materials and the ambient colour).
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "LitMaterialRig.h"
#include "graphics/GpuProgram.h"
#include "graphics/RenderSettings.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/Sector.h"

using namespace kes;

namespace {

const int kSize = 128;

// Writes a square PNG of one colour.
void WriteSolid(const std::string& asPath, int alSize, const kestest::tImageRGBA& aColor) {
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormat(0, alSize, alSize, 32, SDL_PIXELFORMAT_ABGR8888);
  REQUIRE(pSurface != nullptr);
  SDL_FillRect(pSurface, nullptr, SDL_MapRGBA(pSurface->format, aColor[0], aColor[1], aColor[2], aColor[3]));
  REQUIRE(IMG_SavePNG(pSurface, asPath.c_str()) == 0);
  SDL_FreeSurface(pSurface);
}

// A white disc of radius 12 on black, 32 by 32: what a spot light projects.
void WriteDisc(const std::string& asPath) {
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ABGR8888);
  REQUIRE(pSurface != nullptr);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float fDx = x + 0.5f - 16, fDy = y + 0.5f - 16;
      const Uint8 v = fDx * fDx + fDy * fDy < 144 ? 255 : 0;
      static_cast<Uint32*>(pSurface->pixels)[y * 32 + x] = SDL_MapRGBA(pSurface->format, v, v, v, 255);
    }
  REQUIRE(IMG_SavePNG(pSurface, asPath.c_str()) == 0);
  SDL_FreeSurface(pSurface);
}

// The rig's falloff ramp: texel i holds 255 - 17 i, read linearly and clamped to its edges.
float Falloff(float afT) {
  const float fIdx = std::min(std::max(afT * 16 - 0.5f, 0.0f), 15.0f);
  const int lIdx = std::min(static_cast<int>(fIdx), 14);
  const float fFrac = fIdx - lIdx;
  return ((255 - 17 * lIdx) * (1 - fFrac) + (255 - 17 * (lIdx + 1)) * fFrac) / 255.0f;
}

// The world point under a pixel: the quad spans (-1, -1) to (1, 1) at z = 0, y up.
cVector3f WorldAt(int x, int y) { return cVector3f((x + 0.5f) / kSize * 2 - 1, 1 - (y + 0.5f) / kSize * 2, 0); }

// N·L times the falloff for a light at avLight with range afRange, over the +z facing quad.
float Diffuse(const cVector3f& avLight, float afRange, int x, int y) {
  const cVector3f vTo = avLight - WorldAt(x, y);
  const float fDist = std::sqrt(vTo.x * vTo.x + vTo.y * vTo.y + vTo.z * vTo.z);
  return std::max(vTo.z / fDist, 0.0f) * Falloff(fDist / afRange);
}

int Byte(float afX) { return static_cast<int>(std::lround(std::min(std::max(afX, 0.0f), 1.0f) * 255)); }

// What the renderer's render states would do for a material, unit by unit and pass by pass.
struct cLitScene {
  kestest::cLitMaterialRig& mRig;
  iLowLevelGraphics* mpGfx;
  iVertexBuffer* mpQuad = nullptr;
  iTexture* mpFalloff = nullptr;
  iTexture* mpSpotTexture = nullptr;
  cVector3f mvEye = cVector3f(0, 0, 3);

  explicit cLitScene(kestest::cLitMaterialRig& aRig) : mRig(aRig), mpGfx(aRig.mpLowLevel) {
    mpFalloff = aRig.Textures()->Create1D("ramp.png", false, false, eTextureType_Normal, 0);
    mpSpotTexture = aRig.Textures()->Create2D("disc.png", false, false, eTextureType_Normal, 0);
    REQUIRE(mpFalloff != nullptr);
    REQUIRE(mpSpotTexture != nullptr);
    for (iTexture* pTex : {mpFalloff, mpSpotTexture}) {
      pTex->SetWrapS(eTextureWrap_ClampToEdge);
      pTex->SetWrapT(eTextureWrap_ClampToEdge);
    }

    mpQuad = mpGfx->CreateVertexBuffer(
        eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Texture0 | eVertexFlag_Color0 | eVertexFlag_Texture1,
        eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static);
    REQUIRE(mpQuad != nullptr);
    const float vX[] = {-1, 1, 1, -1}, vY[] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      mpQuad->AddVertex(eVertexFlag_Position, cVector3f(vX[i], vY[i], 0));
      mpQuad->AddVertex(eVertexFlag_Normal, cVector3f(0, 0, 1));
      mpQuad->AddVertex(eVertexFlag_Texture0, cVector3f((vX[i] + 1) / 2, (vY[i] + 1) / 2, 0));
      mpQuad->AddColor(eVertexFlag_Color0, cColor(1, 1, 1, 1));
    }
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) mpQuad->AddIndex(i);
    REQUIRE(mpQuad->Compile(eVertexCompileFlag_CreateTangents));
  }
  ~cLitScene() {
    delete mpQuad;
    mRig.Textures()->Destroy(mpFalloff);
    mRig.Textures()->Destroy(mpSpotTexture);
  }

  void Clear() {
    mpGfx->SetIdentityMatrix(eMatrix_Projection);
    mpGfx->SetIdentityMatrix(eMatrix_ModelView);
    mpGfx->SetDepthTestActive(false);
    mpGfx->SetCullActive(false);
    mpGfx->SetColorWriteActive(true, true, true, true);
    mpGfx->SetClearColor(cColor(0, 0, 0, 0));
    mpGfx->ClearScreen();
  }

  void SetBlend(eMaterialBlendMode aMode) {
    static const eBlendFunc vFactors[][2] = {
        {eBlendFunc_One, eBlendFunc_Zero},      {eBlendFunc_One, eBlendFunc_One},
        {eBlendFunc_Zero, eBlendFunc_SrcColor}, {eBlendFunc_DestColor, eBlendFunc_SrcColor},
        {eBlendFunc_One, eBlendFunc_Zero},      {eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
        {eBlendFunc_DestAlpha, eBlendFunc_One},
    };
    mpGfx->SetBlendActive(aMode != eMaterialBlendMode_None);
    if (aMode != eMaterialBlendMode_None) mpGfx->SetBlendFunc(vFactors[aMode][0], vFactors[aMode][1]);
  }

  void SetChannels(eMaterialChannelMode aMode) {
    const bool bColor = aMode == eMaterialChannelMode_RGBA || aMode == eMaterialChannelMode_RGB;
    const bool bAlpha = aMode == eMaterialChannelMode_RGBA || aMode == eMaterialChannelMode_A;
    mpGfx->SetColorWriteActive(bColor, bColor, bColor, bAlpha);
  }

  void DrawPass(iMaterial* apMat, eMaterialRenderType aType, int alPass, iLight3D* apLight) {
    SetBlend(apMat->GetBlendMode(aType, alPass, apLight));
    SetChannels(apMat->GetChannelMode(aType, alPass, apLight));

    iGpuProgram* pVertex = apMat->GetVertexProgram(aType, alPass, apLight);
    REQUIRE(pVertex != nullptr);
    pVertex->Bind();
    if (iMaterialProgramSetup* pSetup = apMat->GetVertexProgramSetup(aType, alPass, apLight)) {
      pSetup->Setup(pVertex, mRig.Settings());
    }
    pVertex->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    // No model matrix: the light and the eye go over in world space, the direction scale is 1/r.
    if (apMat->VertexProgramUsesLight(aType, alPass, apLight)) {
      const cColor& col = apLight->GetDiffuseColor();
      const cVector3f vPos = apLight->GetLightPosition();
      const float fInvRange = 1.0f / apLight->GetFarAttenuation();
      CHECK(pVertex->SetVec4f("LightColor", col.r, col.g, col.b, col.a));
      CHECK(pVertex->SetVec3f("LightPos", vPos.x, vPos.y, vPos.z));
      CHECK(pVertex->SetVec3f("LightDirMul", fInvRange, fInvRange, fInvRange));
      if (apLight->GetLightType() == eLight3DType_Spot) {
        CHECK(pVertex->SetMatrixf("spotViewProj", static_cast<cLight3DSpot*>(apLight)->GetViewProjMatrix()));
      }
    }
    if (apMat->VertexProgramUsesEye(aType, alPass, apLight)) {
      CHECK(pVertex->SetVec3f("EyePos", mvEye.x, mvEye.y, mvEye.z));
    }

    iGpuProgram* pFragment = apMat->GetFragmentProgram(aType, alPass, apLight);
    REQUIRE(pFragment != nullptr);
    pFragment->Bind();
    if (iMaterialProgramSetup* pSetup = apMat->GetFragmentProgramSetup(aType, alPass, apLight)) {
      pSetup->Setup(pFragment, mRig.Settings());
    }

    for (int lUnit = 0; lUnit < 8; ++lUnit) mpGfx->SetTexture(lUnit, apMat->GetTexture(lUnit, aType, alPass, apLight));
    mpQuad->Bind();
    mpQuad->Draw();
    mpQuad->UnBind();

    pVertex->UnBind();
    pFragment->UnBind();
    for (int lUnit = 0; lUnit < 8; ++lUnit) mpGfx->SetTexture(lUnit, nullptr);
  }

  /// The depth pass, the light's passes and the diffuse pass, as far as the material takes part.
  void Draw(iMaterial* apMat, iLight3D* apLight) {
    Clear();
    for (eMaterialRenderType aType : {eMaterialRenderType_Z, eMaterialRenderType_Light, eMaterialRenderType_Diffuse}) {
      if (!apMat->UsesType(aType)) continue;
      iLight3D* pLight = aType == eMaterialRenderType_Light ? apLight : nullptr;
      if (aType == eMaterialRenderType_Light && pLight == nullptr) continue;
      for (int lPass = 0; lPass < apMat->GetNumOfPasses(aType, pLight); ++lPass) DrawPass(apMat, aType, lPass, pLight);
    }
    SetBlend(eMaterialBlendMode_None);
    SetChannels(eMaterialChannelMode_RGBA);
  }

  int Grey(int x, int y) { return mRig.Pixel(x, y)[1]; }
};

// A rig with the quad's own textures: white "white.png" and a flat normal map "flat.png".
struct cRenderRig : kestest::cLitMaterialRig {
  explicit cRenderRig(int alImageUnits = 0) : kestest::cLitMaterialRig(alImageUnits, kSize, kSize) {
    const std::string sDir = kestest::MakeTempDir("litmat_render");
    WriteSolid(sDir + "/white.png", 4, {255, 255, 255, 255});
    WriteSolid(sDir + "/flat.png", 4, {128, 128, 255, 255});
    WriteDisc(sDir + "/disc.png");
    mpResources->AddResourceDir(sDir, "*.*");
  }

  // A material of the keyword with the white texture and the flat normal map.
  iMaterial* Quad(const char* asKeyword) {
    iMaterial* pMat = Create(asKeyword);
    pMat->SetTexture(Textures()->Create2D("white.png", false, false, eTextureType_Normal, 0), eMaterialTexture_Diffuse);
    pMat->SetTexture(Textures()->Create2D("flat.png", false, false, eTextureType_Normal, 0), eMaterialTexture_NMap);
    return pMat;
  }
};

// A spot light at (0, 0, 1) looking down -z with a 60 degree cone, projected with a bias into
// texture space.
/// A spot light whose texture matrix the test sets directly instead of placing the light.
class cFixedSpot : public cLight3DSpot {
 public:
  using cLight3DSpot::cLight3DSpot;
  void SetViewProjMatrix(const cMatrixf& a_mtxX) { m_mtxFixed = a_mtxX; }
  const cMatrixf& GetViewProjMatrix() override { return m_mtxFixed; }

 private:
  cMatrixf m_mtxFixed = cMatrixf::Identity;
};

cMatrixf SpotViewProj() {
  const float fNear = 0.1f, fFar = 5.0f, fF = 1.0f / std::tan(cMath::ToRad(30.0f));
  const cMatrixf mtxView(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1);
  const cMatrixf mtxProj(fF, 0, 0, 0, 0, fF, 0, 0, 0, 0, (fFar + fNear) / (fNear - fFar),
                         2 * fFar * fNear / (fNear - fFar), 0, 0, -1, 0);
  const cMatrixf mtxBias(0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1);
  return cMath::MatrixMul(mtxBias, cMath::MatrixMul(mtxProj, mtxView));
}

const int kTolerance = 8;
// Long enough that the light still reaches the corners outside the cone.
const float kSpotRange = 3;

}  // namespace

TEST_CASE("a point light lights the quad as the lighting model predicts") {
  cRenderRig rig;
  cLitScene scene(rig);
  iMaterial* pMat = rig.Quad("bump");

  cLight3DPoint light("point");
  light.SetPosition(cVector3f(-0.5f, 0, 0.5f));
  light.SetFarAttenuation(2);
  light.SetDiffuseColor(cColor(1, 1, 1, 1));
  light.SetFalloffMap(scene.mpFalloff);
  scene.Draw(pMat, &light);

  const int lNearX = 32, lFarX = 120, lY = 64;  // under the light, and near the far edge
  CHECK(scene.Grey(lNearX, lY) > scene.Grey(lFarX, lY) + 100);
  for (auto vPixel : {std::pair<int, int>{lNearX, lY}, {64, 64}, {lFarX, lY}, {10, 10}, {100, 120}}) {
    CAPTURE(vPixel.first);
    CAPTURE(vPixel.second);
    const kestest::tRGBA c = rig.Pixel(vPixel.first, vPixel.second);
    const int lExpected = Byte(Diffuse(light.GetLightPosition(), 2, vPixel.first, vPixel.second));
    CHECK(std::abs(c[0] - lExpected) <= kTolerance);
    CHECK(c[0] == c[1]);
    CHECK(c[1] == c[2]);
  }

  // A dimmer, red light gives a dimmer, red result.
  light.SetDiffuseColor(cColor(0.5f, 0, 0, 1));
  scene.Draw(pMat, &light);
  const kestest::tRGBA c = rig.Pixel(lNearX, lY);
  CHECK(std::abs(c[0] - Byte(0.5f * Diffuse(light.GetLightPosition(), 2, lNearX, lY))) <= kTolerance);
  CHECK(c[1] == 0);
  delete pMat;
}

TEST_CASE("a spot light shows its cone, in one pass and in two on a 4-unit card") {
  int vCentre[2] = {0, 0};
  for (int lUnits : {32, 4}) {
    CAPTURE(lUnits);
    cRenderRig rig(lUnits);
    cLitScene scene(rig);
    iMaterial* pMat = rig.Quad("bump");
    cFixedSpot light("spot");
    light.SetPosition(cVector3f(0, 0, 1));
    light.SetFarAttenuation(kSpotRange);
    light.SetDiffuseColor(cColor(1, 1, 1, 1));
    light.SetFalloffMap(scene.mpFalloff);
    light.SetTexture(scene.mpSpotTexture);
    light.SetViewProjMatrix(SpotViewProj());
    CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Light, &light) == (lUnits == 4 ? 2 : 1));
    scene.Draw(pMat, &light);

    // Inside the cone the disc is white and the light is as a point light's; outside it (but
    // well within the range) nothing.
    for (auto vPixel : {std::pair<int, int>{64, 64}, {54, 70}, {70, 58}}) {
      CAPTURE(vPixel.first);
      CHECK(std::abs(scene.Grey(vPixel.first, vPixel.second) -
                     Byte(Diffuse(light.GetLightPosition(), kSpotRange, vPixel.first, vPixel.second))) <= kTolerance);
    }
    for (auto vPixel : {std::pair<int, int>{8, 8}, {120, 64}, {64, 4}}) {
      CAPTURE(vPixel.first);
      CHECK(scene.Grey(vPixel.first, vPixel.second) <= 2);
      CHECK(Diffuse(light.GetLightPosition(), kSpotRange, vPixel.first, vPixel.second) > 0.25f);
    }
    vCentre[lUnits == 4 ? 1 : 0] = scene.Grey(64, 64);
    delete pMat;
  }
  CHECK(std::abs(vCentre[0] - vCentre[1]) <= 3);
}

TEST_CASE("a specular material shows a highlight towards the eye that a diffuse one does not") {
  cRenderRig rig;
  cLitScene scene(rig);
  cLight3DPoint light("point");
  light.SetPosition(cVector3f(0, 0, 0.6f));
  light.SetFarAttenuation(2);
  light.SetDiffuseColor(cColor(0.5f, 0.5f, 0.5f, 1));  // alpha: full specular strength
  light.SetFalloffMap(scene.mpFalloff);

  struct cPair {
    const char* msDiffuse;
    const char* msSpecular;
  };
  for (const cPair& pair : {cPair{"diffuse", "diffusespecular"}, cPair{"bump", "bumpspecular"}}) {
    CAPTURE(pair.msSpecular);
    iMaterial* pDiffuse = rig.Quad(pair.msDiffuse);
    iMaterial* pSpecular = rig.Quad(pair.msSpecular);

    scene.Draw(pDiffuse, &light);
    const int lDiffuseCentre = scene.Grey(64, 64), lDiffuseEdge = scene.Grey(124, 64);
    scene.Draw(pSpecular, &light);
    const int lSpecularCentre = scene.Grey(64, 64), lSpecularEdge = scene.Grey(124, 64);

    // Under the light, with the eye straight above, the highlight doubles the light.
    const float fDiffuse = 0.5f * Diffuse(light.GetLightPosition(), 2, 64, 64);
    CHECK(std::abs(lDiffuseCentre - Byte(fDiffuse)) <= kTolerance);
    CHECK(std::abs(lSpecularCentre - Byte(2 * fDiffuse)) <= 2 * kTolerance);
    CHECK(lSpecularCentre > lDiffuseCentre + 60);
    // Far from the highlight both are the same.
    CHECK(std::abs(lSpecularEdge - lDiffuseEdge) <= 4);
    delete pDiffuse;
    delete pSpecular;
  }
}

TEST_CASE("the depth pass lays down the ambient colour, times the sector's; illumination is added") {
  cRenderRig rig;
  cLitScene scene(rig);
  iMaterial* pMat = rig.Quad("diffuse");
  cRenderSettings* pSettings = rig.Settings();
  pSettings->mAmbientColor = cColor(0.2f, 0.4f, 0.6f, 1);

  scene.Draw(pMat, nullptr);
  CHECK(kestest::Near(rig.Pixel(64, 64), {51, 102, 153, 255}));

  cSector sector("room");
  sector.SetAmbientColor(cColor(1, 0.5f, 0.25f, 1));
  pSettings->mpSector = &sector;
  scene.Draw(pMat, nullptr);
  CHECK(kestest::Near(rig.Pixel(64, 64), {51, 51, 38, 255}));
  pSettings->mpSector = nullptr;
  pSettings->mAmbientColor = cColor(0, 0, 0, 1);

  // The four-colour picture as illumination, added in the diffuse pass; texture row 0 is at
  // the quad's bottom.
  pMat->SetTexture(rig.Textures()->Create2D("glow.png", false, false, eTextureType_Normal, 0),
                   eMaterialTexture_Illumination);
  scene.Draw(pMat, nullptr);
  for (auto vPixel : {std::pair<int, int>{32, 32}, {96, 32}, {32, 96}, {96, 96}}) {
    CAPTURE(vPixel.first);
    CAPTURE(vPixel.second);
    const int lImageX = vPixel.first * kestest::kImageSize / kSize;
    const int lImageY = (kSize - 1 - vPixel.second) * kestest::kImageSize / kSize;
    const kestest::tImageRGBA e = kestest::QuadrantColor(lImageX, lImageY);
    const kestest::tRGBA c = rig.Pixel(vPixel.first, vPixel.second);
    CHECK(kestest::Near({c[0], c[1], c[2], 0}, {e[0], e[1], e[2], 0}));
  }
  delete pMat;
}
