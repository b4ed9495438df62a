#pragma once
// Runs the whole game from a clean user folder with a settings file of the test's own and
// drives it with a script of steps: pointer placements, clicks and key presses sent through
// the window system's event queue, waits and checks. The menus' tests share it.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeathMenu.h"
#include "Init.h"
#include "MainMenu.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "system/ConfigFile.h"

namespace menurig {

/// Settings every run starts from: a small window, the menu first, no logos, no intro.
const char* const kBaseSettings =
    "<Screen Width=\"800\" Height=\"600\" FullScreen=\"false\" />"
    "<Sound UseThreading=\"false\" /><Physics UpdatesPerSec=\"30\" />";

/// A step of the script; it is repeated every logic step until it answers true.
typedef std::function<bool(cInit*)> tStep;

/// The script's runner, a global updateable that runs first in every logic step.
class cMenuDriver : public kes::iUpdateable {
 public:
  explicit cMenuDriver(cInit* apInit) : iUpdateable("MenuTestDriver"), mpInit(apInit) {}

  void Update(float) override {
    ++mlSteps;
    if (mlSteps > kMaxSteps) {
      mbTimedOut = true;
      mpInit->mpGame->Exit();
      return;
    }
    if (mlWait > 0) {
      --mlWait;
      return;
    }
    if (mSteps.empty()) return;
    if (getenv("MENU_TRACE"))
      fprintf(stderr, "TRACE step %d left %zu page %d mouse %g %g\n", mlSteps, mSteps.size(),
              mpInit->mpMainMenu->GetState(), mpInit->mpMainMenu->GetMousePos().x, mpInit->mpMainMenu->GetMousePos().y);
    if (mSteps.front()(mpInit)) {
      mSteps.pop_front();
      mlWait = 2;
    }
  }

  void OnPostGUIDraw() override {
    if (!msShot.empty()) {
      playrig::tPixels vFull = playrig::ReadBackBuffer();
      mShots.push_back(playrig::Downscale(vFull));
      if (mbKeepFullShots) mFullShots.push_back(vFull);
      if (mFirstFullShot.empty()) mFirstFullShot = std::move(vFull);
      msShot.clear();
      playrig::DrawEveryStep(mpInit->mpGame, false);
    }
  }

  // Script building.
  void Do(const tStep& aStep) { mSteps.push_back(aStep); }
  void Wait(int alSteps) {
    auto lLeft = std::make_shared<int>(alSteps);
    Do([lLeft](cInit*) { return --*lLeft <= 0; });
  }
  /// A click of the left (SDL_BUTTON_LEFT) or right button at the menu's pointer position.
  void Click(float x, float y, Uint8 alButton = SDL_BUTTON_LEFT) {
    Do([x, y](cInit* apInit) {
      apInit->mpMainMenu->SetMousePos(kes::cVector2f(x, y));
      return true;
    });
    PushButton(alButton);
  }
  /// A click on the death menu: its pointer moves by the difference.
  void DeathClick(float x, float y) {
    Do([x, y](cInit* apInit) {
      apInit->mpDeathMenu->AddMousePos(kes::cVector2f(x, y) - apInit->mpDeathMenu->GetMousePos());
      return true;
    });
    PushButton(SDL_BUTTON_LEFT);
  }
  /// Press and release; unless abQuick, a pause follows so that the next press is not taken
  /// for the second half of a double click.
  void PushButton(Uint8 alButton, bool abQuick = false) {
    for (bool bDown : {true, false}) {
      Do([alButton, bDown](cInit*) {
        playrig::PushMouseButton(alButton, bDown);
        return true;
      });
    }
    if (!abQuick) Wait(12);
  }
  /// Two clicks at the menu's pointer, the second within the double-click time.
  void DoubleClick(float x, float y) {
    Do([x, y](cInit* apInit) {
      apInit->mpMainMenu->SetMousePos(kes::cVector2f(x, y));
      return true;
    });
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, true);
  }
  void Key(SDL_Scancode aCode, SDL_Keycode aSym) {
    for (bool bDown : {true, false}) {
      Do([aCode, aSym, bDown](cInit*) {
        playrig::PushKey(aCode, aSym, bDown);
        return true;
      });
    }
  }
  void Escape() { Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }
  /// Takes a downscaled shot of the frame drawn after this step.
  void Shot() {
    Do([this](cInit* apInit) {
      msShot = "shot";
      playrig::DrawEveryStep(apInit->mpGame, true);
      return true;
    });
    Do([this](cInit*) { return msShot.empty(); });
  }
  void Quit() {
    Do([](cInit* apInit) {
      apInit->mpGame->Exit();
      return true;
    });
  }

  std::vector<playrig::tPixels> mShots;
  /// The first shot at full size, for pictures of the game.
  playrig::tPixels mFirstFullShot;
  /// With mbKeepFullShots, every shot at full size too, for measures of the drawn pixels.
  bool mbKeepFullShots = false;
  std::vector<playrig::tPixels> mFullShots;
  bool mbTimedOut = false;

 private:
  // A script that has not ended after this many logic steps (about 100 s) has hung.
  static const int kMaxSteps = 6000;
  cInit* mpInit;
  std::deque<tStep> mSteps;
  int mlWait = 10;
  int mlSteps = 0;
  std::string msShot;
};

/// A clean home with the user folder and its settings file; runs the game there.
class cMenuRun : public playrig::cTestHome {
 public:
  explicit cMenuRun(const std::string& asSettings, const std::string& asTag = "menu_run")
      : cTestHome(asTag), msUser(UserFolder()) {
    for (const char* sSaves : {"save/spot", "save/auto", "save/favorite"}) playrig::MakeFolders(msUser + sSaves);
    WriteSettings(std::string(kBaseSettings) + asSettings);
  }

  /// A file under the user folder written at the given time (seconds since the epoch).
  void AddFile(const std::string& asRelPath, const std::string& asText, time_t alTime) {
    const std::string sPath = msUser + asRelPath;
    REQUIRE(kestest::WriteFile(sPath, asText));
    kestest::SetFileTime(sPath, alTime);
  }
  bool Exists(const std::string& asRelPath) const { return kestest::FileExists(msUser + asRelPath); }

  /// Starts the game in the data folder, runs the script through the driver and shuts down.
  void Run(const std::function<void(cMenuDriver&)>& aScript,
           const std::function<void(cInit*)>& aBeforeExit = nullptr) {
    kestest::cWorkingDirGuard dataDir(kestest::SourcePath("data"));
    playrig::cPlannedSteps plan({playrig::kStepsPerFrame});
    cInit init;
    REQUIRE(init.Init());
    cMenuDriver driver(&init);
    aScript(driver);
    init.mpGame->GetUpdater()->AddGlobalUpdate(&driver);
    std::unique_ptr<playrig::cStepPlanner> pPlanner = plan.Planner(init.mpGame);
    init.Run();
    CHECK_FALSE(driver.mbTimedOut);
    if (aBeforeExit) aBeforeExit(&init);
    mShots = driver.mShots;
    mFirstFullShot = driver.mFirstFullShot;
    mFullShots = driver.mFullShots;
    init.Exit();
    msLog = Log();
    mSettings = std::make_unique<kes::cConfigFile>(kestest::W(msUser + "settings.cfg"));
    REQUIRE(mSettings->Load());
  }

  std::string msLog;
  std::unique_ptr<kes::cConfigFile> mSettings;
  std::vector<playrig::tPixels> mShots;
  playrig::tPixels mFirstFullShot;
  std::vector<playrig::tPixels> mFullShots;
  bool LogHas(const std::string& asText) const { return msLog.find(asText) != std::string::npos; }

 private:
  std::string msUser;
};

}  // namespace menurig
