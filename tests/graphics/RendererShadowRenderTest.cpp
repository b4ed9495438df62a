// Drawn tests of the 3D renderer's light passes: stencil shadows of a box between a point
// light and a floor (two-sided and two-pass stencil, Z-pass and Z-fail), a spot light's
// cone through its projected texture, the rendering log of a frame, and lights drawn only in
// the screen rectangle of their volume, up to its edges.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdio>

#include "RenderSceneRig.h"
#include "graphics/RenderSettings.h"
#include "graphics/ShadowVolumeBatch.h"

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

std::vector<unsigned char> Screen(const cRenderScene& aScene) {
  std::vector<unsigned char> vPixels(static_cast<size_t>(aScene.rig.mlWidth) * aScene.rig.mlHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, aScene.rig.mlWidth, aScene.rig.mlHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  return vPixels;
}

/// A floor, a shadow-casting unit box and a point light, drawn once with every light over the
/// whole screen and once in its rectangle (with the rendering log).
struct cClipFrames {
  std::vector<unsigned char> mvFull, mvClipped;
  std::string msLog;
  int mlWidth = 0;
};

cClipFrames DrawFullAndClipped(const cVector3f& avLight, float afRange, const cVector3f& avBox, float afFloor,
                               const cVector3f& avEye, float afPitch) {
  cRenderScene scene;
  iMaterial* pMat = scene.Material("diffuse");
  scene.Box("floor", cVector3f(0, -0.1f, 0), cVector3f(afFloor, 0.2f, afFloor), pMat, false);
  scene.Box("box", avBox, cVector3f(1, 1, 1), pMat, true);
  scene.PointLight(avLight, afRange, true);
  scene.camera.SetPosition(avEye);
  scene.camera.SetPitch(afPitch);

  cClipFrames frames;
  scene.rig.mpLowLevel->mbNoScissor = true;
  scene.Frame();
  frames.mvFull = Screen(scene);
  scene.rig.mpLowLevel->mbNoScissor = false;
  scene.Renderer()->SetDebugFlags(eRendererDebugFlag_LogRendering);
  scene.Frame();
  scene.Renderer()->SetDebugFlags(0);
  frames.mvClipped = Screen(scene);
  frames.msLog = scene.rig.LogText();
  frames.mlWidth = scene.rig.mlWidth;
  return frames;
}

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

TEST_CASE("a light whose volume reaches behind the eye is drawn in its rectangle, with the pixels of a full pass") {
  struct cCase {
    const char* msName;
    cVector3f mvLight;
    float mfRange;
    bool mbRectNarrower;
  };
  // The eye at (0, 1, 6) looks along -z over the floor; each light's box holds corners behind it.
  const cCase vCases[] = {{"off to the right, beside the eye", cVector3f(3.5f, 1.5f, 4), 3, true},
                          {"around the eye", cVector3f(0, 1.5f, 5), 4, false}};
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    const cClipFrames frames =
        DrawFullAndClipped(c.mvLight, c.mfRange, cVector3f(2.5f, 0.5f, 2.5f), 20, cVector3f(0, 1, 6), -0.3f);
    const size_t lAt = frames.msLog.find("Cliprect pos: ");
    REQUIRE(lAt != std::string::npos);
    int x = 0, y = 0, w = 0, h = 0;
    REQUIRE(sscanf(frames.msLog.c_str() + lAt, "Cliprect pos: (%d, %d) size: (%d, %d)", &x, &y, &w, &h) == 4);
    CHECK(w > 0);
    CHECK(h > 0);
    CHECK((w < frames.mlWidth / 2) == c.mbRectNarrower);
    // Lit somewhere, and not one pixel differs from the pass over the whole screen.
    CHECK(*std::max_element(frames.mvClipped.begin(), frames.mvClipped.end()) >= kLitMin);
    CHECK(frames.mvClipped == frames.mvFull);
  }
}

TEST_CASE("a light whose rectangle meets the screen's edges lights the edge rows and columns as a full pass does") {
  struct cCase {
    const char* msName;
    cVector3f mvLight;
    float mfRange;
  };
  // The eye looks steeply down at the floor, which fills the screen to its top row.
  const cCase vCases[] = {{"over the whole screen", cVector3f(0, 2, -1), 12},
                          {"over the upper half", cVector3f(0, 1, -3.5f), 3.5f}};
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    const cClipFrames frames =
        DrawFullAndClipped(c.mvLight, c.mfRange, cVector3f(0.5f, 0.5f, -1.5f), 30, cVector3f(0, 4, 2), -1.1f);
    // The top row (last in OpenGL's order) is lit, and not one pixel differs from the full pass.
    const size_t lRow = static_cast<size_t>(frames.mlWidth) * 4;
    CHECK(*std::max_element(frames.mvClipped.end() - static_cast<long>(lRow), frames.mvClipped.end()) >= kLitMin);
    CHECK(frames.mvClipped == frames.mvFull);
  }
}

namespace {

std::vector<unsigned char> Stencil(const cRenderScene& aScene) {
  std::vector<unsigned char> vValues(static_cast<size_t>(aScene.rig.mlWidth) * aScene.rig.mlHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, aScene.rig.mlWidth, aScene.rig.mlHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, vValues.data());
  return vValues;
}

}  // namespace

TEST_CASE("the shadow volumes of many casters drawn together leave the stencil and image of one draw each") {
  struct cCase {
    const char* msName;
    int mlTwoSided;
    cVector3f mvEye;
    float mfPitch;
  };
  // From above every caster takes Z-pass; from low down in the middle box's shadow that box
  // takes Z-fail with its caps while the others keep Z-pass; the slanted view sees the sides.
  const cCase vCases[] = {{"two-sided, from above", 1, cVector3f(0, 12, 0), -kPi / 2},
                          {"two-pass, from above", 0, cVector3f(0, 12, 0), -kPi / 2},
                          {"two-sided, eye in a shadow", 1, cVector3f(-0.05f, 0.6f, 0.08f), -kPi / 2},
                          {"two-pass, eye in a shadow", 0, cVector3f(-0.05f, 0.6f, 0.08f), -kPi / 2},
                          {"two-sided, slanted", 1, cVector3f(0, 4, 9), -0.5f}};
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    cRenderScene scene(160);
    scene.rig.mpLowLevel->m_mapCaps[eGraphicCaps_TwoSidedStencil] = c.mlTwoSided;
    iMaterial* pMat = scene.Material("diffuse");
    scene.Box("floor", cVector3f(0, -0.1f, 0), cVector3f(30, 0.2f, 30), pMat, false);
    // More casters than the batch has slots, so that one light's volumes take several draws:
    // a 9 by 9 grid of boxes of several sizes and heights, the middle one over the eye.
    int lCasters = 0;
    for (int x = -4; x <= 4; ++x) {
      for (int z = -4; z <= 4; ++z) {
        const float fSize = x == 0 && z == 0 ? 1.0f : 0.3f + 0.1f * static_cast<float>((x + z + 8) % 4);
        const float fHeight = x == 0 && z == 0 ? 1.5f : 0.4f + 0.3f * static_cast<float>((x * 3 + z + 12) % 3);
        scene.Box("box" + std::to_string(lCasters++), cVector3f(x * 1.4f, fHeight, z * 1.4f),
                  cVector3f(fSize, fSize, fSize), pMat, true);
      }
    }
    scene.PointLight(cVector3f(0.2f, 5, -0.3f), 16, true);
    scene.camera.SetPosition(c.mvEye);
    scene.camera.SetPitch(c.mfPitch);

    // The renderer makes its shadow programs and batch for the first frame it draws.
    scene.Frame();
    cRenderSettings* pSettings = scene.Renderer()->GetRenderSettings();
    cShadowVolumeBatch* pBatch = pSettings->mpShadowBatch;
    REQUIRE(pBatch != nullptr);
    REQUIRE(pBatch->GetSlots() < lCasters);

    scene.Renderer()->SetDebugFlags(eRendererDebugFlag_LogRendering);
    const int lDrawsBefore = pBatch->GetDrawCount();
    scene.Frame();
    scene.Renderer()->SetDebugFlags(0);
    const int lBatchDraws = pBatch->GetDrawCount() - lDrawsBefore;
    const std::vector<unsigned char> vBatchStencil = Stencil(scene);
    const std::vector<unsigned char> vBatchImage = Screen(scene);
    const std::string sLog = scene.rig.LogText();

    pSettings->mpShadowBatch = nullptr;
    scene.Frame();
    pSettings->mpShadowBatch = pBatch;
    const std::vector<unsigned char> vAloneStencil = Stencil(scene);
    const std::vector<unsigned char> vAloneImage = Screen(scene);

    // Several draws for the light, far fewer than its casters.
    CHECK(lBatchDraws >= 2);
    CHECK(lBatchDraws <= 4);
    if (c.mvEye.y < 1) {
      CHECK(sLog.find("Rendering shadow with 'ZFail'") != std::string::npos);
      CHECK(sLog.find("Rendering shadow with 'ZPass'") != std::string::npos);
    }
    // Shadows fell (over the whole of the low eye's view), and not one stencil value or pixel
    // differs.
    CHECK(*std::max_element(vAloneStencil.begin(), vAloneStencil.end()) > 0);
    if (c.mvEye.y > 1) CHECK(std::count(vAloneStencil.begin(), vAloneStencil.end(), 0) > 0);
    CHECK(vBatchStencil == vAloneStencil);
    CHECK(vBatchImage == vAloneImage);
  }
}

TEST_CASE("the light passes go to the driver each time the lights drawn since have lit enough objects") {
  struct cCase {
    const char* msName;
    std::vector<cVector3f> mvLights;
    float mfRange;
    int mlFlushes;
  };
  // Over a 9 by 9 grid of boxes on a floor: lights that reach everything, and small ones that
  // reach a corner's few boxes each.
  const cCase vCases[] = {{"one light over all", {cVector3f(0, 5, 0)}, 16, 1},
                          {"two lights over all", {cVector3f(-1, 5, 0), cVector3f(1, 5, 0)}, 16, 2},
                          {"one small light", {cVector3f(-5.6f, 1, -5.6f)}, 1.5f, 0},
                          {"small lights in three corners",
                           {cVector3f(-5.6f, 1, -5.6f), cVector3f(5.6f, 1, -5.6f), cVector3f(-5.6f, 1, 5.6f)},
                           1.5f,
                           0}};
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    cRenderScene scene;
    iMaterial* pMat = scene.Material("diffuse");
    scene.Box("floor", cVector3f(0, -0.1f, 0), cVector3f(30, 0.2f, 30), pMat, false);
    for (int x = -4; x <= 4; ++x) {
      for (int z = -4; z <= 4; ++z) {
        scene.Box("box" + std::to_string((x + 4) * 9 + z + 4), cVector3f(x * 1.4f, 0.3f, z * 1.4f),
                  cVector3f(0.5f, 0.5f, 0.5f), pMat, true);
      }
    }
    for (const cVector3f& vLight : c.mvLights) scene.PointLight(vLight, c.mfRange, true);
    scene.camera.SetPosition(cVector3f(0, 16, 0));
    scene.camera.SetPitch(-kPi / 2);
    scene.Frame();

    cRenderer3D* pRenderer = scene.Renderer();
    pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 1.0f / 60);
    cRenderList* pList = pRenderer->GetRenderList();
    int lLit = 0;
    for (int i = 0; i < pList->GetLightNum(); ++i) {
      lLit += pList->GetLightObjects(i);
      if (c.mfRange > 10) CHECK(pList->GetLightObjects(i) >= cRenderer3D::kFlushLitObjects);
    }
    if (c.mfRange < 10) CHECK(lLit > 0);
    if (c.mfRange < 10) CHECK(lLit < cRenderer3D::kFlushLitObjects);
    const int lBefore = scene.rig.mpLowLevel->mlFlushes;
    pRenderer->RenderWorld(scene.world.get(), &scene.camera, 1.0f / 60);
    CHECK(scene.rig.mpLowLevel->mlFlushes - lBefore == c.mlFlushes);
  }
}
