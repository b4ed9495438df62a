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
  const std::string sHome = kestest::MakeTempDir("shooterplay_home");
  kestest::cEnvGuard home("HOME", sHome.c_str());
  kestest::cEnvGuard config("XDG_CONFIG_HOME", (sHome + "/.config").c_str());
  kestest::cEnvGuard share("XDG_DATA_HOME", (sHome + "/.local/share").c_str());
  const std::string sUserFolder = sHome + "/.config/Brassmoth/Gloamfen/Cindervale/";
  REQUIRE(kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/") == kestest::W(sUserFolder));
  REQUIRE(kestest::WriteFile(sUserFolder + "settings.cfg",
                             "<Screen Width=\"800\" Height=\"600\" FullScreen=\"false\" />"
                             "<Sound DeviceName=\"\" UseThreading=\"false\" /><Debug StartShooter=\"true\" />"));
  kestest::cWorkingDirGuard dataDir(kestest::SourcePath("data"));

  cInit init;
  REQUIRE(init.Init());
  CHECK(init.mpGame->GetUpdater()->GetCurrentContainerName() == "Shooter");
  cShooterDriver driver(&init);
  init.mpGame->GetUpdater()->AddGlobalUpdate(&driver);
  init.Run();
  const bool bActiveAtEnd = init.mpShooter->IsActive();
  init.Exit();

  // The click started the wave, Escape asked, the second click left the shooter, and with no map
  // loaded that ended the program.
  CHECK(driver.mbPlayed);
  CHECK(driver.mbQuestionShown);
  CHECK_FALSE(driver.mbForcedExit);
  CHECK_FALSE(bActiveAtEnd);
  CHECK(driver.mlStep < kGiveUpStep);
  const std::string sLog = kestest::ReadFile(sUserFolder + "kes.log");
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
class cReturnDriver : public kes::iUpdateable {
 public:
  explicit cReturnDriver(cInit* apInit) : iUpdateable("ShooterReturnDriver"), mpInit(apInit) {}

  void Update(float) override {
    if (!mStarter.Update(mpInit)) return;
    ++mlStep;
    kes::cGame* pGame = mpInit->mpGame;
    if (mlStep == 10) {
      mpInit->mpShooter->SetActive(true);
      msOpenContainer = pGame->GetUpdater()->GetCurrentContainerName();
      mbSceneDrawnOpen = pGame->GetScene()->GetDrawScene();
    }
    if (mlStep == 20) PushEscape(true);
    if (mlStep == 21) PushEscape(false);
    if (mlStep == 30) PushMouseButton(true);
    if (mlStep == 31) PushMouseButton(false);
    if (mlStep == 40) {
      msBackContainer = pGame->GetUpdater()->GetCurrentContainerName();
      mBackState = mpInit->mpButtonHandler->GetState();
      mbSceneDrawnBack = pGame->GetScene()->GetDrawScene();
      mbMapUpdatedBack = pGame->GetScene()->GetUpdateMap();
      pGame->Exit();
    }
  }

  playrig::cNewGameStarter mStarter;
  int mlStep = 0;
  std::string msOpenContainer, msBackContainer;
  bool mbSceneDrawnOpen = true, mbSceneDrawnBack = false, mbMapUpdatedBack = false;
  eButtonHandlerState mBackState = eButtonHandlerState_Shooter;

 private:
  cInit* mpInit;
};

}  // namespace

TEST_CASE("Escape and a click leave the shooter back to the map it was opened over") {
  const std::string sHome = kestest::MakeTempDir("shooterreturn_home");
  kestest::cEnvGuard home("HOME", sHome.c_str());
  kestest::cEnvGuard config("XDG_CONFIG_HOME", (sHome + "/.config").c_str());
  kestest::cEnvGuard share("XDG_DATA_HOME", (sHome + "/.local/share").c_str());
  const std::string sUserFolder = sHome + "/.config/Brassmoth/Gloamfen/Cindervale/";
  REQUIRE(kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/") == kestest::W(sUserFolder));
  REQUIRE(kestest::WriteFile(sUserFolder + "settings.cfg",
                             "<Screen Width=\"320\" Height=\"240\" FullScreen=\"false\" />"
                             "<Sound DeviceName=\"\" UseThreading=\"false\" />"
                             "<Game ShowPreMenu=\"true\" ShowMenu=\"true\" ShowIntro=\"true\" />"
                             "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />"));
  kestest::cWorkingDirGuard dataDir(kestest::SourcePath("data"));

  cInit init;
  REQUIRE(init.Init());
  cReturnDriver driver(&init);
  init.mpGame->GetUpdater()->AddGlobalUpdate(&driver);
  init.Run();
  init.Exit();

  CHECK(driver.mStarter.Failure() == "");
  CHECK(driver.mlStep == 40);
  CHECK(driver.msOpenContainer == "Shooter");
  CHECK_FALSE(driver.mbSceneDrawnOpen);
  CHECK(driver.msBackContainer == "Default");
  CHECK(driver.mBackState == eButtonHandlerState_Game);
  CHECK(driver.mbSceneDrawnBack);
  CHECK(driver.mbMapUpdatedBack);
}
