#pragma once
// The whole game started from a clean user folder with a settings file of the test's own, run
// step by step at the game's 1/60 second: the screens around the game are followed through
// their timelines, pressed with real input events and drawn into frames that are read back.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <string>

#include "ButtonHandler.h"
#include "Init.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "scene/Scene.h"

namespace screenrig {

const float kStep = 1.0f / 60.0f;

/// The shipped first-start settings with the Game attributes given replaced and the last start
/// marked as good.
inline std::string UserSettings(const std::map<std::string, std::string>& aGame) {
  std::string sText = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  for (const auto& entry : aGame) {
    const std::string sKey = " " + entry.first + "=\"";
    const size_t lAt = sText.find(sKey);
    REQUIRE_MESSAGE(lAt != std::string::npos, "no setting " << entry.first);
    const size_t lEnd = sText.find('"', lAt + sKey.size());
    sText.replace(lAt + sKey.size(), lEnd - lAt - sKey.size(), entry.second);
  }
  const size_t lGame = sText.find("<Game ");
  sText.insert(lGame + 6, "LastInitOK=\"true\" ");
  return sText;
}

struct cScreenRig : playrig::cTestHome {
  kestest::cWorkingDirGuard mDataDir;
  cInit init;
  bool mbExited = false;

  cScreenRig(const std::string& asTag, const std::map<std::string, std::string>& aGame)
      : cTestHome(asTag), mDataDir(kestest::SourcePath("data")) {
    WriteSettings(UserSettings(aGame));
    REQUIRE(init.Init());
  }
  ~cScreenRig() {
    if (!mbExited) init.Exit();
  }
  kes::cGame* Game() { return init.mpGame; }
  kes::cUpdater* Updater() { return init.mpGame->GetUpdater(); }
  std::string Container() { return Updater()->GetCurrentContainerName(); }
  eButtonHandlerState InputState() { return init.mpButtonHandler->GetState(); }

  /// alCount logic steps of 1/60 second.
  void Step(int alCount = 1) {
    for (int i = 0; i < alCount; ++i) Updater()->Update(kStep);
  }
  /// As many steps as make afSeconds.
  void StepSeconds(double afSeconds) { Step(static_cast<int>(std::lround(afSeconds / kStep))); }
  /// Steps until the condition holds, at most alMax steps; the number of steps taken.
  template <class tCondition>
  int StepUntil(tCondition aCondition, int alMax) {
    int lSteps = 0;
    while (!aCondition() && lSteps < alMax) {
      Step();
      ++lSteps;
    }
    return lSteps;
  }

  /// Escape and/or the left mouse button go down, both in the next step, and up after it.
  void Press(bool abEscape, bool abClick) {
    Push(abEscape, abClick, true);
    Step();
    Push(abEscape, abClick, false);
  }

  /// One frame as the main loop draws it, read back as RGB.
  playrig::tPixels Frame() {
    Updater()->OnDraw();
    Game()->GetScene()->Render(Updater(), kStep);
    playrig::tPixels vPixels = playrig::ReadBackBuffer();
    Game()->GetGraphics()->GetLowLevel()->SwapBuffers();
    return vPixels;
  }

 private:
  void Push(bool abEscape, bool abClick, bool abDown) {
    if (abEscape) playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, abDown);
    if (abClick) playrig::PushMouseButton(SDL_BUTTON_LEFT, abDown);
  }
};

/// The frame, shrunk, against tests/data/screens/<name>.png; with KES_UPDATE_REFERENCES=1 the
/// reference is written from it instead.
inline void CheckShot(const playrig::tPixels& avFrame, const std::string& asName) {
  playrig::CheckShot(playrig::Downscale(avFrame), "screens/" + asName);
}

/// The mean of one channel over a rectangle of the full frame (x, y from the top left).
inline double MeanBrightness(const playrig::tPixels& avFrame, int alX0, int alY0, int alX1, int alY1) {
  double fSum = 0;
  for (int y = alY0; y < alY1; ++y)
    for (int x = alX0; x < alX1; ++x)
      for (int c = 0; c < 3; ++c) fSum += avFrame[(static_cast<size_t>(y) * playrig::kScreenW + x) * 3 + c];
  return fSum / (3.0 * (alX1 - alX0) * (alY1 - alY0));
}

}  // namespace screenrig
