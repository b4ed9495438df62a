// The 2D world loaded through the scene from the test world's files: what the map builds, the
// script's callbacks, a body walking over the tiles, and lit and shadowed frames against
// references; the loader's refusals and its treatment of odd but valid maps.
#include <doctest/doctest.h>

#include <cstdlib>
#include <string>

#include "FrameShots.h"
#include "World2DRig.h"
#include "graphics/MeshCreator.h"
#include "graphics/Renderer2D.h"
#include "scene/Area2D.h"
#include "scene/Body2D.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/ImageEntity.h"
#include "scene/ImageEntityData.h"
#include "scene/Light2DPoint.h"
#include "scene/SoundSource.h"
#include "scene/TileData.h"
#include "scene/TileMap.h"
#include "scene/TileSet.h"
#include "scene/World2D.h"

using namespace kes;

namespace {

// A reference shot may differ by this much on average per channel (8-bit steps), and this
// share of its pixels may be off by more than playrig::kPixelTolerance.
const double kMeanTolerance = 2.0;
const double kOffPixelShare = 0.01;

/// The frame the scene draws now, at reference size, checked against (or, with
/// KES_UPDATE_REFERENCES=1, written to) tests/data/scene/world2d_<asName>.png.
playrig::tPixels CheckFrame(kestest::cWorld2DRig& aRig, const std::string& asName) {
  aRig.mpScene->RenderWorld2D(static_cast<cCamera2D*>(aRig.mpScene->GetCamera()), aRig.mpScene->GetWorld2D());
  const playrig::tPixels vShot = playrig::Downscale(playrig::ReadBackBuffer());
  playrig::CheckShot(vShot, "scene/world2d_" + asName, kMeanTolerance, kOffPixelShare);
  return vShot;
}

/// The red channel of the reference-size shot over a world point (the view shows the world's
/// 256 by 192 units).
int RedAt(const playrig::tPixels& avShot, float afX, float afY) {
  const int x = static_cast<int>(afX / 256 * playrig::kShotW), y = static_cast<int>(afY / 192 * playrig::kShotH);
  return avShot[(static_cast<size_t>(y) * playrig::kShotW + x) * 3];
}

}  // namespace

TEST_CASE("the test world loads through the scene, runs its script, moves a body over its tiles and draws") {
  kestest::cWorld2DRig rig;
  cScene& scene = *rig.mpScene;
  REQUIRE(scene.LoadMap2D("world"));
  cWorld2D* pWorld = scene.GetWorld2D();
  REQUIRE(pWorld != nullptr);
  CHECK(rig.mlStarts == 1);
  CHECK(rig.mlLoads == 1);

  // The map's own values, and the renderer's from them.
  CHECK(pWorld->GetMapName() == "Test World");
  CHECK(pWorld->GetWorldSize() == cVector2f(256, 192));
  CHECK(pWorld->GetAmbientColor() == cColor(40 / 255.0f, 40 / 255.0f, 52 / 255.0f, 0));
  CHECK(rig.mpGraphics->GetRenderer2D()->GetShadowZ() == 10);

  SUBCASE("what the map builds") {
    cTileMap* pMap = pWorld->GetTileMap();
    REQUIRE(pMap != nullptr);
    REQUIRE(pMap->GetTileLayerNum() == 2);
    // The file's first layer, the colliding one, went to the back of the list.
    CHECK(pMap->GetShadowLayer() == 1);
    cTileLayer* pFront = pMap->GetTileLayer(1);
    cTileLayer* pBack = pMap->GetTileLayer(0);
    CHECK(pFront->HasCollision());
    CHECK_FALSE(pBack->HasCollision());
    cTileSet* pSet = pMap->GetTileSet(0);
    REQUIRE(pSet != nullptr);

    // The floor and the pillar have collision meshes; the slope is turned once.
    CHECK(pFront->GetAt(3, 5)->GetTileData() == pSet->Get(0));
    CHECK(pFront->GetAt(3, 5)->GetCollisionMesh() != nullptr);
    CHECK(pFront->GetAt(5, 3) != nullptr);
    CHECK(pFront->GetAt(4, 3) == nullptr);
    CHECK(pFront->GetAt(1, 4)->GetAngle() == eTileRotation_90);
    CHECK(pFront->GetAt(1, 4)->GetTileData() == pSet->Get(1));
    CHECK(pFront->GetAt(1, 4)->GetPosition() == cVector3f(48, 144, 2));
    // "0:2|0:2:2|-1:0||0:2:0:1|": a tile, one turned twice, two empty cells, one flagged;
    // the row's ninth entry ran into row 1, whose own entry took the cell over.
    CHECK(pBack->GetAt(0, 0) != nullptr);
    CHECK(pBack->GetAt(1, 0)->GetAngle() == eTileRotation_180);
    CHECK(pBack->GetAt(2, 0) == nullptr);
    CHECK(pBack->GetAt(3, 0) == nullptr);
    CHECK(pBack->GetAt(4, 0)->GetFlag());
    CHECK_FALSE(pBack->GetAt(0, 1)->GetFlag());
    CHECK(pBack->GetAt(0, 1)->GetCollisionMesh() == nullptr);

    iLight2D* pLamp = pWorld->GetLight("lamp");
    REQUIRE(pLamp != nullptr);
    CHECK(pLamp->GetDiffuseColor() == cColor(1, 230 / 255.0f, 190 / 255.0f, 1));
    CHECK(pLamp->GetFarAttenuation() == 200);
    CHECK(pLamp->GetCastShadows());
    CHECK(pLamp->GetPosition() == cVector3f(72, 72, 10));
    CHECK_FALSE(pWorld->GetLight("blue")->GetCastShadows());
    CHECK(pWorld->GetLight("dark")->GetDiffuseColor() == cColor(0, 0, 0, 1));
    CHECK(pWorld->GetLight("Lamp") == nullptr);

    cImageEntity* pGuy = pWorld->GetImageEntity("guy");
    REQUIRE(pGuy != nullptr);
    CHECK(pGuy->GetSize() == cVector2f(24, 24));
    CHECK(pGuy->GetCurrentAnimation() == "walk");
    CHECK(pGuy->GetPosition() == cVector3f(40, 148, 3));

    CHECK(pWorld->GetArea("", "") == pWorld->GetArea("exit", "Script"));
    CHECK(pWorld->GetArea("exit", "Door") == nullptr);
    CHECK(pWorld->GetArea("", "")->GetWidth() == 32);
    REQUIRE(pWorld->GetSoundSources().size() == 1);
    CHECK(pWorld->GetSoundSources().front()->GetSoundName() == "hum");

    // A script area wants no loader; the sprite's type has none registered, which is told.
    CHECK(rig.Logged("No loader for type 'Walker' found!"));
    CHECK_FALSE(rig.Logged("No loader for type 'Script' found!"));
  }

  SUBCASE("updates, a second load, and a body walking over the floor to the pillar") {
    cCamera2D* pCamera = scene.CreateCamera2D(256, 192);
    scene.SetCamera(pCamera);
    pCamera->SetPosition(cVector3f(128, 96, 0));
    for (int i = 0; i < 4; ++i) scene.Update(1.0f / 60);
    CHECK(rig.mlUpdates == 4);
    CHECK(pWorld->GetImageEntity("guy")->GetFrameNum() == 2);

    // Loading the map again runs only OnLoad and drops the first world.
    REQUIRE(scene.LoadMap2D("world.kes"));
    pWorld = scene.GetWorld2D();
    CHECK(rig.mlStarts == 1);
    CHECK(rig.mlLoads == 2);

    cMesh2D* pMesh = rig.mpGraphics->GetMeshCreator()->Create2D("square", cVector2f(2, 2));
    REQUIRE(pMesh != nullptr);
    cBody2D* pBody = pWorld->CreateBody2D("box", pMesh, cVector2f(16, 16));
    REQUIRE(pBody != nullptr);
    CHECK(pBody->GetID() == 0);
    pBody->SetPosition(cVector3f(88, 100, 0));
    for (int i = 0; i < 60; ++i) scene.Update(1.0f / 60);
    CHECK(pBody->OnGround());
    CHECK(pBody->GetPosition().y == doctest::Approx(152).epsilon(0.01));

    // Facing right, it walks over cells 2 to 4 and stops at the pillar in cell 5.
    pBody->SetRotation(cVector3f(0, 0, 1.5707964f));
    pBody->SetMaxMoveSpeed(2);
    for (int i = 0; i < 60; ++i) {
      pBody->Move(1);
      scene.Update(1.0f / 60);
    }
    CHECK(pBody->GetPosition().x == doctest::Approx(152).epsilon(0.01));
    CHECK(pBody->GetPosition().y == doctest::Approx(152).epsilon(0.01));
    CHECK(pBody->OnGround());
    delete pMesh;
  }

  SUBCASE("lit and shadowed frames") {
    cCamera2D* pCamera = scene.CreateCamera2D(256, 192);
    scene.SetCamera(pCamera);
    pCamera->SetPosition(cVector3f(128, 96, 0));
    iLight2D* pLamp = pWorld->GetLight("lamp");
    pLamp->SetCastShadows(false);
    const playrig::tPixels vLit = CheckFrame(rig, "lit");
    pLamp->SetCastShadows(true);
    const playrig::tPixels vShadowed = CheckFrame(rig, "shadowed");
    // The top of the floor under the slope lies behind the slope, seen from the lamp; under
    // the lamp the wall is lit in both frames.
    CHECK(RedAt(vShadowed, 55, 161) + 15 < RedAt(vLit, 55, 161));
    CHECK(RedAt(vShadowed, 72, 72) == RedAt(vLit, 72, 72));
    CHECK(RedAt(vLit, 72, 72) > RedAt(vLit, 248, 8) + 20);
  }
}

TEST_CASE("maps the world refuses, and what it does without its script") {
  kestest::cWorld2DRig rig;
  const std::string sDir = kestest::MakeTempDir("world2d_maps");
  const std::string sLayer =
      "<TileMap><TileSets><TileSet Name=\"%SET%\"/></TileSets><Layers>"
      "<Layer Width=\"2\" Height=\"1\"><Row Data=\"0:0|0:9|\"/></Layer></Layers></TileMap>";
  auto Map = [](const std::string& asBody) {
    return "<Map Name=\"m\" Width=\"2\" Height=\"1\" TileSize=\"32\">" + asBody + "</Map>";
  };
  auto WithSet = [&](const std::string& asSet) {
    std::string s = sLayer;
    s.replace(s.find("%SET%"), 5, asSet);
    return s;
  };
  struct cCase {
    const char* msName;
    std::string msText;
    bool mbLoads;
    const char* msLine;
  };
  const cCase vCases[] = {
      {"absent", "", false, "Couldn't find map 'absent.kes'!"},
      {"garbled", "<Map Name=", false, "Couldn't load map 'garbled.kes'!"},
      {"sprite", Map("<Entities><Entity RenderType=\"Sprite\"/></Entities>"), false,
       "No other Render mode for entity exist!!"},
      {"nowidth", Map("<TileMap><Layers><Layer Height=\"1\"/></Layers></TileMap>"), false, "Can't Load Width"},
      {"noset", Map(WithSet("nosuchset")), false, "Error getting tileset0"},
      {"nodata", Map("<Entities><Entity DataName=\"nobody\"/></Entities>"), false,
       "Couldn't load Data 'nobody' for entity 'Image'!"},
      // A tile number beyond the set leaves its cell empty.
      {"noscript", Map("<Lights><Light Name=\"l\"/></Lights>" + WithSet("blocks")), true,
       "Couldn't load script 'noscript.ksc'"},
  };
  for (const cCase& c : vCases) {
    if (!c.msText.empty()) REQUIRE(kestest::WriteFile(sDir + "/" + c.msName + ".kes", c.msText));
  }
  rig.mpResources->AddResourceDir(sDir, "*.*");
  for (const cCase& c : vCases) {
    INFO(std::string(c.msName));
    cWorld2D world("", rig.mpGraphics, rig.mpResources, nullptr, nullptr);
    REQUIRE(world.CreateFromFile(c.msName) == c.mbLoads);
    CHECK(rig.Logged(c.msLine));
    if (c.mbLoads) {
      CHECK(world.GetScript() == nullptr);
      // A light without colour is black with alpha 1 and no range.
      REQUIRE(world.GetLight("l") != nullptr);
      CHECK(world.GetLight("l")->GetDiffuseColor() == cColor(0, 0, 0, 1));
      CHECK(world.GetLight("l")->GetFarAttenuation() == 0);
      cTileLayer* pLayer = world.GetTileMap()->GetTileLayer(0);
      CHECK(pLayer->GetAt(0, 0) != nullptr);
      CHECK(pLayer->GetAt(1, 0) == nullptr);
    }
  }
}

TEST_CASE("a world never loaded makes no entities, and dead sound sources leave it") {
  kestest::cWorld2DRig rig;
  cWorld2D world("", rig.mpGraphics, rig.mpResources, nullptr, nullptr);
  CHECK(world.CreateLightPoint("l") == nullptr);
  CHECK(world.CreateImageEntity("e", "guy") == nullptr);
  CHECK(world.GetArea("", "") == nullptr);
  world.Update(1);
  world.RenderImagesEntities(nullptr);

  // Sound sources update whether active or not; an inactive auto-remove one that doesn't play
  // is dead, and leaves the list (and memory) at its update.
  cSoundSource* pKept = world.CreateSoundSource("kept", "hum", false);
  cSoundSource* pDead = world.CreateSoundSource("dead", "hum", true);
  pKept->SetActive(false);
  pDead->SetActive(false);
  world.Update(1);
  REQUIRE(world.GetSoundSources().size() == 1);
  CHECK(world.GetSoundSources().front() == pKept);
  world.DestroySoundSource(pKept);
  CHECK(world.GetSoundSources().empty());
}
