// The game's objects and areas in the whole program, headless: the real root starts from a clean
// user folder with the shipped data set, a new game is started from the main menu, and a driver in
// the updater uses each kind on the start map as the player would (the real player picking and
// using each): a crate pushed into the hall
// trigger that the map script notes, the vase dropped on the floor where it shatters, the office
// door swung, the lamp put out by the map script, the save point, the stains examined and the
// link to the vault, then back, where the shards still lie, the door stands open and the lamp is
// out. The log's error lines are checked, and shots of the crate, the shards, the open door, the
// lamp lit and put out and the link's loading screen against references under
// tests/data/entityplay/ (KES_UPDATE_REFERENCES=1 writes them anew).
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <string>

#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "EntityRig.h"
#include "GameLamp.h"
#include "GameMessageHandler.h"
#include "GameSwingDoor.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

/// Game seconds after which the driver gives up and ends the game (which fails the test).
const double kTimeOut = 30.0;
const float kPi = 3.14159265f;

using phaserig::cView;
// Room outlines in tools/make_maps.py: the hall x 0..8, z 0..8 with the office door at x 8; the
// store x 0..8, z -6..0.
const cView kCrateView = {kes::cVector3f(5.3f, 0, 4.0f), -kPi / 2, -0.65f};   // the hall trigger, east
const cView kShardsView = {kes::cVector3f(4.0f, 0, -1.0f), 0, -0.7f};         // the store floor, north
const cView kDoorView = {kes::cVector3f(5.0f, 0, 5.5f), -kPi / 2.6f, -0.1f};  // the office door, east
const cView kLampView = {kes::cVector3f(4.0f, 0, 6.5f), kPi / 2, 0.45f};      // up at the lamp, west

class cEntityDriver : public phaserig::cPhaseDriver {
 public:
  explicit cEntityDriver(cInit* apInit)
      : cPhaseDriver("EntityPlayDriver", apInit, kTimeOut), mLoadScreen(apInit, "EntityPlayLoadScreen") {}

  bool mbAllKinds = false;
  bool mbShattered = false;
  bool mbDoorSwung = false;
  float mfDoorAngle = 0;
  bool mbLampOff = false;
  bool mbSaved = false;
  bool mbExamined = false;
  bool mbLinked = false;
  bool mbShardsKept = false;
  float mfDoorAngleBack = 0;
  bool mbLampOffBack = false;
  playrig::cLoadScreenGrab mLoadScreen;

 private:
  static const int kRandomSeed = 1234;

  void EveryStep(bool abPlaying) override {
    if (!abPlaying) return;
    if (mbStarted) return;
    mbStarted = true;
    kes::cMath::Randomize(kRandomSeed);
    mpInit->mpGame->GetUpdater()->AddUpdate("Default", &mLoadScreen);
  }
  /// The map script's timers flicker the hall light and the fire flickers all the time: a shot
  /// holds them at their own light (a stopped flicker stays where it stopped).
  void HoldLightSteady(const char* asLight) {
    kes::iLight3D* pLight = World() ? World()->GetLight(asLight) : nullptr;
    if (pLight == nullptr) return;
    pLight->SetFlickerActive(false);
    pLight->FadeTo(pLight->GetFlickerOnColor(), pLight->GetFlickerOnRadius(), 0);
  }
  /// The store light fades down and up on the map script's timers: a shot ends a running fade
  /// where it was going.
  void SettleLight(const char* asLight) {
    kes::iLight3D* pLight = World() ? World()->GetLight(asLight) : nullptr;
    if (pLight != nullptr && pLight->IsFading())
      pLight->FadeTo(pLight->GetFadeDestColor(), pLight->GetFadeDestRadius(), 0);
  }
  /// The dust and fire place their particles at random; the shots leave them out.
  void RemoveParticles() {
    for (const char* sName : {"HallDust", "BrazierFire"})
      if (kes::cParticleSystem3D* pSystem = World()->GetParticleSystem(sName)) World()->DestroyParticleSystem(pSystem);
  }
  float DoorAngle() {
    kes::iPhysicsWorld* pPhysics = World() ? World()->GetPhysicsWorld() : nullptr;
    kes::iPhysicsJoint* pHinge = pPhysics ? pPhysics->GetJoint("OfficeDoor_Hinge") : nullptr;
    return pHinge ? pHinge->GetAngle() : 0;
  }
  bool LampLit() {
    auto* pLamp = dynamic_cast<cGameLamp*>(Entity("Lamp1"));
    return pLamp == nullptr || pLamp->IsLit();
  }

  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0: {  // every kind is on the map
        mbAllKinds = dynamic_cast<cGameLamp*>(Entity("Lamp1")) && dynamic_cast<cGameSwingDoor*>(Entity("OfficeDoor")) &&
                     Entity("Crate1") && Entity("Vase1") && Entity("SavePoint") && Entity("Mess_Stains") &&
                     Entity("ToVault") && Entity("HallTrigger");
        RemoveParticles();
        iGameEntity* pCrate = Entity("Crate1");
        if (pCrate && !pCrate->GetBodies().empty()) pCrate->GetBodies()[0]->SetPosition(kes::cVector3f(6.8f, 0.4f, 4));
        // The vase off its shelf, well above the store's floor.
        iGameEntity* pVase = Entity("Vase1");
        if (pVase && !pVase->GetBodies().empty()) {
          pVase->GetBodies()[0]->SetPosition(kes::cVector3f(4, 2.5f, -3));
          pVase->GetBodies()[0]->SetEnabled(true);
        }
        HoldAt(kCrateView);
        Wait(2);
        return true;
      }
      case 1:  // the crate in the hall trigger
        Shot("crate", 0);
        return true;
      case 2:  // the shards lie where the vase fell
        mbShattered = Entity("Vase1") == nullptr && Entity("Vase1_broken") != nullptr &&
                      Entity("Vase1_broken")->GetBodies().size() == 3;
        HoldAt(kShardsView);
        HoldLightSteady("FireLight");
        SettleLight("StoreLight");
        Shot("vase_broken", 0.2);
        return true;
      case 3:  // the door swings in the player's hands, then the map script opens it wide
        if (Pick(Entity("OfficeDoor"), 1.0f, true)) Entity("OfficeDoor")->PlayerInteract();
        mbDoorSwung = mpInit->mpPlayer->GetState() == ePlayerState_Move;
        mpInit->mpPlayer->ChangeState(ePlayerState_Normal);
        mpInit->RunScriptCommand("OpenOfficeDoor()");
        HoldAt(kDoorView);
        Wait(2);
        return true;
      case 4:
        mfDoorAngle = DoorAngle();
        HoldLightSteady("HallLight");
        Shot("door_open", 0.2);
        return true;
      case 5:  // the lamp lit, then put out by the map script
        HoldAt(kLampView);
        Shot("lamp_on", 0.2);
        return true;
      case 6:
        mpInit->RunScriptCommand("LampOff()");
        Wait(1);
        return true;
      case 7:
        mbLampOff = !LampLit();
        Shot("lamp_off", 0.2);
        return true;
      case 8: {  // the save point, the stains and the link, whose loading screen is kept
        LetGo();
        if (Pick(Entity("SavePoint"), 1.5f)) Entity("SavePoint")->PlayerInteract();
        mbSaved = mpInit->mpEffectHandler->GetSaveEffect()->IsActive();
        if (Pick(Entity("Mess_Stains"), 2.0f)) Entity("Mess_Stains")->PlayerExamine();
        const std::list<cGameMessage*>& lstMessages = mpInit->mpGameMessageHandler->GetMessages();
        mbExamined = !lstMessages.empty() && lstMessages.back()->msText.find(L"stains") != kes::tWString::npos;
        mlChangesBefore = WorldChanges();
        mLoadScreen.Arm();
        if (Pick(Entity("ToVault"), 1.0f)) Entity("ToVault")->PlayerInteract();
        return true;
      }
      case 9:  // in the vault through the link
        if (WorldChanges() == mlChangesBefore) return false;
        mbLinked = World() && World()->GetName().find("map02") != std::string::npos;
        mlChangesBefore = WorldChanges();
        // The warehouse lights its lamp for a visitor back from the vault; without a visit
        // counted, it is left as it was.
        mpInit->RunScriptCommand("SetGlobalVar(\"VaultVisits\", 0)");
        mpInit->RunScriptCommand(
            "ChangeMap(\"map01_warehouse.dae\", \"FromVault\", \"\", \"\", 0.5f, 0.5f, \"\", \"\", \"\")");
        return true;
      case 10:  // back in the warehouse: the shards are still there, the vase is not
        if (WorldChanges() == mlChangesBefore) return false;
        mbShardsKept = Entity("Vase1") == nullptr && Entity("Vase1_broken") != nullptr;
        mfDoorAngleBack = DoorAngle();
        mbLampOffBack = !LampLit();
        return Finish();
      default:
        return false;
    }
  }

  bool mbStarted = false;
  int mlChangesBefore = 0;
};

/// The mean channel value of a shot within the box of shot pixels [alX0, alX1) x [alY0, alY1).
double BoxBrightness(const playrig::tPixels& avShot, int alX0, int alY0, int alX1, int alY1) {
  double fSum = 0;
  for (int y = alY0; y < alY1; ++y) {
    const unsigned char* pRow = &avShot[(static_cast<size_t>(y) * playrig::kShotW + alX0) * 3];
    fSum = std::accumulate(pRow, pRow + (alX1 - alX0) * 3, fSum);
  }
  return fSum / ((alX1 - alX0) * (alY1 - alY0) * 3);
}

}  // namespace

TEST_CASE("the start map's objects and areas work in the whole game") {
  playrig::cPlayRun run("entityplay_home");
  cEntityDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);
  CHECK(driver.mbAllKinds);
  CHECK(sLog.find("Crate 'Crate1' entered 'HallTrigger'") != std::string::npos);
  CHECK(driver.mbShattered);
  CHECK(driver.mbDoorSwung);
  CHECK(std::fabs(driver.mfDoorAngle) > 0.8f);
  CHECK(driver.mbLampOff);
  CHECK(driver.mbSaved);
  CHECK(driver.mbExamined);
  CHECK(driver.mbLinked);
  // The map left and entered again keeps what was done in it.
  CHECK(driver.mbShardsKept);
  CHECK(std::fabs(driver.mfDoorAngleBack) > 0.8f);
  CHECK(driver.mbLampOffBack);

  // Each shot shows what it should: the lamp's light is gone around it; the loading screen is
  // the link's picture, not a frame of either map.
  REQUIRE(driver.mShots.count("lamp_on"));
  REQUIRE(driver.mShots.count("lamp_off"));
  // The lamp hangs in the middle of the view, the ceiling it lights above it.
  const int lX0 = playrig::kShotW / 3, lX1 = playrig::kShotW * 2 / 3, lY1 = playrig::kShotH * 2 / 3;
  const double fLit = BoxBrightness(driver.mShots["lamp_on"], lX0, 0, lX1, lY1);
  const double fOut = BoxBrightness(driver.mShots["lamp_off"], lX0, 0, lX1, lY1);
  INFO("brightness at the lamp lit " << fLit << ", out " << fOut);
  CHECK(fLit > fOut + 10);
  REQUIRE_FALSE(driver.mLoadScreen.mShot.empty());
  const playrig::tPixels vFullPicture =
      playrig::PictureOnScreen(kestest::SourcePath("data/textures/other_mapchange.jpg"));
  REQUIRE_FALSE(vFullPicture.empty());
  const playrig::tPixels vPicture = playrig::Downscale(vFullPicture);
  const playrig::cImageDiff pictureDiff = playrig::Compare(driver.mLoadScreen.mShot, vPicture);
  INFO("loading screen against its picture: mean difference " << pictureDiff.mfMean << ", pixels off "
                                                              << pictureDiff.mfOffShare * 100 << "%");
  CHECK(pictureDiff.mfOffShare <= 0.05);

  driver.mShots["loading"] = driver.mLoadScreen.mShot;
  phaserig::CheckShots(driver.mShots, "entityplay",
                       {"crate", "vase_broken", "door_open", "lamp_on", "lamp_off", "loading"});
}
