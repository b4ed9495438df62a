// Drawn tests of the 3D renderer's other passes: fog, the sky box, transparent objects far to
// near, refraction, and the exact order of the rendering log.
#include <doctest/doctest.h>


#include "RenderSceneRig.h"
#include "graphics/OcclusionQuery.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"

using namespace rendertest;
using namespace kes;

TEST_CASE("fog covers what lies beyond its end in its colour") {
  cRenderScene scene;
  scene.Floor(scene.Material("diffuse"));
  scene.PointLight(cVector3f(0, 4, 0), 10, false);
  scene.Frame();
  const kestest::tRGBA lit = scene.At(cVector3f(1, 0, 0));
  CHECK(lit[0] >= 40);
  CHECK(std::abs(lit[0] - lit[1]) <= 2);

  cRenderer3D* pRenderer = scene.Renderer();
  pRenderer->SetFogActive(true);
  REQUIRE(pRenderer->GetFogActive());
  pRenderer->SetFogColor(cColor(1, 0, 0, 1));
  pRenderer->SetFogStart(2);
  pRenderer->SetFogEnd(6);
  // The floor lies 10 away: wholly in the fog.
  scene.Frame();
  kestest::tRGBA fogged = scene.At(cVector3f(1, 0, 0));
  CHECK(fogged[0] >= 250);
  CHECK(fogged[1] <= 3);

  // Halfway into the fog the colour is about half fog, half floor.
  pRenderer->SetFogStart(5);
  pRenderer->SetFogEnd(15);
  scene.Frame();
  fogged = scene.At(cVector3f(0.2f, 0, 0));
  const kestest::tRGBA centre = fogged;
  CHECK(centre[1] < lit[1]);
  CHECK(centre[1] > lit[1] / 4);
  CHECK(centre[0] > centre[1]);

  // Fog culling drops what lies outside the box around the eye.
  pRenderer->SetFogCulling(true);
  pRenderer->SetFogStart(0.5f);
  pRenderer->SetFogEnd(1);
  scene.Frame();
  CHECK(scene.Renderer()->GetRenderList()->GetObjectNum() == 0);
  pRenderer->SetFogActive(false);
  pRenderer->SetFogCulling(false);
}

TEST_CASE("the sky box fills only what no solid object covers") {
  cRenderScene scene;
  // A small floor: the rest of the view is open sky.
  scene.Box("floor", cVector3f(0, -0.1f, 0), cVector3f(2, 0.2f, 2), scene.Material("diffuse"), false);
  scene.PointLight(cVector3f(0, 4, 0), 10, false);
  scene.Frame();
  const kestest::tRGBA floor = scene.At(cVector3f(0.5f, 0, 0));
  CHECK(scene.rig.Pixel(2, 2) == kestest::tRGBA{0, 0, 0, 0});

  iTexture* pSky = scene.rig.Textures()->CreateCubeMap("sky", false, false, eTextureType_Normal, 0);
  REQUIRE(pSky != nullptr);
  scene.Renderer()->SetSkyBox(pSky, true);
  scene.Renderer()->SetSkyBoxActive(true);
  scene.Frame();
  const kestest::tRGBA sky = scene.rig.Pixel(2, 2);
  CHECK(sky[0] + sky[1] + sky[2] > 100);
  CHECK(scene.At(cVector3f(0.5f, 0, 0)) == floor);

  // The colour tints the sky; black leaves nothing.
  scene.Renderer()->SetSkyBoxColor(cColor(0, 0, 0, 1));
  scene.Frame();
  const kestest::tRGBA dark = scene.rig.Pixel(2, 2);
  CHECK(dark[0] + dark[1] + dark[2] == 0);
}

TEST_CASE("transparent objects are drawn over the solid ones from the farthest to the nearest") {
  cRenderScene scene;
  scene.Floor(scene.Material("diffuse"));
  scene.PointLight(cVector3f(0, 4, 0), 10, false);
  // Added nearest first: the order of the list must come from the depth.
  iMaterial* pGreen = scene.Material("alpha", cColor(0, 1, 0, 0.5f));
  iMaterial* pRed = scene.Material("alpha", cColor(1, 0, 0, 0.5f));
  scene.Box("near", cVector3f(0, 3, 0), cVector3f(1, 0.05f, 1), pGreen, false);
  scene.Box("far", cVector3f(0, 2, 0), cVector3f(1, 0.05f, 1), pRed, false);
  scene.Renderer()->SetDebugFlags(eRendererDebugFlag_LogRendering);
  scene.Frame();
  scene.Renderer()->SetDebugFlags(0);

  const std::string sLog = scene.rig.LogText();
  const size_t lFar = sLog.find(" Rendering 'Main'");
  REQUIRE(lFar != std::string::npos);
  // Green drawn last over red over the floor: more green than red remains.
  const kestest::tRGBA c = scene.At(cVector3f(0.1f, 3, 0.1f));
  CHECK(c[1] > c[0] + 20);
  CHECK(c[0] > 20);
  CHECK(scene.Renderer()->GetRenderList()->GetTransperantObjects().size() == 2);
}

TEST_CASE("a refracting object shifts the picture behind it; with refraction off it does not") {
  cRenderScene scene;
  cGpuProgramManager* pPrograms = scene.rig.mpResources->GetGpuProgramManager();
  // Lit floor on the left half only.
  scene.Box("floor", cVector3f(-2.5f, -0.1f, 0), cVector3f(5, 0.2f, 10), scene.Material("diffuse"), false);
  scene.PointLight(cVector3f(0, 4, 0), 10, false);

  // A refraction map of (1, 0.5): every read moves scale pixels to the right.
  iMaterial* pGlass = scene.rig.Create("alpha");
  scene.mvMaterials.push_back(pGlass);
  pGlass->SetTexture(scene.Plain(cColor(1, 0.5f, 0, 1)), eMaterialTexture_Refraction);
  pGlass->SetValue(12);
  pGlass->Compile();
  scene.Box("glass", cVector3f(0, 1, 0), cVector3f(4, 0.05f, 4), pGlass, false);

  const cVector2l vEdge = scene.Project(cVector3f(0, 0, 0));
  scene.Renderer()->SetRefractionUsed(false);
  scene.Frame();
  // Without refraction nothing is drawn for the glass (it has no diffuse texture to blend), and
  // neither refraction's programs nor the post effects' screen buffers are made.
  CHECK(scene.rig.Pixel(vEdge.x - 5, vEdge.y)[0] >= 40);
  CHECK(pPrograms->GetByName("refract_vp.cg") == nullptr);
  CHECK(pPrograms->GetByName("PostEffect_Blur_vp.cg") == nullptr);

  scene.Renderer()->SetRefractionUsed(true);
  scene.Frame();
  CHECK(pPrograms->GetByName("refract_vp.cg") != nullptr);
  CHECK(pPrograms->GetByName("PostEffect_Blur_vp.cg") != nullptr);  // with the screen buffer it borrows
  CHECK(scene.Renderer()->GetRefractionAvailable());
  // Just left of the edge the glass shows the dark right half; further left it is lit.
  CHECK(scene.rig.Pixel(vEdge.x - 5, vEdge.y)[0] <= 8);
  CHECK(scene.rig.Pixel(vEdge.x - 20, vEdge.y)[0] >= 40);
}

TEST_CASE("the rendering log shows the passes in order, for the one frame asked") {
  cRenderScene scene;
  iMaterial* pMat = scene.Material("diffuse");
  scene.Floor(pMat);
  scene.Box("box", cVector3f(0, 2, 0), cVector3f(1, 1, 1), pMat, true);
  scene.PointLight(cVector3f(0, 4, 0), 10, true);
  scene.Box("glass", cVector3f(2, 1, 0), cVector3f(1, 0.05f, 1), scene.Material("alpha", cColor(1, 1, 1, 0.5f)), false);

  scene.Renderer()->SetDebugFlags(eRendererDebugFlag_LogRendering);
  scene.Frame();
  scene.Renderer()->FetchOcclusionQueries();
  scene.Renderer()->SetDebugFlags(0);
  const std::string sLog = scene.rig.LogText();
  const char* vPasses[] = {"Rendering ZBuffer:\n",
                           "Sector: ",
                           "Rendering Occlusion Queries:\n",
                           "Rendering Lighting:\n",
                           "-----Light lamp/",
                           "Cliprect ",
                           "Rendering shadow with 'ZPass'\n",
                           "Rendering Diffuse:\n",
                           "Rendering fog:\n",
                           "Rendering Skybox:\n",
                           "Rendering Transperant:\n",
                           " Rendering 'Main'\n",
                           "Fetching Occlusion Queries Result:\n",
                           "Done fetching queries\n"};
  size_t lPos = 0;
  for (const char* sPass : vPasses) {
    CAPTURE(std::string(sPass));
    const size_t lFound = sLog.find(sPass, lPos);
    CHECK(lFound != std::string::npos);
    if (lFound != std::string::npos) lPos = lFound;
  }
  CHECK(sLog.find("Setting vertex program: 'Diffuse_Light_vp.cg'/") != std::string::npos);
  CHECK(sLog.find("Drawing\n-----------------\n") != std::string::npos);

  // The next frame writes nothing.
  const size_t lBefore = scene.rig.LogText().size();
  scene.Frame();
  CHECK(scene.rig.LogText().size() == lBefore);
}

TEST_CASE("debug drawing: shadow volume edges, the frustum and the renderer's debug bits draw and restore state") {
  cRenderScene scene;
  scene.Floor(scene.Material("diffuse"));
  scene.PointLight(cVector3f(0, 4, 0), 10, false);
  scene.Frame();

  // The light's bounding box (bit 64) is drawn without depth test over the floor.
  scene.Renderer()->SetDebugFlags(eRendererDebugFlag_DrawLightBoundingBox | eRendererDebugFlag_DrawBoundingBox |
                                  eRendererDebugFlag_DrawNormals);
  scene.Frame();
  scene.Renderer()->SetDebugFlags(0);
  GLboolean bDepthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
  CHECK(bDepthMask == GL_TRUE);
  CHECK(glIsEnabled(GL_DEPTH_TEST));

  // A box's shadow volume and the camera's frustum as lines, with the state put back.
  cBoundingVolume box;
  box.SetSize(cVector3f(1, 1, 1));
  box.SetPosition(cVector3f(0, 2, 0));
  scene.rig.mpLowLevel->SetMatrix(eMatrix_ModelView, scene.camera.GetViewMatrix());
  box.DrawEdges(cVector3f(0, 4, 0), 10, scene.rig.mpLowLevel);
  CHECK_FALSE(glIsEnabled(GL_BLEND));
  glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
  CHECK(bDepthMask == GL_TRUE);
  box.DrawEdges(cVector3f(0, 2, 0), 10, scene.rig.mpLowLevel);  // light inside: nothing

  cCamera3D other;
  other.SetPosition(cVector3f(0, 2, 0));
  other.GetFrustum()->Draw(scene.rig.mpLowLevel);
  CHECK(glGetError() == GL_NO_ERROR);
}

namespace {
/// A query whose answer never comes.
class cSilentQuery : public iOcclusionQuery {
 public:
  void Begin() override {}
  void End() override {}
  bool FetchResults() override { return false; }
  int GetSampleCount() override { return 0; }
};
}  // namespace

TEST_CASE("occlusion queries count what the depth test lets through; one that never answers is marked") {
  cRenderScene scene;
  scene.Floor(scene.Material("diffuse"));
  scene.PointLight(cVector3f(0, 4, 0), 10, false);
  cMeshCreator* pCreator = scene.rig.mpGraphics->GetMeshCreator();
  std::unique_ptr<iVertexBuffer> pAbove(pCreator->CreateBoxVertexBuffer(cVector3f(1, 1, 1)));
  std::unique_ptr<iVertexBuffer> pBelow(pCreator->CreateBoxVertexBuffer(cVector3f(1, 1, 1)));
  cMatrixf mtxAbove = cMath::MatrixTranslate(cVector3f(0, 2, 0));
  cMatrixf mtxBelow = cMath::MatrixTranslate(cVector3f(0, -3, 0));

  std::unique_ptr<iOcclusionQuery> vQueries[3];
  for (auto& pQuery : vQueries) pQuery.reset(scene.rig.mpLowLevel->CreateOcclusionQuery());
  cSilentQuery silent;
  cOcclusionQueryObject above{vQueries[0].get(), pAbove.get(), &mtxAbove, true};
  cOcclusionQueryObject hidden{vQueries[1].get(), pBelow.get(), &mtxBelow, true};
  cOcclusionQueryObject hiddenAll{vQueries[2].get(), pBelow.get(), &mtxBelow, false};
  cOcclusionQueryObject never{&silent, pAbove.get(), nullptr, true};

  cRenderer3D* pRenderer = scene.Renderer();
  pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
  for (cOcclusionQueryObject* p : {&above, &hidden, &hiddenAll, &never}) {
    pRenderer->GetRenderList()->AddOcclusionQuery(p);
  }
  pRenderer->GetRenderList()->AddOcclusionQuery(&above);  // an equal entry is not added twice
  CHECK(pRenderer->GetRenderList()->GetQueries().size() == 4);
  pRenderer->RenderWorld(scene.world.get(), &scene.camera, 0.01f);

  // The query that never answers is given up on (it would hang the test otherwise). The real
  // ones are made ready first: on a loaded machine the rasteriser may take longer than the
  // fetch's bounded wait.
  glFinish();
  pRenderer->FetchOcclusionQueries();
  CHECK(above.mbAnswered);
  CHECK(above.mpQuery->GetSampleCount() > 0);
  CHECK(hidden.mpQuery->GetSampleCount() == 0);
  CHECK(hiddenAll.mpQuery->GetSampleCount() > 0);
  CHECK_FALSE(never.mbAnswered);

  // A new list (as after a change of world) forgets the queries; fetching again touches none.
  pRenderer->GetRenderList()->Clear();
  CHECK(pRenderer->GetRenderList()->GetQueries().empty());
  pRenderer->FetchOcclusionQueries();
}
