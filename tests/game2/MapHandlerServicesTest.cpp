// The map handler's services: timers and their callbacks, the entity registry with deferred
// deletion and the new-entity queue, light flashes, and what enemies hear.
#include "MapHandlerRig.h"
#include "MapHandlerSoundCallback.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"

using namespace maptest;
using kestest::cLogCapture;

TEST_CASE("timers fire once with their name in quotes, in the walk that reaches them") {
  cMapRig rig;
  cLogCapture log("map_timers");
  cMapHandler* pMaps = rig.Maps();

  pMaps->CreateTimer("zero", 0, "@Fired", false);
  pMaps->CreateTimer("paused", 0, "@Fired", false)->mbPaused = true;
  pMaps->CreateTimer("twin", 0.01f, "@Fired", false);
  pMaps->CreateTimer("twin", 0.01f, "@Fired", false);
  pMaps->CreateTimer("later", 1, "@Fired", false);
  pMaps->CreateTimer("doomed", 0, "@Fired", false);
  pMaps->CreateTimer("doomed", 0, "@Fired", false);
  pMaps->CreateTimer("chain", 0, "@Chain", false);
  // Names count letter case; flagging by name reaches the first timer of the name only.
  CHECK(pMaps->GetTimer("Zero") == nullptr);
  pMaps->GetTimer("doomed")->mbDeleteMe = true;

  rig.Step();
  CHECK(log.Count("fired zero\n") == 1);
  CHECK(log.Count("fired paused\n") == 1);
  CHECK(log.Count("fired twin\n") == 2);
  CHECK(log.Count("fired doomed\n") == 1);
  CHECK(log.Count("fired chain\n") == 1);
  // Made by a callback with time 0, it waits for the next update.
  CHECK(log.Count("fired chained\n") == 0);
  CHECK(log.Count("fired later\n") == 0);
  REQUIRE(pMaps->GetTimerList().size() == 2);
  CHECK(pMaps->GetTimer("later")->mfTime == doctest::Approx(1 - rig.mpGame->GetStepSize()));
  rig.Step();
  CHECK(log.Count("fired chained\n") == 1);
  REQUIRE(pMaps->GetTimerList().size() == 1);

  // A timer whose callback runs in the map script, with no map loaded, is dropped quietly.
  pMaps->CreateTimer("nomap", 0, "MapTimer", false);
  rig.Step();
  CHECK(pMaps->GetTimer("nomap") == nullptr);
}

TEST_CASE("a timer whose callback makes it again with no time left fires once per update") {
  cMapRig rig;
  cLogCapture log("map_timer_again");
  cMapHandler* pMaps = rig.Maps();
  pMaps->CreateTimer("loop", 0, "@Again", false);
  for (int lStep = 1; lStep <= 3; ++lStep) {
    rig.Step();
    CHECK(log.Count("again loop\n") == lStep);
  }
}

TEST_CASE("local timers go with the map, global ones stay; a reset drops all") {
  cMapRig rig;
  cMapHandler* pMaps = rig.Maps();
  pMaps->CreateTimer("a", 5, "@Fired", false);
  pMaps->CreateTimer("b", 5, "@Fired", true);
  pMaps->CreateTimer("c", 5, "@Fired", false);
  pMaps->RemoveLocalTimers();
  REQUIRE(pMaps->GetTimerList().size() == 1);
  CHECK(pMaps->GetTimerList().front()->msName == "b");
  pMaps->Reset();
  CHECK(pMaps->GetTimerList().empty());
}

TEST_CASE("the registry finds entities in any letter case, keeps duplicates and deletes marked ones after the update") {
  // Before the rig: the entities it deletes at its end still count into them.
  int lDeleted = 0;
  std::string sTrace;
  cMapRig rig;
  cLogCapture log("map_registry");
  cMapHandler* pMaps = rig.Maps();
  auto* pFirst = new cCountingEntity(&rig.mInit, "Barrel", &lDeleted);
  pFirst->SetFileName("barrel.ent");
  auto* pSecond = new cCountingEntity(&rig.mInit, "BARREL", &lDeleted);
  pSecond->SetFileName("barrel_big.ent");
  auto* pBroken = new cCountingEntity(&rig.mInit, "Vase", &lDeleted, &sTrace);
  pMaps->AddGameEntity(pFirst);
  pMaps->AddGameEntity(pSecond);
  pMaps->AddGameEntity(pBroken);
  pMaps->AddGameEntity(new cCountingEntity(&rig.mInit, "barrel", &lDeleted));
  CHECK(log.Has("WARNING: Entity 'BARREL' with file 'barrel_big.ent' has name already taken by 'barrel.ent'!\n"));
  CHECK(pMaps->GetLatestEntity()->GetName() == "barrel");
  CHECK(pMaps->GetGameEntity("bArReL") == pFirst);
  CHECK(pMaps->GetGameEntity("nobody", false) == nullptr);
  CHECK_FALSE(log.Has("Couldn't find game entity 'nobody'"));
  CHECK(pMaps->GetGameEntity("Nobody") == nullptr);
  CHECK(log.Has("ERROR: Couldn't find game entity 'Nobody'\n"));

  pMaps->RemoveGameEntity(pFirst);
  pMaps->RemoveGameEntity(pFirst);
  CHECK_FALSE(pFirst->IsActive());
  pBroken->SetBreakMe(true);
  rig.Step();
  CHECK(lDeleted == 2);
  // Updated in this step like the others, then broken, then deleted.
  CHECK(sTrace == "break Vase;delete Vase;");
  CHECK(pMaps->GetGameEntity("barrel") == pSecond);
  CHECK(pMaps->GetGameEntity("vase", false) == nullptr);
  CHECK(pSecond->mlUpdates == 1);

  // The queue only logs and creates in the next update; without a world nothing is made.
  pMaps->CreateNewEntity("Box", "box.ent", kes::cMatrixf::Identity);
  CHECK(log.Has("adding...\nPushed back new entity!\n"));
}

TEST_CASE("a deleted enemy leaves the enemy list that triggers and the catch-up walk") {
  cMapRig rig;
  cMapHandler* pMaps = rig.Maps();
  REQUIRE(pMaps->Load("mh_alpha.dae", "Start"));
  auto* pEnemy = new cTestEnemy(&rig.mInit, "Grunt", kes::cVector3f(0, 0, 0));
  pMaps->AddGameEntity(pEnemy);
  pMaps->AddGameEnemy(pEnemy);
  pMaps->RemoveGameEntity(pEnemy);
  rig.Step();
  CHECK(pMaps->GetGameEntity("grunt", false) == nullptr);
  CHECK_FALSE(pMaps->GetGameEnemyIterator().HasNext());

  // A sound trigger after the enemy is gone reaches nobody, and the catch-up steps nobody
  // (the address sanitizer sees any use of the deleted enemy).
  rig.mInit.mpTriggerHandler->Add(new cGameTrigger_Sound(), eGameTriggerType_Sound, kes::cVector3f(0, 0, 0), 10,
                                  1.0f / 60.0f, 5);
  rig.mInit.mpTriggerHandler->Update(1.0f / 60.0f);
  pMaps->PreUpdate(1.0);
  CHECK(rig.mInit.mpTriggerHandler->GetTriggerNum() == 0);
}

TEST_CASE("a light flash fades in, fades out and goes") {
  cMapRig rig;
  cMapHandler* pMaps = rig.Maps();
  REQUIRE(pMaps->Load("mh_alpha.dae", "Start"));
  kes::cWorld3D* pWorld = rig.Scene()->GetWorld3D();
  pMaps->AddLightFlash(kes::cVector3f(1, 2, 3), 4, kes::cColor(1, 0.5f, 0.25f, 1), 0.1f, 0.2f);
  kes::iLight3D* pLight = pWorld->GetLight("Flash");
  REQUIRE(pLight != nullptr);
  CHECK_FALSE(pLight->IsSaved());
  CHECK(pLight->GetFarAttenuation() == doctest::Approx(4));
  CHECK(pLight->GetWorldPosition().y == doctest::Approx(2));

  int lSteps = 0;
  while (pMaps->GetLightFlashNum() > 0 && lSteps < 200) {
    pWorld->Update(rig.mpGame->GetStepSize());
    rig.Step();
    ++lSteps;
  }
  CHECK(pMaps->GetLightFlashNum() == 0);
  CHECK(pWorld->GetLight("Flash") == nullptr);
  // 0.1 s in and 0.2 s out at 60 steps a second.
  CHECK(lSteps >= 18);
  CHECK(lSteps <= 22);
}

TEST_CASE("enemies hear the sounds whose names begin with a listed prefix") {
  cMapRig rig;
  cLogCapture log("map_hearing");
  std::string sDir = kestest::MakeTempDir("enemy_sounds");
  REQUIRE(kestest::WriteFile(sDir + "/EnemySounds.dat",
                             "<EnemySounds><Sound name=\"door\" /><Sound name=\"impact_metal_extra_long\" />"
                             "</EnemySounds>"));
  REQUIRE(kestest::WriteFile(sDir + "/AllSounds.dat", "<Any><Entry /><Sound name=\"x\" /></Any>"));
  REQUIRE(kestest::WriteFile(sDir + "/NoRoot.dat", "<!-- nothing -->"));

  cMapHandlerSoundCallback heard(&rig.mInit, sDir + "/EnemySounds.dat");
  struct cCase {
    const char* msName;
    bool mbHeard;
  };
  for (cCase c : {cCase{"door_open", true}, cCase{"door", true}, cCase{"Door_open", false},
                  cCase{"impact_metal", false}, cCase{"", false}}) {
    CAPTURE(c.msName);
    CHECK(heard.IsHeard(c.msName) == c.mbHeard);
  }
  // An entry without a name is an empty prefix, which every sound matches.
  cMapHandlerSoundCallback all(&rig.mInit, sDir + "/AllSounds.dat");
  CHECK(all.GetPrefixes() == std::vector<std::string>{"", "x"});
  CHECK(all.IsHeard("anything"));
  cMapHandlerSoundCallback none(&rig.mInit, sDir + "/NoRoot.dat");
  CHECK(none.GetPrefixes().empty());
  cMapHandlerSoundCallback missing(&rig.mInit, sDir + "/Missing.dat");
  CHECK(log.Has("ERROR: Couldn't load XML file '" + sDir + "/Missing.dat'!\n"));
  CHECK_FALSE(missing.IsHeard("door_open"));

  // A heard sound starting in the world becomes a trigger of one update with the sound's reach.
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  kes::cSoundEntity* pSound = rig.Scene()->GetWorld3D()->CreateSoundEntity("Creak", "door_open", true);
  REQUIRE(pSound != nullptr);
  pSound->SetPosition(kes::cVector3f(2, 0, 0));
  heard.OnStart(pSound);
  missing.OnStart(pSound);
  cTriggerHandler* pTriggers = rig.mInit.mpTriggerHandler;
  CHECK(pTriggers->GetTriggerNum() == 1);
  auto* pEnemy = new cTestEnemy(&rig.mInit, "Listener", kes::cVector3f(11.9f, 0, 0));
  rig.Maps()->AddGameEntity(pEnemy);
  rig.Maps()->AddGameEnemy(pEnemy);
  pTriggers->Update(1.0f / 60.0f);
  // door_open.snt reaches 10: the box spans x from -8 to 12.
  CHECK(pEnemy->mvOffered == std::vector<int>{10});
  CHECK(pTriggers->GetTriggerNum() == 0);
}

TEST_CASE("the debugging sphere stands in the current world, or is not made without one") {
  cMapRig rig;
  CHECK(CreateTestMesh(&rig.mInit) == nullptr);
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  kes::cMeshEntity* pSphere = CreateTestMesh(&rig.mInit);
  REQUIRE(pSphere != nullptr);
  CHECK(rig.Scene()->GetWorld3D()->GetMeshEntity("test_mesh_entity") == pSphere);
  CHECK(pSphere->GetWorldPosition().x == doctest::Approx(5));
  kes::cMesh* pMesh = pSphere->GetMesh();
  REQUIRE(pMesh->GetSubMeshNum() == 1);
  kes::cSubMesh* pSub = pMesh->GetSubMesh(0);
  CHECK(pSub->GetName() == "test_boll");
  CHECK(pSub->GetVertexBuffer()->GetVertexNum() == 26 * 26);
  CHECK(pSub->GetVertexBuffer()->GetIndexNum() == 25 * 25 * 6);
  CHECK(pSub->GetTriangleNum() == 25 * 25 * 2);
}
