// World items made by the item loader from the shipped data in a real (headless) world: the
// loader's registration and texts, and the view test that decides when an item flashes.

#include <doctest/doctest.h>

#include "InventoryRig.h"
#include "MapHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "math/Math.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

/// The engine over the game's data folder with the item loader as its only entity loader, a map
/// with a physics world, and the inventory over recording targets whose camera looks down -z
/// from the origin.
struct cItemWorldRig {
  kestest::cWorkingDirGuard mDataDir{kestest::SourcePath("data")};
  invtest::cInventoryRig rig{"itemworld"};
  kes::cGame* mpGame = nullptr;
  kes::cWorld3D* mpWorld = nullptr;
  kes::cCamera3D mCamera;

  cItemWorldRig() {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 48);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
    rig.init.mpGame = mpGame;
    kes::cResources* pResources = mpGame->GetResources();
    REQUIRE(pResources->LoadResourceDirsFile("resources.cfg"));
    REQUIRE(pResources->SetLanguageFile("english.lang"));
    mpGame->GetPhysics()->LoadSurfaceData("materials.cfg");
    rig.init.mpMapHandler = new cMapHandler(&rig.init);
    pResources->AddEntity3DLoader(new cItemEntityLoader("Item", &rig.init), false);
    mpWorld = mpGame->GetScene()->CreateWorld3D("items");
    mpWorld->SetPhysicsWorld(mpGame->GetPhysics()->CreateWorld(true), true);
    mpGame->GetScene()->SetWorld3D(mpWorld);
    rig.targets.mpCamera = &mCamera;
  }
  ~cItemWorldRig() {
    rig.init.mbDestroyWorldObjects = true;
    rig.init.mpMapHandler->Reset();
    // The map handler's reset may have taken the world with it.
    if (mpGame->GetScene()->GetWorld3D() == mpWorld) mpGame->GetScene()->DestroyWorld3D(mpWorld);
    delete rig.init.mpMapHandler;
    rig.init.mpMapHandler = nullptr;
    rig.init.mpGame = nullptr;
    delete mpGame;
  }

  cGameItem* Create(const std::string& asFile, const std::string& asName, const kes::cVector3f& avPos) {
    REQUIRE(mpWorld->CreateEntity(asName, kes::cMath::MatrixTranslate(avPos), asFile, true) != nullptr);
    cGameItem* pItem = dynamic_cast<cGameItem*>(rig.init.mpMapHandler->GetGameEntity(asName, false));
    REQUIRE(pItem != nullptr);
    return pItem;
  }
  /// A static box of the size at the position; abCharacter marks it as a character's body.
  void Box(const kes::cVector3f& avSize, const kes::cVector3f& avPos, bool abCharacter) {
    kes::iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
    kes::iPhysicsBody* pBody = pPhysics->CreateBody("wall", pPhysics->CreateBoxShape(avSize, nullptr));
    pBody->SetMass(0);
    pBody->SetPosition(avPos);
    pBody->SetIsCharacter(abCharacter);
  }
};

}  // namespace

TEST_CASE("the item loader makes a registered world item from a shipped file") {
  cItemWorldRig world;
  cGameItem* pItem = world.Create("item_battery", "battery_1", kes::cVector3f(0, 0, -2));
  CHECK(pItem->GetItemType() == eGameItemType_Battery);
  CHECK(pItem->HasCount());
  CHECK(pItem->GetCount() == 2);
  CHECK(pItem->GetSubType() == "battery");
  CHECK(pItem->GetGameName() == L"Batteries");
  CHECK(pItem->GetImageFile() == "item_battery.bmp");
  CHECK(pItem->GetFileName() == "item_battery.ent");
  REQUIRE(pItem->GetBodies().size() == 1);
  CHECK(pItem->GetBodies()[0]->GetUserData() == pItem);
  CHECK_FALSE(world.rig.log.Has("Couldn't"));
}

TEST_CASE("an item is in view within its distance and 43 degrees, unless a body other than a character hides it") {
  const struct {
    const char* msCase;
    kes::cVector3f mvPos;
    float mfDist;
    int mlBlocker;  // 0 none, 1 wall, 2 character
    bool mbInView;
  } kCases[] = {
      {"in front, near", {0, 0, -2.9f}, 3, 0, true},
      {"in front, too far", {0, 0, -3.5f}, 3, 0, false},
      {"40 degrees off", {-2 * 0.6428f, 0, -2 * 0.7660f}, 3, 0, true},
      {"46 degrees off", {-2 * 0.7193f, 0, -2 * 0.6947f}, 3, 0, false},
      {"behind a wall", {0, 0, -2.9f}, 3, 1, false},
      {"behind a character", {0, 0, -2.9f}, 3, 2, true},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msCase);
    cItemWorldRig world;
    REQUIRE(world.mCamera.GetForward().z == doctest::Approx(-1));
    cGameItem* pItem = world.Create("item_key", "key", c.mvPos);
    if (c.mlBlocker) world.Box(kes::cVector3f(3, 3, 0.2f), kes::cVector3f(0, 0, -1.5f), c.mlBlocker == 2);
    CHECK(pItem->IsInView(c.mfDist) == c.mbInView);
  }
}
