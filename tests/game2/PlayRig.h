#pragma once
// What the whole-program play tests share: starting a new game from the first screen as a
// player does, keys sent through the window system, a frame-rate cap, reading the frame back,
// shrinking it to a reference shot, PNG files for references, image comparison, resident memory
// and the log's error lines.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ButtonHandler.h"
#include "Init.h"
#include "IntroStory.h"
#include "MainMenu.h"
#include "MainMenuActions.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "PreMenu.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "system/SafeFileWrite.h"

namespace playrig {

const int kScreenW = 800, kScreenH = 600;
// References are kept at a fifth of the screen: small files, and the box filter evens out what
// little still differs from run to run.
const int kShotScale = 5;
const int kShotW = kScreenW / kShotScale, kShotH = kScreenH / kShotScale;
/// A pixel counts as off when one of its channels differs by more than this many 8-bit steps.
const int kPixelTolerance = 40;

typedef std::vector<unsigned char> tPixels;  // RGB rows, top row first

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

/// The "QuitGame" binding's default key, Command (Super) with Q.
inline void PressQuit() { PushKey(SDL_SCANCODE_Q, SDLK_q, true, KMOD_LGUI); }

/// Keeps at most one frame in afMinSeconds: the play tests need the logic more than the pictures,
/// and the logic still runs its steps in bursts. Call Swapped after every buffer swap.
class cFrameThrottle {
 public:
  explicit cFrameThrottle(double afMinSeconds) : mfMinSeconds(afMinSeconds) {}
  void Swapped() {
    const Uint64 lNow = SDL_GetPerformanceCounter();
    const double fFreq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (mlLastSwap != 0) {
      const double fElapsed = static_cast<double>(lNow - mlLastSwap) / fFreq;
      if (fElapsed < mfMinSeconds) SDL_Delay(static_cast<Uint32>((mfMinSeconds - fElapsed) * 1000));
    }
    mlLastSwap = SDL_GetPerformanceCounter();
  }

 private:
  double mfMinSeconds;
  Uint64 mlLastSwap = 0;
};

/// Starts a new game as a player does, from whatever the settings show first: Escape skips the
/// logos, the main menu is clicked through (the welcome page's OK, "New Game", "No" to the
/// tutorial question, "Normal"), Escape skips the intro and a click takes the map-load text
/// away, then and at every later map change that shows one. A driver calls Update first in each
/// of its logic steps and plays while it answers true.
class cNewGameStarter {
 public:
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
      if (pWidget == nullptr) return Fail(pGame, "no way on from main menu page " + std::to_string(apInit->mpMainMenu->GetState()));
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
    static eMainMenuState Of(const cMainMenuWidget_MainButton* apButton) { return apButton->*(&cMainTarget::mNextState); }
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
  static cMainMenuWidget* MenuChoice(cInit* apInit) {
    const eMainMenuState page = apInit->mpMainMenu->GetState();
    for (cMainMenuWidget* pWidget : apInit->mpMainMenu->GetStateWidgets(page)) {
      const eMainMenuState target = TargetOf(pWidget);
      switch (page) {
        case eMainMenuState_FirstStart:
          if (target == eMainMenuState_Start) return pWidget;
          break;
        case eMainMenuState_Start:
          if (target == eMainMenuState_NewGame || target == eMainMenuState_AskTutorial) return pWidget;
          break;
        case eMainMenuState_AskTutorial:
          if (dynamic_cast<cMainMenuWidget_AskTutNo*>(pWidget)) return pWidget;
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

  int mlSteps = 0;
  int mlWait = 0;
  int mlRelease = 0;  // the key to let go in the next step, -1 for the left mouse button
  int mlLoadTextClicks = 0;
  bool mbDone = false;
  double mfStartTime = 0;
  std::string msFailure;
  std::vector<std::string> mvScreens;
};

/// One run of the whole program from a clean home folder (and so a clean user folder), in its data
/// folder as tools/run.sh starts it.
class cPlayRun {
 public:
  explicit cPlayRun(const std::string& asTag)
      : msHome(kestest::MakeTempDir(asTag)),
        mHome("HOME", msHome.c_str()),
        mConfig("XDG_CONFIG_HOME", (msHome + "/.config").c_str()),
        mShare("XDG_DATA_HOME", (msHome + "/.local/share").c_str()),
        mDataDir(kestest::SourcePath("data")) {}

  /// The game's root, for the driver; Play starts it.
  cInit* Root() { return &mInit; }
  /// Starts the game, runs it with apDriver first in every logic step until it ends, calls
  /// aBeforeExit, shuts down and returns the log.
  std::string Play(kes::iUpdateable* apDriver, const std::function<void()>& aBeforeExit = nullptr) {
    REQUIRE(mInit.Init());
    mInit.mpGame->GetUpdater()->AddGlobalUpdate(apDriver);
    mInit.Run();
    if (aBeforeExit) aBeforeExit();
    mInit.Exit();
    return kestest::ReadFile(msHome + "/.config/Brassmoth/Gloamfen/Cindervale/kes.log");
  }

 private:
  std::string msHome;
  kestest::cEnvGuard mHome, mConfig, mShare;
  kestest::cWorkingDirGuard mDataDir;
  cInit mInit;
};

/// Resident memory of this process in KiB (VmRSS), 0 when unreadable.
inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string sLine;
  while (std::getline(status, sLine)) {
    if (sLine.compare(0, 6, "VmRSS:") == 0) return std::atol(sLine.c_str() + 6);
  }
  return 0;
}

/// The back buffer as RGB, top row first.
inline tPixels ReadBackBuffer() {
  std::vector<unsigned char> vRGBA(static_cast<size_t>(kScreenW) * kScreenH * 4);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, kScreenW, kScreenH, GL_RGBA, GL_UNSIGNED_BYTE, vRGBA.data());
  tPixels vRGB(static_cast<size_t>(kScreenW) * kScreenH * 3);
  for (int y = 0; y < kScreenH; ++y) {
    const unsigned char* pSrc = &vRGBA[static_cast<size_t>(kScreenH - 1 - y) * kScreenW * 4];
    unsigned char* pDest = &vRGB[static_cast<size_t>(y) * kScreenW * 3];
    for (int x = 0; x < kScreenW; ++x)
      for (int c = 0; c < 3; ++c) pDest[x * 3 + c] = pSrc[x * 4 + c];
  }
  return vRGB;
}

/// Box filter down to kShotW x kShotH.
inline tPixels Downscale(const tPixels& avFull) {
  tPixels vSmall(static_cast<size_t>(kShotW) * kShotH * 3);
  for (int y = 0; y < kShotH; ++y)
    for (int x = 0; x < kShotW; ++x)
      for (int c = 0; c < 3; ++c) {
        int lSum = 0;
        for (int dy = 0; dy < kShotScale; ++dy)
          for (int dx = 0; dx < kShotScale; ++dx)
            lSum += avFull[(static_cast<size_t>(y * kShotScale + dy) * kScreenW + x * kShotScale + dx) * 3 + c];
        vSmall[(static_cast<size_t>(y) * kShotW + x) * 3 + c] =
            static_cast<unsigned char>(lSum / (kShotScale * kShotScale));
      }
  return vSmall;
}

/// Writes the image as a PNG through the safe writer, making its folder when missing.
inline bool SavePNG(const std::string& asPath, const tPixels& avPixels, int alW, int alH) {
  mkdir(asPath.substr(0, asPath.rfind('/')).c_str(), 0755);
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(avPixels.data()), alW, alH, 24,
                                                             alW * 3, SDL_PIXELFORMAT_RGB24);
  if (pSurface == nullptr) return false;
  const bool bOK = kes::SaveFileSafely(asPath, [pSurface](FILE* apFile) {
    SDL_RWops* pRW = SDL_RWFromFP(apFile, SDL_FALSE);
    return pRW != nullptr && IMG_SavePNG_RW(pSurface, pRW, 1) == 0;
  });
  SDL_FreeSurface(pSurface);
  return bOK;
}

/// The PNG as RGB rows; empty when it is missing or not alW x alH.
inline tPixels LoadPNG(const std::string& asPath, int alW, int alH) {
  SDL_Surface* pLoaded = IMG_Load(asPath.c_str());
  if (pLoaded == nullptr) return tPixels();
  SDL_Surface* pRGB = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(pLoaded);
  tPixels vPixels;
  if (pRGB != nullptr && pRGB->w == alW && pRGB->h == alH) {
    vPixels.resize(static_cast<size_t>(alW) * alH * 3);
    for (int y = 0; y < alH; ++y)
      memcpy(&vPixels[static_cast<size_t>(y) * alW * 3], static_cast<unsigned char*>(pRGB->pixels) + y * pRGB->pitch,
             static_cast<size_t>(alW) * 3);
  }
  SDL_FreeSurface(pRGB);
  return vPixels;
}

struct cImageDiff {
  double mfMean = 0;      // mean channel difference
  double mfOffShare = 0;  // share of pixels off by more than kPixelTolerance
};

inline cImageDiff Compare(const tPixels& avA, const tPixels& avB) {
  cImageDiff diff;
  const size_t lPixels = avA.size() / 3;
  size_t lOff = 0;
  double fSum = 0;
  for (size_t i = 0; i < lPixels; ++i) {
    int lMax = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(static_cast<int>(avA[i * 3 + c]) - static_cast<int>(avB[i * 3 + c]));
      fSum += d;
      if (d > lMax) lMax = d;
    }
    if (lMax > kPixelTolerance) ++lOff;
  }
  diff.mfMean = fSum / static_cast<double>(avA.size());
  diff.mfOffShare = static_cast<double>(lOff) / static_cast<double>(lPixels);
  return diff;
}

/// An error line a run may log for a fault outside the game, with its reason.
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

}  // namespace playrig
