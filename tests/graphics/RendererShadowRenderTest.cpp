// Drawn tests of the 3D renderer's light passes: stencil shadows of a box between a point
// light and a floor (two-sided and two-pass stencil, Z-pass and Z-fail), a spot light's
// cone through its projected texture, and the rendering log of a frame.
#include <doctest/doctest.h>

#include "RenderSceneRig.h"

using namespace rendertest;
using namespace kes;

namespace {

// Light at height 4 over a unit box centred at height 2: the box's shadow on the floor
// reaches about 1.33 from the centre along the axes.
const cVector3f kLightPos(0, 4, 0);
const cVector3f kShadowed[] = {cVector3f(1.0f, 0, 0), cVector3f(0, 0, 1.0f), cVector3f(-1.1f, 0, 0),
                               cVector3f(1.0f, 0, -1.0f)};
const cVector3f kLit[] = {cVector3f(1.6f, 0, 0), cVector3f(0, 0, -2.5f), cVector3f(-2.0f, 0, 1.5f)};
// Lit floor pixels are far above this; shadowed ones get only the black ambient.
const int kLitMin = 40;
const int kDarkMax = 8;

}  // namespace

TEST_CASE("a box between a point light and the floor leaves its shadow, in every stencil method") {
  struct cCase {
    const char* msName;
    int mlTwoSided;
    cVector3f mvEye;
  };
  // From high above the eye is clear of the volume (Z-pass); from inside the shadow, below the
  // box, it lies in the volume (Z-fail).
  const cCase vCases[] = {{"two-sided, eye outside", 1, cVector3f(0, 10, 0)},
                          {"two-pass, eye outside", 0, cVector3f(0, 10, 0)},
                          {"two-sided, eye in the shadow", 1, cVector3f(1.0f, 0.5f, 0)},
                          {"two-pass, eye in the shadow", 0, cVector3f(1.0f, 0.5f, 0)}};
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    cRenderScene scene;
    scene.rig.mpLowLevel->m_mapCaps[eGraphicCaps_TwoSidedStencil] = c.mlTwoSided;
    iMaterial* pMat = scene.Material("diffuse");
    scene.Floor(pMat);
    scene.Box("box", cVector3f(0, 2, 0), cVector3f(1, 1, 1), pMat, true);
    scene.PointLight(kLightPos, 10, true);
    scene.LookDownFrom(c.mvEye);
    scene.Renderer()->SetDebugFlags(eRendererDebugFlag_LogRendering);
    scene.Frame();
    scene.Renderer()->SetDebugFlags(0);

    const std::string sLog = scene.rig.LogText();
    CHECK(sLog.find("Rendering shadow for 'Main'") != std::string::npos);
    if (c.mvEye.y > 5) {
      CHECK(sLog.find("Rendering shadow with 'ZPass'") != std::string::npos);
    } else {
      CHECK(sLog.find("Rendering shadow with 'ZFail'") != std::string::npos);
    }
    CHECK(sLog.find(c.mlTwoSided ? " Drawing front and back simultaneously.\n"
                                 : " Drawing front and back separately.\n") != std::string::npos);

    if (c.mvEye.y > 5) {
      for (const cVector3f& v : kShadowed) {
        CAPTURE(v.ToString());
        CHECK(scene.Red(v) <= kDarkMax);
      }
      for (const cVector3f& v : kLit) {
        CAPTURE(v.ToString());
        CHECK(scene.Red(v) >= kLitMin);
      }
    } else {
      // Looking down from inside the shadow: under the eye the floor is dark, beyond the
      // shadow's edge (x above 1.33) it is lit.
      CHECK(scene.Red(cVector3f(1.0f, 0, 0)) <= kDarkMax);
      CHECK(scene.Red(cVector3f(0.8f, 0, 0.2f)) <= kDarkMax);
      CHECK(scene.Red(cVector3f(1.45f, 0, 0)) >= kLitMin);
    }
  }
  (void)kPi;
}

TEST_CASE("without shadows the floor under the box is lit; show-shadows none turns them off too") {
  cRenderScene scene;
  iMaterial* pMat = scene.Material("diffuse");
  scene.Floor(pMat);
  scene.Box("box", cVector3f(0, 2, 0), cVector3f(1, 1, 1), pMat, true);
  iLight3D* pLight = scene.PointLight(kLightPos, 10, false);
  scene.Frame();
  CHECK(scene.Red(cVector3f(1.0f, 0, 0)) >= kLitMin);

  pLight->SetCastShadows(true);
  scene.Renderer()->SetShowShadows(eRendererShowShadows_None);
  scene.Frame();
  CHECK(scene.Red(cVector3f(1.0f, 0, 0)) >= kLitMin);
  scene.Renderer()->SetShowShadows(eRendererShowShadows_All);
  scene.Frame();
  CHECK(scene.Red(cVector3f(1.0f, 0, 0)) <= kDarkMax);

  // Debug bit 4 skips the light passes: only the black ambient is left.
  scene.Renderer()->SetDebugFlags(eRendererDebugFlag_DisableLighting);
  scene.Frame();
  CHECK(scene.Red(cVector3f(2.0f, 0, 0)) <= kDarkMax);
  scene.Renderer()->SetDebugFlags(0);
}

TEST_CASE("a spot light lights only inside its cone, through its projected texture") {
  cRenderScene scene;
  iMaterial* pMat = scene.Material("diffuse");
  scene.Floor(pMat);

  // Left half white, right half black: one side of the cone stays dark.
  iTexture* pHalf = scene.rig.mpLowLevel->CreateTexture("half", false, eTextureType_Normal, eTextureTarget_2D);
  REQUIRE(pHalf != nullptr);
  const int kTex = 16;
  std::vector<unsigned char> vPixels;
  for (int y = 0; y < kTex; ++y) {
    for (int x = 0; x < kTex; ++x) {
      const unsigned char c = x < kTex / 2 ? 255 : 0;
      vPixels.insert(vPixels.end(), {c, c, c, 255});
    }
  }
  pHalf->CreateFromArray(vPixels.data(), 4, cVector3<int>(kTex, kTex, 1));

  cLight3DSpot* pSpot = scene.world->CreateLightSpot("spot", "");
  pSpot->SetTexture(pHalf);
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 1));
  pSpot->SetFarAttenuation(10);
  pSpot->SetFOV(kPi / 3);
  // Looking down: the light's -z axis turned onto -y.
  pSpot->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 4, 0)), cMath::MatrixRotateX(-kPi / 2)));
  scene.Frame();

  // The cone reaches 4 tan 30 = 2.3 from the centre on the floor.
  const int lLeft = scene.Red(cVector3f(-1.0f, 0, 0));
  const int lRight = scene.Red(cVector3f(1.0f, 0, 0));
  CHECK(std::max(lLeft, lRight) >= kLitMin);
  CHECK(std::min(lLeft, lRight) <= kDarkMax);
  for (const cVector3f& v : {cVector3f(3.2f, 0, 0), cVector3f(-3.2f, 0, 0), cVector3f(0, 0, 3.2f)}) {
    CAPTURE(v.ToString());
    CHECK(scene.Red(v) <= kDarkMax);
  }
}
