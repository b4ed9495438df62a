#pragma once
// A headless engine running from the game's data folder with a root that holds only what the
// modules under test use: the engine, the tuning file, a map handler, and the game's entity and
// area loaders. The current map is an empty world with a physics world. Entities the map handler
// does not keep are deleted by the rig.

#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "GameLoaders.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/ConfigFile.h"

namespace standinrig {

struct cGameRig {
  kestest::cLogCapture log{"standin"};
  // The game's folders are named relative to its data folder.
  kestest::cWorkingDirGuard mDataDir{kestest::SourcePath("data")};
  cInit init;
  kes::cGame* mpGame = nullptr;
  kes::cWorld3D* mpWorld = nullptr;
  /// Every game entity the tests made, in order.
  std::vector<iGameEntity*> mvEntities;

  /// abLoaders: register the game's own entity and area loaders.
  explicit cGameRig(bool abLoaders = true) {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 48);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);

    init.mpGame = mpGame;
    init.mpGameConfig = new kes::cConfigFile(L"config/game.cfg");
    init.mpGameConfig->Load();

    kes::cResources* pResources = mpGame->GetResources();
    REQUIRE(pResources->LoadResourceDirsFile("resources.cfg"));
    mpGame->GetPhysics()->LoadSurfaceData("materials.cfg");
    init.mpMapHandler = new cMapHandler(&init);
    if (abLoaders) AddGameLoaders(&init);
    NewMap();
  }

  ~cGameRig() {
    init.mbDestroyWorldObjects = true;
    DeleteEntities();
    init.mpMapHandler->Reset();
    DestroyMap();
    std::unique_ptr<cMapHandler> pMapHandler(init.mpMapHandler);
    pMapHandler.reset();
    delete init.mpGameConfig;
    delete mpGame;
  }

  kes::cScene* Scene() { return mpGame->GetScene(); }

  /// A fresh current map with a physics world and nothing in it.
  void NewMap() {
    mpWorld = Scene()->CreateWorld3D("standin");
    mpWorld->SetPhysicsWorld(mpGame->GetPhysics()->CreateWorld(true), true);
    Scene()->SetWorld3D(mpWorld);
  }
  void DestroyMap() {
    if (mpWorld && Scene()->GetWorld3D() == mpWorld) Scene()->DestroyWorld3D(mpWorld);
    mpWorld = nullptr;
  }

  /// Makes asName from the entity file in the current map and answers the game entity made
  /// for it.
  iGameEntity* Create(const std::string& asFile, const std::string& asName, const kes::cMatrixf& a_mtx) {
    iGameEntity* pBefore = init.mpMapHandler->GetLatestEntity();
    kes::iEntity3D* pEngineEntity = mpWorld->CreateEntity(asName, a_mtx, asFile, true);
    REQUIRE(pEngineEntity != nullptr);
    iGameEntity* pEntity = init.mpMapHandler->GetLatestEntity();
    REQUIRE(pEntity != nullptr);
    REQUIRE(pEntity != pBefore);
    mvEntities.push_back(pEntity);
    return pEntity;
  }
  /// Makes an area of the loader's type and answers its game entity.
  iGameEntity* CreateArea(const std::string& asType, const std::string& asName, const kes::cVector3f& avSize,
                          const kes::cMatrixf& a_mtx) {
    kes::iArea3DLoader* pLoader = mpGame->GetResources()->GetArea3DLoader(asType);
    REQUIRE(pLoader != nullptr);
    CHECK(pLoader->Load(asName, avSize, a_mtx, mpWorld) == nullptr);
    iGameEntity* pEntity = init.mpMapHandler->GetLatestEntity();
    REQUIRE(pEntity != nullptr);
    mvEntities.push_back(pEntity);
    return pEntity;
  }

  /// Deletes the entities made so far, under the root's current mbDestroyWorldObjects: those
  /// the map handler keeps through its removal and next update, the others at once.
  void DeleteEntities() {
    bool bRemoved = false;
    for (iGameEntity* pEntity : mvEntities) {
      if (init.mpMapHandler->GetGameEntity(pEntity->GetName(), false) == pEntity) {
        init.mpMapHandler->RemoveGameEntity(pEntity);
        bRemoved = true;
      } else {
        delete pEntity;
      }
    }
    if (bRemoved) init.mpMapHandler->Update(0);
    mvEntities.clear();
  }
};

}  // namespace standinrig
