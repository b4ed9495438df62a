// Bad input for the renderer and the lights: missing programs degrade their passes, missing
// or damaged light textures leave what the light had; nothing crashes.
#include <doctest/doctest.h>

#include "RenderSceneRig.h"
#include "resources/TextureManager.h"

using namespace rendertest;
using namespace kes;

TEST_CASE("without its programs the renderer logs each one, loses shadows, fog and refraction, and still draws") {
  cRenderScene scene;
  iMaterial* pMat = scene.Material("diffuse");
  scene.Floor(pMat);
  scene.Box("box", cVector3f(0, 2, 0), cVector3f(1, 1, 1), pMat, true);
  scene.PointLight(cVector3f(0, 4, 0), 10, true);

  {
    // A renderer without a resources module finds no programs; it is built beside the
    // graphics module's own, with its own list.
    cRenderList list;
    cRenderer3D renderer(scene.rig.mpLowLevel, nullptr, nullptr, &list);
    // Refraction's and fog's programs load when they are first asked for, the others for the
    // first frame.
    CHECK_FALSE(renderer.GetRefractionAvailable());
    renderer.SetFogActive(true);
    CHECK_FALSE(renderer.GetFogActive());
    CHECK(scene.rig.LogText().find("ShadowExtrude_vp.cg") == std::string::npos);

    // The frame draws with the light but without its shadow.
    renderer.UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
    renderer.RenderWorld(scene.world.get(), &scene.camera, 0.01f);
    renderer.FetchOcclusionQueries();
    CHECK(scene.Red(cVector3f(1.0f, 0, 0)) >= 40);
    const std::string sLog = scene.rig.LogText();
    CHECK(sLog.find("ERROR: Couldn't load 'ShadowExtrude_vp.cg' program! Shadows will be disabled.\n") !=
          std::string::npos);
    CHECK(sLog.find("ERROR: Couldn't load 'Diffuse_Color_vp.cg'\n") != std::string::npos);
    CHECK(sLog.find("ERROR: Couldn't load 'Fog_Solid_vp.cg'\n") != std::string::npos);
    CHECK(sLog.find("   Refraction will not be supported!\n") != std::string::npos);
    list.Clear();
  }
}

TEST_CASE("light files: a looping projection animates; missing images leave the light's textures") {
  cRenderScene scene;
  const std::string sDir = kestest::MakeTempDir("light_textures");
  REQUIRE(kestest::WriteFile(sDir + "/loop.lnt",
                             "<Light><MAIN ProjectionImage=\"fire.png\" ProjectionAnimMode=\"LOOP\" "
                             "ProjectionFrameTime=\"0.25\"/></Light>"));
  REQUIRE(kestest::WriteFile(sDir + "/plain.lnt",
                             "<Light><MAIN ProjectionImage=\"spot.png\" ProjectionAnimMode=\"sway\"/></Light>"));
  REQUIRE(kestest::WriteFile(sDir + "/missing.lnt",
                             "<Light><MAIN ProjectionImage=\"nothere.png\" FalloffImage=\"nothere.png\"/></Light>"));
  scene.rig.mpResources->AddResourceDir(sDir, "*.*");

  cLight3DSpot* pSpot = scene.world->CreateLightSpot("spot", "");
  REQUIRE(pSpot->GetFalloffMap() != nullptr);  // the engine's linear falloff
  CHECK(pSpot->LoadXMLProperties("loop.lnt"));
  REQUIRE(pSpot->GetTexture() != nullptr);
  CHECK(pSpot->GetTexture()->GetAnimMode() == eTextureAnimMode_Loop);
  CHECK(pSpot->GetTexture()->GetFrameTime() == doctest::Approx(0.25f));
  CHECK(pSpot->GetTexture()->HasAnimation());

  CHECK(pSpot->LoadXMLProperties("plain.lnt"));
  REQUIRE(pSpot->GetTexture() != nullptr);
  CHECK_FALSE(pSpot->GetTexture()->HasAnimation());
  iTexture* pKept = pSpot->GetTexture();
  iTexture* pFalloff = pSpot->GetFalloffMap();
  CHECK(pSpot->LoadXMLProperties("missing.lnt"));
  CHECK(pSpot->GetTexture() == pKept);
  CHECK(pSpot->GetFalloffMap() == pFalloff);
  scene.world->DestroyLight(pSpot);
}
