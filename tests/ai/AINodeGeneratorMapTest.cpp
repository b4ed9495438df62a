// The node generator over the second shipped map: a vault with a lower niche beside it, each
// floor under its ceiling, the niche's floor also under the niche's roof.
#include <doctest/doctest.h>

#include <cmath>

#include "AIRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "resources/MeshLoader.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

using namespace kes;

TEST_CASE("the vault map gets a node above every floor point of the grid and none elsewhere") {
  kestest::cLogCapture log("ainodes_map");
  const std::string sOldCacheDir = iMeshLoader::msCacheDir;
  iMeshLoader::msCacheDir = kestest::MakeTempDir("ainodes_map_cache") + "/";
  {
    kestest::cWorkingDirGuard dataDir(kestest::SourcePath("data"));
    cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 48);
    vars.AddBool("UseSoundThreading", false);
    cGame game(new cSDLGameSetup(), vars);
    REQUIRE(game.GetResources()->LoadResourceDirsFile("resources.cfg"));
    cWorld3D* pWorld = game.GetScene()->LoadWorld3D("map02_vault.dae", false, 0);
    REQUIRE(pWorld != nullptr);

    // The map's physics world under a stand-in without a map path, so that no node file is
    // written beside the shipped map.
    airig::cGeneratorWorld world;
    world.mpPhysicsWorld = pWorld->GetPhysicsWorld();
    cAINodeGeneratorParams params;
    cAINodeGenerator generator;
    generator.Generate(&world, &params);

    // The bounds are x 0..9, y 0..4, z 0..6; grid points every 0.4 m from 0.4 to 8.4 and 5.6.
    // Strictly inside the vault's floor (x, z < 6) lie 14 x 14 points, inside the niche's
    // (x 6..9, z 2..4) 6 x 4; the 26 points on the niche floor's edges may count either way.
    int lFloor = 0;
    for (const cTempAiNode& node : world.m_mapLists["node"]) {
      INFO(node.mvPos.ToString());
      CHECK(node.mvPos.y == doctest::Approx(0.1f));
      ++lFloor;
    }
    CHECK(lFloor >= 196 + 24);
    CHECK(lFloor <= 196 + 24 + 26);
  }
  iMeshLoader::msCacheDir = sOldCacheDir;
}
