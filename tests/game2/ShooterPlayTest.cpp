// The whole game started into the shooter from the settings, headless: a driver in the updater
// clicks the title away through the window's events, steers and fires through the shooter's
// input, takes a screenshot of the first wave against its reference, then presses Escape and
// clicks, which leaves the shooter and, with no map loaded, ends the program.
//
// KES_UPDATE_REFERENCES=1 rewrites the reference tests/data/shooter/wave.png and the README's
// picture docs/shooter.png from this run instead of comparing.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "ButtonHandler.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Shooter.h"
#include "ShooterPlayer.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "math/Math.h"
#include "scene/Scene.h"
#include "system/LowLevelSystem.h"

namespace {

using namespace playrig;

const int kRandomSeed = 4321;
/// Logic steps (1/60 s) at which the driver acts.
const int kClickStep = 3;
const int kShotStep = 60 * 10;
const int kEscapeStep = kShotStep + 10;
const int kLeaveClickStep = kEscapeStep + 10;
const int kGiveUpStep = kLeaveClickStep + 300;
const double kMeanTolerance = 2.0;
const double kOffPixelShare = 0.02;

void PushMouseButton(bool abDown) { playrig::PushMouseButton(SDL_BUTTON_LEFT, abDown); }
void PushEscape(bool abDown) { playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, abDown); }

/// Runs first in every logic step, as a global updateable.
class cShooterDriver : public kes::iUpdateable {
 public:
  explicit cShooterDriver(cInit* apInit) : iUpdateable("ShooterTestDriver"), mpInit(apInit) {}

  void Update(float) override {
    ++mlStep;
    cShooter* pShooter = mpInit->mpShooter;
    if (mlStep == 1) {
      msFirstContainer = mpInit->mpGame->GetUpdater()->GetCurrentContainerName();
      // The title screen again, with the stars of a fixed seed.
      kes::cMath::Randomize(kRandomSeed);
      pShooter->ResetGame();
    }
    if (mlStep == kClickStep) PushMouseButton(true);
    if (mlStep == kClickStep + 1) PushMouseButton(false);
    if (mlStep > kClickStep + 2 && mlStep < kShotStep) {
      if (!pShooter->mbStartScreen) mbPlayed = true;
      // Sweeps the ship left and right, firing six times a second.
      const float fDir = (mlStep / 90) % 2 == 0 ? -3.0f : 3.0f;
      pShooter->AddMousePos(kes::cVector2f(fDir, mlStep < 120 ? -1.0f : 0.0f));
      if (mlStep % 10 == 0) pShooter->OnMouseDown(kes::eMButton_Left);
    }
    // The shot is drawn right after its step, not after steps a slow frame catches up on.
    if (mlStep == kShotStep - 1) DrawEveryStep(mpInit->mpGame, true);
    if (mlStep == kShotStep + 1) DrawEveryStep(mpInit->mpGame, false);
    if (mlStep == kEscapeStep) PushEscape(true);
    if (mlStep == kEscapeStep + 1) PushEscape(false);
    if (mlStep == kEscapeStep + 5) mbQuestionShown = pShooter->mbExitQuestion;
    if (mlStep == kLeaveClickStep) PushMouseButton(true);
    if (mlStep == kLeaveClickStep + 1) PushMouseButton(false);
    if (mlStep == kGiveUpStep) {
      mbForcedExit = true;
      mpInit->mpGame->Exit();
    }
  }

  void OnPostGUIDraw() override {
    if (mlStep == kShotStep && mvShot.empty()) mvShot = ReadBackBuffer();
  }

  int mlStep = 0;
  std::string msFirstContainer;
  bool mbPlayed = false;
  bool mbQuestionShown = false;
  bool mbForcedExit = false;
  tPixels mvShot;

 private:
  cInit* mpInit;
};

}  // namespace

TEST_CASE("the game starts into the shooter, plays its first wave and leaves it with Escape and a click") {
  const bool bUpdate = playrig::UpdatingReferences();
  cPlayRun run("shooterplay_home");
  run.WriteSettings(
      "<Screen Width=\"800\" Height=\"600\" FullScreen=\"false\" />"
      "<Sound DeviceName=\"\" UseThreading=\"false\" /><Debug StartShooter=\"true\" />");
  cShooterDriver driver(run.Root());
  bool bActiveAtEnd = true;
  const std::string sLog = run.Play(&driver, [&] { bActiveAtEnd = run.Root()->mpShooter->IsActive(); });
  CHECK(driver.msFirstContainer == "Shooter");

  // The click started the wave, Escape asked, the second click left the shooter, and with no map
  // loaded that ended the program.
  CHECK(driver.mbPlayed);
  CHECK(driver.mbQuestionShown);
  CHECK_FALSE(driver.mbForcedExit);
  CHECK_FALSE(bActiveAtEnd);
  CHECK(driver.mlStep < kGiveUpStep);
  for (const std::string& sLine : UnexpectedErrorLines(sLog, {})) FAIL_CHECK("unexpected error line: " << sLine);
  // Every image, sound and song of the shooter loads.
  std::istringstream lines(sLog);
  for (std::string sLine; std::getline(lines, sLine);)
    if (sLine.find("WARNING: ") != std::string::npos && sLine.find("schmup") != std::string::npos)
      FAIL_CHECK("warning about the shooter's data: " << sLine);

  REQUIRE(!driver.mvShot.empty());
  const tPixels vSmall = Downscale(driver.mvShot);
  if (bUpdate) CHECK(SavePNG(kestest::SourcePath("docs/shooter.png"), driver.mvShot, kScreenW, kScreenH));
  CheckShot(vSmall, "shooter/wave", kMeanTolerance, kOffPixelShare);
}

namespace {

/// Starts a new game from the main menu, opens the shooter over the start map, as a map script
/// would, then answers Escape's question with a click and records where the game stands after each.
class cReturnDriver : public phaserig::cPhaseDriver {
 public:
  explicit cReturnDriver(cInit* apInit) : cPhaseDriver("ShooterReturnDriver", apInit, 60.0) {
    StartPhasesAt(0);
  }

  /// Logic steps of play.
  int mlStep = 0;
  std::string msOpenContainer, msBackContainer;
  bool mbSceneDrawnOpen = true, mbSceneDrawnBack = false, mbMapUpdatedBack = false;
  eButtonHandlerState mBackState = eButtonHandlerState_Shooter;

 private:
  void EveryStep(bool abPlaying) override { mlStep += abPlaying; }

  /// Each phase at its step of play (a phase that needs no wait runs in the step after the one
  /// before).
  bool RunPhase(int alPhase) override {
    kes::cGame* pGame = mpInit->mpGame;
    switch (alPhase) {
      case 0:
        if (mlStep < 10) return false;
        mpInit->mpShooter->SetActive(true);
        msOpenContainer = pGame->GetUpdater()->GetCurrentContainerName();
        mbSceneDrawnOpen = pGame->GetScene()->GetDrawScene();
        return true;
      case 1:
        if (mlStep < 20) return false;
        PushEscape(true);
        return true;
      case 2:
        PushEscape(false);
        return true;
      case 3:
        if (mlStep < 30) return false;
        PushMouseButton(true);
        return true;
      case 4:
        PushMouseButton(false);
        return true;
      case 5:
        if (mlStep < 40) return false;
        msBackContainer = pGame->GetUpdater()->GetCurrentContainerName();
        mBackState = mpInit->mpButtonHandler->GetState();
        mbSceneDrawnBack = pGame->GetScene()->GetDrawScene();
        mbMapUpdatedBack = pGame->GetScene()->GetUpdateMap();
        return Finish();
      default:
        return false;
    }
  }
};

}  // namespace

TEST_CASE("Escape and a click leave the shooter back to the map it was opened over") {
  cPlayRun run("shooterreturn_home");
  run.WriteSettings(
      "<Screen Width=\"320\" Height=\"240\" FullScreen=\"false\" />"
      "<Sound DeviceName=\"\" UseThreading=\"false\" />"
      "<Game ShowPreMenu=\"true\" ShowMenu=\"true\" ShowIntro=\"true\" />"
      "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />");
  cReturnDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mlStep == 40);
  CHECK(driver.msOpenContainer == "Shooter");
  CHECK_FALSE(driver.mbSceneDrawnOpen);
  CHECK(driver.msBackContainer == "Default");
  CHECK(driver.mBackState == eButtonHandlerState_Game);
  CHECK(driver.mbSceneDrawnBack);
  CHECK(driver.mbMapUpdatedBack);
}
