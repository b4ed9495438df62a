// The whole game from start to exit, headless: the root starts from a clean user folder with the
// shipped data set, a new game is started from the main menu as a player would, and a driver in
// the updater walks the viewer through the start map's rooms,
// switches the lamp and opens the office door through the map script, changes to the vault and
// back through a script call and ends the game with the quit binding's key. The log, the frames
// drawn in every room, a screenshot per room against its reference and the memory are checked.
//
// KES_UPDATE_REFERENCES=1 rewrites the references under tests/data/playtest/ and the README's
// screenshot docs/screenshot.png from this run instead of comparing.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/ScriptVar.h"
#include "game/Updater.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/SafeFileWrite.h"

namespace {

using namespace playrig;

// Tolerances of a shot against its reference, in 8-bit channel steps: the mean difference over
// every channel of the downscaled image, and the share of pixels with a channel off by more
// than kPixelTolerance. The game seeds its random numbers from the clock, so the dust and fire
// would differ from run to run (a mote drifting right before the camera moved a shot's mean by
// more than 2); the driver makes them the same in every run (see RestartParticleSystems) and
// takes each shot at its planned logic step, give or take a step or two.
const double kMeanTolerance = 2.0;
const double kOffPixelShare = 0.02;
/// Frames drawn in every room before the tour moves on.
const int kMinRoomFrames = 3;
/// The seed of the random numbers from each map's first step on.
const int kRandomSeed = 1234;
// The game runs this long in game time before the quit key is pressed, and the driver ends it
// itself (which fails the test) when the key has not ended it this much later.
const double kPlaySeconds = 20.0;
const double kQuitGraceSeconds = 3.0;

const float kPi = 3.14159265f;

using phaserig::cView;

// Viewpoints in the two maps (room outlines in tools/make_maps.py). Eye height is the player's own.
const cView kHallView = {kes::cVector3f(5.5f, 0, 5.0f), kPi / 2 * 1.5f, -0.05f};   // the lamp, south-west
const cView kStoreView = {kes::cVector3f(4.0f, 0, -1.0f), 0.0f, -0.1f};            // crates and brazier
const cView kOfficeView = {kes::cVector3f(8.8f, 0, 4.0f), -kPi / 2, -0.15f};       // from the door, east
const cView kVaultView = {kes::cVector3f(2.0f, 0, 1.0f), -kPi / 2 * 1.5f, -0.1f};  // vault and niche

/// The tour: what the driver does and when, in game time since play began (in the vault, since
/// the world changed). It runs first in every logic step, as a global updateable.
class cPlayDriver : public phaserig::cPhaseDriver {
 public:
  explicit cPlayDriver(cInit* apInit) : cPhaseDriver("PlayTestDriver", apInit, kPlaySeconds + kQuitGraceSeconds) {
    StartPhasesAt(0);
    mbFullShots = true;
    // The viewer is kept where the current room wants it, against gravity and the player's own
    // movement, from the step its room is entered.
    mbHoldAfterPhase = true;
    HoldAt(kHallView);
  }

  void OnPostGUIDraw() override {
    // The shot is never the room's first frame: the lamp's halo shows what the frame before
    // saw of its light.
    if (!ShotPending() || msRoom != msShotRoom || mFrames[msRoom] == 0) return;
    cPhaseDriver::OnPostGUIDraw();
    if (!ShotPending() && PlayTime() > mfShotLatest) mLateShots[msPlanned] = PlayTime();
  }

  void OnPostBufferSwap() override {
    cPhaseDriver::OnPostBufferSwap();
    if (!mStarter.Done()) return;
    // Frames drawn while a map change is pending or just done count for no room.
    if (mpInit->mpGame->GetScene()->GetWorld3D() == mpRoomWorld) ++mFrames[msRoom];
    if (mlResidentAfterLoad == 0) mlResidentAfterLoad = ResidentKiB();
  }

  std::map<std::string, int> mFrames;
  /// Shots taken too late, with their game time: the frames came too slowly.
  std::map<std::string, double> mLateShots;
  long mlResidentAfterLoad = 0;
  float mfDoorAngle = 0;
  bool mbDoorFound = false;
  int mlVaultVisits = -1;
  int mlHallTimers = -1;

 private:
  /// One phase of the tour; true when it is done and the next one may start. Every shot
  /// planned by a phase is taken before the next phase starts. The shots are timed where the
  /// warehouse script's lights hold still (its timers start with the map): the hall light
  /// flickers at random from 3 to 7 s and from 11 to 15 s, and the store light first fades at
  /// 2 s. The brazier flickers all the time; it, and the hall light after its first flicker, are
  /// held at their own light for the shots (a stopped flicker stays where it stopped).
  bool RunPhase(int alPhase) override {
    const double t = PlayTime(), afWorldTime = t - WorldTime();
    // On a slow or busy machine the logic catches up in several steps per frame; no room is
    // left before a few frames were drawn in it, whatever the game time says.
    const bool bLeavesRoom = alPhase != 0 && alPhase != 6 && alPhase != 8;
    if (bLeavesRoom && mFrames[msRoom] < kMinRoomFrames) return false;
    switch (alPhase) {
      case 0:  // the store in its first light
        HoldLightSteady("FireLight");
        Enter("store", kStoreView);
        PlanShot("store", 0.8, 2.0);
        return true;
      case 1:  // the hall, lamp lit; the office door is told to swing open
        if (t < 1.0) return false;
        mpInit->RunScriptCommand("OpenOfficeDoor()");
        Enter("hall", kHallView);
        PlanShot("hall", 1.8, 3.0);
        return true;
      case 2:  // the office while the hall light flickers
        if (t < 2.0) return false;
        Enter("office", kOfficeView);
        return true;
      case 3:  // the hall again, after its flicker, and the lamp switched off
        if (t < 7.1) return false;
        HoldLightSteady("HallLight");
        mpInit->RunScriptCommand("LampOff()");
        Enter("hall", kHallView);
        PlanShot("hall_lamp_off", 7.8, 11.0);
        return true;
      case 4:  // the office, from its door
        if (t < 8.0) return false;
        Enter("office", kOfficeView);
        PlanShot("office", 9.0, 11.0);
        return true;
      case 5:
        if (t < 9.5) return false;
        RecordDoorAngle();
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 0.5f, 0.5f, \"\", \"\", \"\")");
        return true;
      case 6:  // the vault, once the change is done
        if (WorldChanges() == mlChangesBefore) return false;
        Enter("vault", kVaultView);
        PlanShot("vault", t + 1.0, t + 2.0);
        return true;
      case 7:
        if (afWorldTime < 2.5) return false;
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map01_warehouse.dae\", \"FromVault\", \"\", \"\", 0.5f, 0.5f, \"\", \"\", \"\")");
        return true;
      case 8:  // back in the hall
        if (WorldChanges() == mlChangesBefore) return false;
        Enter("hall_again", kHallView);
        ReadMapState();
        return true;
      case 9:
        if (t < kPlaySeconds) return false;
        // Done: the quit key ends the game through its own binding.
        PressQuit();
        mbDone = true;
        return true;
      default:
        return false;
    }
  }

  /// At each map's first step, its particle systems made again.
  void EveryStep(bool abPlaying) override {
    if (abPlaying && WorldChangedNow() && World() != nullptr) RestartParticleSystems(World());
  }

  /// The game seeds its random numbers from the clock, and a particle system places its first
  /// particles when it is made. Seeding anew and making the map's systems again at the map's
  /// first step puts every mote of dust and tongue of fire where it was in the references.
  void RestartParticleSystems(kes::cWorld3D* apWorld) {
    struct cSystem {
      kes::tString msName, msType;
      kes::cVector3f mvSize;
      kes::cMatrixf mMtx;
    };
    std::vector<cSystem> vSystems;
    kes::cParticleSystem3DIterator it = apWorld->GetParticleSystemIterator();
    while (it.HasNext()) {
      kes::cParticleSystem3D* pSystem = it.Next();
      vSystems.push_back({pSystem->GetName(), pSystem->GetDataName(), pSystem->GetDataSize(), pSystem->GetWorldMatrix()});
    }
    kes::cMath::Randomize(kRandomSeed);
    for (const cSystem& system : vSystems) {
      apWorld->DestroyParticleSystem(apWorld->GetParticleSystem(system.msName));
      REQUIRE(apWorld->CreateParticleSystem(system.msName, system.msType, system.mvSize, system.mMtx) != nullptr);
    }
  }

  void HoldLightSteady(const std::string& asLight) {
    kes::iLight3D* pLight = mpInit->mpGame->GetScene()->GetWorld3D()->GetLight(asLight);
    REQUIRE_MESSAGE(pLight != nullptr, "no light " << asLight);
    pLight->SetFlickerActive(false);
    pLight->FadeTo(pLight->GetFlickerOnColor(), pLight->GetFlickerOnRadius(), 0);
  }

  void Enter(const std::string& asRoom, const cView& aView) {
    msRoom = asRoom;
    HoldAt(aView);
    mpRoomWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  }
  /// The shot is read from the first frame drawn at afTime or later, which must come before
  /// afLatest, when the lights change again.
  void PlanShot(const std::string& asShot, double afTime, double afLatest) {
    ShotAt(asShot, afTime);
    msPlanned = asShot;
    msShotRoom = msRoom;
    mfShotLatest = afLatest;
  }

  void RecordDoorAngle() {
    kes::iPhysicsWorld* pPhysics = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
    kes::iPhysicsJoint* pHinge = pPhysics ? pPhysics->GetJoint("OfficeDoor_Hinge") : nullptr;
    mbDoorFound = pHinge != nullptr;
    if (pHinge == nullptr) return;
    mfDoorAngle = pHinge->GetAngle();
  }

  void ReadMapState() {
    kes::cScriptVar* pVar = mpInit->mpGame->GetScene()->GetGlobalVar("VaultVisits");
    mlVaultVisits = pVar ? pVar->mlVal : -1;
    mlHallTimers = 0;
    for (const cGameTimer* pTimer : mpInit->mpMapHandler->GetTimerList()) mlHallTimers += pTimer->msName == "HallFlicker";
  }

  kes::cWorld3D* mpRoomWorld = nullptr;
  int mlChangesBefore = 0;
  std::string msRoom;
  std::string msPlanned, msShotRoom;
  double mfShotLatest = 0;
};

/// Error lines a run may log for faults outside the game, each with its reason; any other
/// error line fails the test. None today.
const std::vector<playrig::cExpectedError> kExpectedErrors = {};

}  // namespace

TEST_CASE("the game plays the start map from start to exit") {
  const bool bUpdate = playrig::UpdatingReferences();
  cPlayRun run("playtest_home");
  cPlayDriver driver(run.Root());
  long lResidentAtEnd = 0;
  const std::string sLog = phaserig::PlayChecked(run, driver, kExpectedErrors, [&] { lResidentAtEnd = ResidentKiB(); });

  // The quit key ended the game, and the exit path ran to its end.
  CHECK(sLog.find("All set up done, starting game!") != std::string::npos);
  CHECK(sLog.find(" Saving last config") != std::string::npos);

  for (const std::string sRoom : {"hall", "store", "office", "vault", "hall_again"}) {
    INFO("room " << sRoom);
    CHECK(driver.mFrames[sRoom] >= kMinRoomFrames);
  }

  // The script switched the door's opening controller on and the door swung open on its hinge;
  // the vault visit was counted across the map changes.
  REQUIRE(driver.mbDoorFound);
  CHECK(std::fabs(driver.mfDoorAngle) > 0.8f);
  CHECK(driver.mlVaultVisits == 1);
  // The hall's timer came back with the map, once: not again from the map's load.
  CHECK(driver.mlHallTimers == 1);

  // The lamp switched off: the hall darkens around it.
  REQUIRE(driver.mShots.count("hall"));
  REQUIRE(driver.mShots.count("hall_lamp_off"));
  const cImageDiff lampDiff = Compare(Downscale(driver.mShots["hall"]), Downscale(driver.mShots["hall_lamp_off"]));
  CHECK(lampDiff.mfMean > kMeanTolerance * 2);

  for (const std::string sShot : {"hall", "hall_lamp_off", "store", "office", "vault"}) {
    REQUIRE_MESSAGE(driver.mShots.count(sShot), "no shot " << sShot);
    CHECK_MESSAGE(driver.mLateShots.count(sShot) == 0, "taken late, at " << driver.mLateShots[sShot] << " s");
    CheckShot(Downscale(driver.mShots[sShot]), "playtest/" + sShot, kMeanTolerance, kOffPixelShare);
  }
  if (bUpdate) CHECK(SavePNG(kestest::SourcePath("docs/screenshot.png"), driver.mShots["hall"], kScreenW, kScreenH));

  // Nothing piles up over the visits: the end is within 10% of the first loaded frame. Under the
  // address checker this holds with the smaller quarantine that ctest gives this test.
  INFO("resident after the first load " << driver.mlResidentAfterLoad << " KiB, at the end " << lResidentAtEnd
                                        << " KiB");
  CHECK(driver.mlResidentAfterLoad > 0);
  CHECK(static_cast<double>(lResidentAtEnd) <= driver.mlResidentAfterLoad * 1.10);
}
