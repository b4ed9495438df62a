#pragma once
// What the whole-program play tests share: starting a new game from the first screen as a
// player does, keys sent through the window system, turning the view and finding a map's bodies,
// the test's own clock with the logic steps handed out to the frames, and the log's error lines
// (frames, reference shots and memory come from FrameShots.h).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ButtonHandler.h"
#include "FrameShots.h"
#include "GameEntity.h"
#include "Init.h"
#include "IntroStory.h"
#include "MainMenu.h"
#include "MainMenuActions.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "Player.h"
#include "PreMenu.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"

namespace playrig {

/// A key press or release as the window system sends it.
inline void PushKey(SDL_Scancode aCode, SDL_Keycode aSym, bool abDown, Uint16 alMod = KMOD_NONE) {
  SDL_Event event;
  SDL_zero(event);
  event.type = abDown ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = aCode;
  event.key.keysym.sym = aSym;
  event.key.keysym.mod = alMod;
  SDL_PushEvent(&event);
}

inline void PushMouseButton(Uint8 alButton, bool abDown) {
  SDL_Event event;
  SDL_zero(event);
  event.type = abDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = alButton;
  event.button.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

/// How many logic steps each drawn frame runs: the counts are taken in turn, one a frame, and a
/// clock of the test's own keeps every step due, so the counts alone decide, never the machine's
/// speed. Empty leaves it to the wall clock.
struct cStepPlan {
  std::vector<int> mvStepsPerFrame;
  size_t mlNext = 0;
  bool mbHeldForShot = false;

  bool Active() const { return !mvStepsPerFrame.empty(); }
  int Next() { return mvStepsPerFrame[mlNext++ % mvStepsPerFrame.size()]; }
};
inline cStepPlan& StepPlan() {
  static cStepPlan plan;
  return plan;
}

/// While on, each logic step is drawn before the next one runs, so a shot taken after a step shows
/// that step and no later one; off lets the steps run as the step plan says (in bursts as the
/// wall clock gives them when there is none).
inline void DrawEveryStep(kes::cGame* apGame, bool abOn) {
  StepPlan().mbHeldForShot = abOn;
  if (abOn) apGame->ResetLogicTimer();
  apGame->SetMaxUpdatesPerFrame(abOn ? 1 : StepPlan().Active() ? StepPlan().Next() : apGame->GetUpdatesPerSec());
}

/// Gives each frame the step plan's next count, after the swap of the frame before.
class cStepPlanner final : public kes::iUpdateable {
 public:
  explicit cStepPlanner(kes::cGame* apGame) : iUpdateable("StepPlanner"), mpGame(apGame) {
    mpGame->SetMaxUpdatesPerFrame(StepPlan().Next());
  }
  void OnPostBufferSwap() override {
    if (!StepPlan().mbHeldForShot) mpGame->SetMaxUpdatesPerFrame(StepPlan().Next());
  }

 private:
  kes::cGame* mpGame;
};

/// The test's clock while a step plan holds: every reading is 17 ms on, more than a step of the
/// logic timer, so a step is always due and the plan's count ends each burst.
inline uint64_t PlannedClock() {
  static std::atomic<uint64_t> slNow{1000};
  return slNow.fetch_add(17) + 17;
}

/// The first body with mass of the current map's entity of that name, or null.
inline kes::iPhysicsBody* MovingBody(cInit* apInit, const std::string& asName) {
  iGameEntity* pEntity = apInit->mpMapHandler->GetGameEntity(asName, false);
  if (pEntity == nullptr) return nullptr;
  for (kes::iPhysicsBody* pBody : pEntity->GetBodies())
    if (pBody->GetMass() != 0) return pBody;
  return nullptr;
}

/// The body's own x axis in the world.
inline kes::cVector3f AxisX(kes::iPhysicsBody* apBody) {
  const kes::cMatrixf& m = apBody->GetWorldMatrix();
  return kes::cVector3f(m.m[0][0], m.m[1][0], m.m[2][0]);
}

/// Turns the player's view, and the body with it, to look at the point.
inline void FacePoint(cPlayer* apPlayer, const kes::cVector3f& avTarget) {
  kes::cCamera3D* pCamera = apPlayer->GetCamera();
  const kes::cVector3f vDir = avTarget - pCamera->GetPosition();
  pCamera->SetYaw(std::atan2(-vDir.x, -vDir.z));
  pCamera->SetPitch(std::atan2(vDir.y, std::sqrt(vDir.x * vDir.x + vDir.z * vDir.z)));
  if (kes::iCharacterBody* pBody = apPlayer->GetCharacterBody()) pBody->SetYaw(pCamera->GetYaw());
}

/// The "QuitGame" binding's default key, Command (Super) with Q.
inline void PressQuit() { PushKey(SDL_SCANCODE_Q, SDLK_q, true, KMOD_LGUI); }

/// Starts a new game as a player does, from whatever the settings show first: Escape skips the
/// logos, the main menu is clicked through (the welcome page's OK, "New Game", "No" to the
/// tutorial question, "Normal"), Escape skips the intro and a click takes the map-load text
/// away, then and at every later map change that shows one. A driver calls Update first in each
/// of its logic steps and plays while it answers true.
class cNewGameStarter {
 public:
  /// abTutorial answers "Yes" to the tutorial question instead (through the title page's
  /// "Tutorial" when the question is not asked on "New Game").
  explicit cNewGameStarter(bool abTutorial = false) : mbTutorial(abTutorial) {}

  /// True once the game plays in a map, in every step after that but those of a map-load text.
  /// A start that ends anywhere else within kMaxSteps ends the game; Failure then says where.
  bool Update(cInit* apInit) {
    kes::cGame* pGame = apInit->mpGame;
    if (!msFailure.empty()) return false;
    const bool bLoadText = apInit->mpMapLoadText->IsActive();
    if (mbDone && !bLoadText && mlRelease == 0 && mlWait == 0) return true;
    if (!mbDone && ++mlSteps > kMaxSteps) return Fail(pGame, "the start took too long, on " + Screen(apInit));
    NoteScreen(apInit);
    if (mlRelease != 0) {
      // The press of the last step is let go, so the next one is a new press.
      if (mlRelease == SDL_SCANCODE_ESCAPE)
        PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
      else
        PushMouseButton(SDL_BUTTON_LEFT, false);
      mlRelease = 0;
    }
    if (mlWait > 0) {
      --mlWait;
      return false;
    }

    if (bLoadText) {
      ++mlLoadTextClicks;
      Click();
    } else if (mbDone) {
      return true;
    } else if (apInit->mpPreMenu->IsActive() || apInit->mpIntroStory->IsActive()) {
      PressEscape();
    } else if (apInit->mpMainMenu->IsActive()) {
      cMainMenuWidget* pWidget = MenuChoice(apInit);
      if (pWidget == nullptr)
        return Fail(pGame, "no way on from main menu page " + std::to_string(apInit->mpMainMenu->GetState()));
      const kes::cRect2f& rect = pWidget->GetRect();
      apInit->mpMainMenu->SetMousePos(kes::cVector2f(rect.x + rect.w / 2, rect.y + rect.h / 2));
      Click();
    } else if (pGame->GetUpdater()->GetCurrentContainerName() == "Default" &&
               !apInit->mpMapHandler->GetCurrentMapName().empty() && !apInit->mpMapHandler->IsChangingMap() &&
               apInit->mpButtonHandler->GetState() == eButtonHandlerState_Game) {
      mbDone = true;
      mfStartTime = pGame->GetGameTime();
      return true;
    }
    return false;
  }

  bool Done() const { return mbDone; }
  /// The game time at which play began.
  double StartTime() const { return mfStartTime; }
  /// Empty unless the start went wrong.
  const std::string& Failure() const { return msFailure; }
  /// The screens passed through, in order: "PreMenu", "MainMenu", "Intro", "MapLoadText".
  const std::vector<std::string>& Screens() const { return mvScreens; }
  /// The clicks on a map-load text: one for each text shown, when each click takes its text away.
  int LoadTextClicks() const { return mlLoadTextClicks; }

 private:
  // About 100 s of game time: even the whole logo sequence and intro take less.
  static const int kMaxSteps = 6000;
  // Steps between presses: longer than a double click (0.15 s) for the menu's buttons.
  static const int kKeyGap = 3, kClickGap = 12;

  // The page a title-page or ordinary menu button leads to, read through classes of the test's
  // own, since the buttons keep it to themselves.
  struct cMainTarget : cMainMenuWidget_MainButton {
    static eMainMenuState Of(const cMainMenuWidget_MainButton* apButton) {
      return apButton->*(&cMainTarget::mNextState);
    }
  };
  struct cButtonTarget : cMainMenuWidget_Button {
    static eMainMenuState Of(const cMainMenuWidget_Button* apButton) { return apButton->*(&cButtonTarget::mNextState); }
  };
  static eMainMenuState TargetOf(cMainMenuWidget* apWidget) {
    if (auto* pMain = dynamic_cast<cMainMenuWidget_MainButton*>(apWidget)) return cMainTarget::Of(pMain);
    if (auto* pButton = dynamic_cast<cMainMenuWidget_Button*>(apWidget)) return cButtonTarget::Of(pButton);
    return eMainMenuState_None;
  }

  /// The widget a player starting a new game clicks on the menu's current page.
  cMainMenuWidget* MenuChoice(cInit* apInit) const {
    const eMainMenuState page = apInit->mpMainMenu->GetState();
    for (cMainMenuWidget* pWidget : apInit->mpMainMenu->GetStateWidgets(page)) {
      const eMainMenuState target = TargetOf(pWidget);
      switch (page) {
        case eMainMenuState_FirstStart:
          if (target == eMainMenuState_Start) return pWidget;
          break;
        case eMainMenuState_Start:
          if (target == eMainMenuState_AskTutorial ||
              target == (mbTutorial ? eMainMenuState_AskStartTutorial : eMainMenuState_NewGame))
            return pWidget;
          break;
        case eMainMenuState_AskTutorial:
        case eMainMenuState_AskStartTutorial:
          if (mbTutorial ? dynamic_cast<cMainMenuWidget_AskTutYes*>(pWidget) != nullptr
                         : dynamic_cast<cMainMenuWidget_AskTutNo*>(pWidget) != nullptr)
            return pWidget;
          break;
        case eMainMenuState_NewGame: {
          auto* pNewGame = dynamic_cast<cMainMenuWidget_NewGame*>(pWidget);
          if (pNewGame && pNewGame->GetTip() == MenuText(apInit, "TipDifficultyNormal")) return pWidget;
          break;
        }
        default:
          break;
      }
    }
    return nullptr;
  }

  static std::string Screen(cInit* apInit) {
    if (apInit->mpPreMenu->IsActive()) return "PreMenu";
    if (apInit->mpMainMenu->IsActive()) return "MainMenu";
    if (apInit->mpIntroStory->IsActive()) return "Intro";
    if (apInit->mpMapLoadText->IsActive()) return "MapLoadText";
    return apInit->mpGame->GetUpdater()->GetCurrentContainerName();
  }

  void NoteScreen(cInit* apInit) {
    const std::string sScreen = Screen(apInit);
    if (sScreen != "Default" && (mvScreens.empty() || mvScreens.back() != sScreen)) mvScreens.push_back(sScreen);
  }

  void PressEscape() {
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    mlRelease = SDL_SCANCODE_ESCAPE;
    mlWait = kKeyGap;
  }
  void Click() {
    PushMouseButton(SDL_BUTTON_LEFT, true);
    mlRelease = -1;
    mlWait = kClickGap;
  }
  bool Fail(kes::cGame* apGame, const std::string& asWhy) {
    msFailure = asWhy;
    apGame->Exit();
    return false;
  }

  bool mbTutorial;
  int mlSteps = 0;
  int mlWait = 0;
  int mlRelease = 0;  // the key to let go in the next step, -1 for the left mouse button
  int mlLoadTextClicks = 0;
  bool mbDone = false;
  double mfStartTime = 0;
  std::string msFailure;
  std::vector<std::string> mvScreens;
};

/// Makes the folder and every missing folder above it.
inline void MakeFolders(const std::string& asPath) {
  for (size_t lAt = asPath.find('/', 1); lAt != std::string::npos; lAt = asPath.find('/', lAt + 1))
    mkdir(asPath.substr(0, lAt).c_str(), 0755);
  mkdir(asPath.c_str(), 0755);
}

/// The seed the program's start-up draws from in a test, in place of the clock's.
constexpr int kStartSeed = 5150;

/// A clean home folder, and so a clean user folder, for the runs of the program a test makes:
/// while it lives HOME and the XDG folders name it. The program seeds its random numbers from
/// the clock when it starts; while a test home lives it seeds from kStartSeed, or what is drawn
/// before a driver's own seed (an enemy's first sight check, the particles' lives) would differ
/// with the second a test starts in.
class cTestHome {
 public:
  const std::string msHome;

  explicit cTestHome(const std::string& asTag)
      : msHome(kestest::MakeTempDir(asTag)),
        mHome("HOME", msHome.c_str()),
        mConfig("XDG_CONFIG_HOME", (msHome + "/.config").c_str()),
        mShare("XDG_DATA_HOME", (msHome + "/.local/share").c_str()) {
    kes::cMath::SetClockSeedForTests(kStartSeed);
  }
  ~cTestHome() { kes::cMath::SetClockSeedForTests(-1); }
  cTestHome(const cTestHome&) = delete;
  cTestHome& operator=(const cTestHome&) = delete;

  /// The program's user folder in the home folder, ending in "/".
  std::string UserFolder() const { return msHome + "/.config/Brassmoth/Gloamfen/Cindervale/"; }
  /// Makes the user folder and writes its settings file with asText.
  void WriteSettings(const std::string& asText) const {
    MakeFolders(UserFolder());
    REQUIRE(kestest::WriteFile(UserFolder() + "settings.cfg", asText));
  }
  /// The log of the last run.
  std::string Log() const { return kestest::ReadFile(UserFolder() + "kes.log"); }

 private:
  kestest::cEnvGuard mHome, mConfig, mShare;
};

/// The logic steps of a drawn frame where a run does not say: the outcome does not depend on the
/// count (the step tests show it), and drawing is most of what a run costs with a software
/// rasteriser, so a play run draws a frame for every 12 steps, 5 a second of game time.
const int kStepsPerFrame = 12;

/// While it lives, the runs of the program go by the step plan and the test's own clock.
class cPlannedSteps {
 public:
  explicit cPlannedSteps(const std::vector<int>& avStepsPerFrame) {
    StepPlan() = cStepPlan();
    StepPlan().mvStepsPerFrame = avStepsPerFrame;
    kes::SetApplicationClockForTests(&PlannedClock);
  }
  ~cPlannedSteps() {
    kes::SetApplicationClockForTests(nullptr);
    StepPlan() = cStepPlan();
  }
  cPlannedSteps(const cPlannedSteps&) = delete;
  cPlannedSteps& operator=(const cPlannedSteps&) = delete;

  /// Hands out the plan's counts to the frames of the game; lives while the game runs.
  std::unique_ptr<cStepPlanner> Planner(kes::cGame* apGame) {
    std::unique_ptr<cStepPlanner> pPlanner(new cStepPlanner(apGame));
    apGame->GetUpdater()->AddGlobalUpdate(pPlanner.get());
    return pPlanner;
  }
};

/// One run of the whole program from a clean home folder (settings of the test's own, when
/// WriteSettings gives them), in its data folder as tools/run.sh starts it.
class cPlayRun : public cTestHome {
 public:
  /// avStepsPerFrame is the step plan of the run (see cStepPlan); empty takes kStepsPerFrame.
  explicit cPlayRun(const std::string& asTag, const std::vector<int>& avStepsPerFrame = {})
      : cTestHome(asTag),
        mDataDir(kestest::SourcePath("data")),
        mPlan(avStepsPerFrame.empty() ? std::vector<int>{kStepsPerFrame} : avStepsPerFrame) {}

  /// The game's root, for the driver; Play starts it.
  cInit* Root() { return &mInit; }
  /// Another updateable run in every logic step after the driver (not owned).
  void AddUpdate(kes::iUpdateable* apUpdate) { mvExtra.push_back(apUpdate); }
  /// Starts the game, runs it with apDriver first in every logic step until it ends, calls
  /// aBeforeExit, shuts down and returns the log.
  std::string Play(kes::iUpdateable* apDriver, const std::function<void()>& aBeforeExit = nullptr) {
    REQUIRE(mInit.Init());
    mInit.mpGame->GetUpdater()->AddGlobalUpdate(apDriver);
    for (kes::iUpdateable* pUpdate : mvExtra) mInit.mpGame->GetUpdater()->AddGlobalUpdate(pUpdate);
    std::unique_ptr<cStepPlanner> pPlanner = mPlan.Planner(mInit.mpGame);
    mInit.Run();
    if (aBeforeExit) aBeforeExit();
    mInit.Exit();
    return Log();
  }

 private:
  kestest::cWorkingDirGuard mDataDir;
  cPlannedSteps mPlan;
  std::vector<kes::iUpdateable*> mvExtra;
  cInit mInit;
};

struct cExpectedError {
  const char* msText;
  const char* msReason;
};

/// The log's "ERROR: " lines that none of avExpected explains.
inline std::vector<std::string> UnexpectedErrorLines(const std::string& asLog,
                                                     const std::vector<cExpectedError>& avExpected) {
  std::vector<std::string> vLines;
  std::istringstream in(asLog);
  std::string sLine;
  while (std::getline(in, sLine)) {
    if (sLine.find("ERROR: ") == std::string::npos) continue;
    bool bExpected = false;
    for (const cExpectedError& expected : avExpected)
      if (sLine.find(expected.msText) != std::string::npos) bExpected = true;
    if (!bExpected) vLines.push_back(sLine);
  }
  return vLines;
}

/// The back buffer's depth, top row first.
inline std::vector<float> ReadDepth() {
  std::vector<float> vRows(static_cast<size_t>(kScreenW) * kScreenH);
  glReadPixels(0, 0, kScreenW, kScreenH, GL_DEPTH_COMPONENT, GL_FLOAT, vRows.data());
  std::vector<float> vDepth(vRows.size());
  for (int y = 0; y < kScreenH; ++y)
    std::copy_n(&vRows[static_cast<size_t>(kScreenH - 1 - y) * kScreenW], kScreenW,
                &vDepth[static_cast<size_t>(y) * kScreenW]);
  return vDepth;
}

/// Reads the frame still in the back buffer in the step in which the map handler changed the
/// world: a link's loading screen, drawn while the new map loaded, before any frame of it. It
/// runs in the play container after the map handler; Arm before the link is used.
class cLoadScreenGrab : public kes::iUpdateable {
 public:
  cLoadScreenGrab(cInit* apInit, const char* asName) : iUpdateable(asName), mpInit(apInit) {}
  void Update(float) override {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    if (mbArmed && pWorld != mpWorldBefore) {
      mShot = Downscale(ReadBackBuffer());
      mbArmed = false;
    }
  }
  void Arm() {
    mbArmed = true;
    mpWorldBefore = mpInit->mpGame->GetScene()->GetWorld3D();
  }
  tPixels mShot;

 private:
  cInit* mpInit;
  bool mbArmed = false;
  kes::cWorld3D* mpWorldBefore = nullptr;
};

}  // namespace playrig
