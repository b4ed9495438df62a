// The game's objects and areas in the whole program, headless: the real root starts from a clean
// user folder with the shipped data set, a new game is started from the main menu, and a driver in
// the updater uses each kind on the start map as the player would (the real player picking and
// using each): a crate pushed into the hall
// trigger that the map script notes, the vase dropped on the floor where it shatters, the office
// door swung, the lamp put out by the map script, the save point, the stains examined and the
// link to the vault, then back, where the shards still lie. The log's error lines are checked.
#include <doctest/doctest.h>

#include <string>

#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "EntityRig.h"
#include "GameLamp.h"
#include "GameMessageHandler.h"
#include "GameSwingDoor.h"
#include "Init.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

/// Game seconds after which the driver gives up and ends the game (which fails the test).
const double kTimeOut = 30.0;

class cEntityDriver : public kes::iUpdateable {
 public:
  explicit cEntityDriver(cInit* apInit) : iUpdateable("EntityPlayDriver"), mpInit(apInit) {}

  void Update(float) override {
    if (!mStarter.Update(mpInit)) return;
    kes::cGame* pGame = mpInit->mpGame;
    const double t = PlayTime();
    kes::cWorld3D* pWorld = pGame->GetScene()->GetWorld3D();
    if (pWorld != mpWorld) {
      mpWorld = pWorld;
      ++mlWorldChanges;
    }
    if (t >= kTimeOut) {
      mbTimedOut = true;
      pGame->Exit();
      return;
    }
    if (t >= mfWaitUntil && RunPhase()) ++mlPhase;
  }

  playrig::cNewGameStarter mStarter;
  int mlPhase = 0;
  bool mbTimedOut = false;
  bool mbDone = false;
  bool mbAllKinds = false;
  bool mbShattered = false;
  bool mbDoorSwung = false;
  bool mbLampOff = false;
  bool mbSaved = false;
  bool mbExamined = false;
  bool mbLinked = false;
  bool mbShardsKept = false;

 private:
  iGameEntity* Entity(const char* asName) { return mpInit->mpMapHandler->GetGameEntity(asName, false); }
  void Wait(double afSeconds) { mfWaitUntil = PlayTime() + afSeconds; }
  double PlayTime() const { return mpInit->mpGame->GetGameTime() - mStarter.StartTime(); }
  /// The player looks at the entity's first body from afDist away.
  bool Pick(iGameEntity* apEntity, float afDist, bool abLoose = false) {
    if (apEntity == nullptr || apEntity->GetBodies().empty()) return false;
    kes::iPhysicsBody* pBody = apEntity->GetBodies()[0];
    for (kes::iPhysicsBody* pOther : apEntity->GetBodies()) {
      if (abLoose && pOther->GetMass() != 0) pBody = pOther;
    }
    entityrig::PlayerPicks(mpInit->mpPlayer, pBody, afDist);
    return true;
  }

  bool RunPhase() {
    switch (mlPhase) {
      case 0: {  // every kind is on the map
        mbAllKinds = dynamic_cast<cGameLamp*>(Entity("Lamp1")) && dynamic_cast<cGameSwingDoor*>(Entity("OfficeDoor")) &&
                     Entity("Crate1") && Entity("Vase1") && Entity("SavePoint") && Entity("Mess_Stains") &&
                     Entity("ToVault") && Entity("HallTrigger");
        iGameEntity* pCrate = Entity("Crate1");
        if (pCrate && !pCrate->GetBodies().empty()) pCrate->GetBodies()[0]->SetPosition(kes::cVector3f(6.8f, 0.4f, 4));
        // The vase off its shelf, well above the store's floor.
        iGameEntity* pVase = Entity("Vase1");
        if (pVase && !pVase->GetBodies().empty()) {
          pVase->GetBodies()[0]->SetPosition(kes::cVector3f(4, 2.5f, -3));
          pVase->GetBodies()[0]->SetEnabled(true);
        }
        Wait(2);
        return true;
      }
      case 1: {  // the shards lie where the vase fell; the door swings in the player's hands
        mbShattered = Entity("Vase1") == nullptr && Entity("Vase1_broken") != nullptr &&
                      Entity("Vase1_broken")->GetBodies().size() == 3;
        if (Pick(Entity("OfficeDoor"), 1.0f, true)) Entity("OfficeDoor")->PlayerInteract();
        mbDoorSwung = mpInit->mpPlayer->GetState() == ePlayerState_Move;
        mpInit->mpPlayer->ChangeState(ePlayerState_Normal);
        mpInit->RunScriptCommand("LampOff()");
        Wait(1);
        return true;
      }
      case 2: {  // the lamp is out; the save point and the stains
        auto* pLamp = dynamic_cast<cGameLamp*>(Entity("Lamp1"));
        mbLampOff = pLamp && !pLamp->IsLit();
        if (Pick(Entity("SavePoint"), 1.5f)) Entity("SavePoint")->PlayerInteract();
        mbSaved = mpInit->mpEffectHandler->GetSaveEffect()->IsActive();
        if (Pick(Entity("Mess_Stains"), 2.0f)) Entity("Mess_Stains")->PlayerExamine();
        const std::list<cGameMessage*>& lstMessages = mpInit->mpGameMessageHandler->GetMessages();
        mbExamined = !lstMessages.empty() && lstMessages.back()->msText.find(L"stains") != kes::tWString::npos;
        mlChangesBefore = mlWorldChanges;
        if (Pick(Entity("ToVault"), 1.0f)) Entity("ToVault")->PlayerInteract();
        return true;
      }
      case 3:  // in the vault through the link
        if (mlWorldChanges == mlChangesBefore) return false;
        mbLinked = mpWorld && mpWorld->GetName().find("map02") != std::string::npos;
        mlChangesBefore = mlWorldChanges;
        mpInit->RunScriptCommand(
            "ChangeMap(\"map01_warehouse.dae\", \"FromVault\", \"\", \"\", 0.5f, 0.5f, \"\", \"\", \"\")");
        return true;
      case 4:  // back in the warehouse: the shards are still there, the vase is not
        if (mlWorldChanges == mlChangesBefore) return false;
        mbShardsKept = Entity("Vase1") == nullptr && Entity("Vase1_broken") != nullptr;
        mbDone = true;
        mpInit->mpGame->Exit();
        return true;
      default:
        return false;
    }
  }

  cInit* mpInit;
  kes::cWorld3D* mpWorld = nullptr;
  int mlWorldChanges = 0;
  int mlChangesBefore = 0;
  double mfWaitUntil = 0.5;
};

}  // namespace

TEST_CASE("the start map's objects and areas work in the whole game") {
  playrig::cPlayRun run("entityplay_home");
  cEntityDriver driver(run.Root());
  const std::string sLog = run.Play(&driver);
  REQUIRE_FALSE(sLog.empty());
  CHECK(driver.mStarter.Failure() == "");
  CHECK_FALSE(driver.mbTimedOut);
  CHECK(driver.mbDone);
  CHECK(driver.mbAllKinds);
  CHECK(sLog.find("Crate 'Crate1' entered 'HallTrigger'") != std::string::npos);
  CHECK(driver.mbShattered);
  CHECK(driver.mbDoorSwung);
  CHECK(driver.mbLampOff);
  CHECK(driver.mbSaved);
  CHECK(driver.mbExamined);
  CHECK(driver.mbLinked);
  CHECK(driver.mbShardsKept);
  for (const std::string& sLine : playrig::UnexpectedErrorLines(sLog, {}))
    FAIL_CHECK("unexpected error line: " << sLine);
}
