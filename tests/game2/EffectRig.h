#pragma once
// The game's data set on a headless engine (SDL offscreen, a small window) with a root holding a
// fade handler, an effect handler and a player, and a current map with a physics world. A frame
// is a grey screen with the handlers' 2D layers drawn over it and read back.

#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectHandler.h"
#include "EffectTargets.h"
#include "FadeHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "impl/SDLGameSetup.h"
#include "physics/Physics.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace effectrig {

typedef std::array<int, 3> tRGB;

/// The effects' calls into the rest of the game, each answered by the test's function where
/// one is set and by the real module otherwise.
struct cWatchedTargets : cEffectTargets {
  using cEffectTargets::cEffectTargets;

  std::function<bool(const kes::tWString&, int)> mAutoSave;
  std::function<void(const kes::tWString&, bool)> mAddMessage;
  std::function<bool()> mMessagesQueued;
  std::function<void(bool, const kes::cVector3f&)> mPlayerLookAt;
  std::function<int()> mAddPlayerSave;
  std::function<void(cGameSaveArea*, kes::tString*, kes::tString*)> mSavePointMessage;
  std::function<bool(cGameSaveArea*)> mSavePointUsed;
  std::function<void(cGameSaveArea*)> mSetSavePointUsed;
  std::function<bool()> mRadioShowingText;
  std::function<float()> mInventoryAlpha;
  std::function<float()> mPlayerOxygen;
  std::function<void(float)> mAddPlayerOxygen;
  std::function<float()> mPlayerHealth;
  std::function<kes::tString()> mCurrentMap;

  bool AutoSave(const kes::tWString& asFolder, int alMax) override {
    return mAutoSave ? mAutoSave(asFolder, alMax) : cEffectTargets::AutoSave(asFolder, alMax);
  }
  void AddMessage(const kes::tWString& asText, bool abBlack) override {
    mAddMessage ? mAddMessage(asText, abBlack) : cEffectTargets::AddMessage(asText, abBlack);
  }
  bool MessagesQueued() override { return mMessagesQueued ? mMessagesQueued() : cEffectTargets::MessagesQueued(); }
  void PlayerLookAt(bool abActive, const kes::cVector3f& avTarget) override {
    mPlayerLookAt ? mPlayerLookAt(abActive, avTarget) : cEffectTargets::PlayerLookAt(abActive, avTarget);
  }
  int AddPlayerSave() override { return mAddPlayerSave ? mAddPlayerSave() : cEffectTargets::AddPlayerSave(); }
  void SavePointMessage(cGameSaveArea* apArea, kes::tString* apCat, kes::tString* apEntry) override {
    mSavePointMessage ? mSavePointMessage(apArea, apCat, apEntry)
                      : cEffectTargets::SavePointMessage(apArea, apCat, apEntry);
  }
  bool SavePointUsed(cGameSaveArea* apArea) override {
    return mSavePointUsed ? mSavePointUsed(apArea) : cEffectTargets::SavePointUsed(apArea);
  }
  void SetSavePointUsed(cGameSaveArea* apArea) override {
    mSetSavePointUsed ? mSetSavePointUsed(apArea) : cEffectTargets::SetSavePointUsed(apArea);
  }
  bool RadioShowingText() override {
    return mRadioShowingText ? mRadioShowingText() : cEffectTargets::RadioShowingText();
  }
  float InventoryAlpha() override { return mInventoryAlpha ? mInventoryAlpha() : cEffectTargets::InventoryAlpha(); }
  float PlayerOxygen() override { return mPlayerOxygen ? mPlayerOxygen() : cEffectTargets::PlayerOxygen(); }
  void AddPlayerOxygen(float afAmount) override {
    mAddPlayerOxygen ? mAddPlayerOxygen(afAmount) : cEffectTargets::AddPlayerOxygen(afAmount);
  }
  float PlayerHealth() override { return mPlayerHealth ? mPlayerHealth() : cEffectTargets::PlayerHealth(); }
  kes::tString CurrentMap() override { return mCurrentMap ? mCurrentMap() : cEffectTargets::CurrentMap(); }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
struct cEffectRig {
  /// The window in pixels; text needs the full size to be read.
  int kWidth, kHeight;

  kestest::cLogCapture log{"effects"};
  kestest::cWorkingDirGuard mDataDir{kestest::SourcePath("data")};
  cInit init;
  cWatchedTargets mTargets{&init};
  kes::cGame* mpGame = nullptr;
  kes::cWorld3D* mpWorld = nullptr;

  explicit cEffectRig(int alWidth = 200, int alHeight = 150) : kWidth(alWidth), kHeight(alHeight) {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", kWidth);
    vars.AddInt("ScreenHeight", kHeight);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
    init.mpGame = mpGame;
    kes::cResources* pResources = mpGame->GetResources();
    REQUIRE(pResources->LoadResourceDirsFile("resources.cfg"));
    REQUIRE(pResources->SetLanguageFile("english.lang"));
    mpWorld = mpGame->GetScene()->CreateWorld3D("effects");
    mpWorld->SetPhysicsWorld(mpGame->GetPhysics()->CreateWorld(true), true);
    mpGame->GetScene()->SetWorld3D(mpWorld);
    init.mpPlayer = new cPlayer(&init);
    init.mpGraphicsHelper = new cGraphicsHelper(&init);
    init.mpFadeHandler = new cFadeHandler(&init);
    init.mpEffectHandler = new cEffectHandler(&init, &mTargets);
  }
  ~cEffectRig() {
    delete init.mpEffectHandler;
    delete init.mpFadeHandler;
    delete init.mpPlayer;
    delete init.mpGraphicsHelper;
    init.mpGraphicsHelper = nullptr;
    init.mpEffectHandler = nullptr;
    init.mpFadeHandler = nullptr;
    init.mpPlayer = nullptr;
    mpGame->GetScene()->DestroyWorld3D(mpWorld);
    delete mpGame;
  }
  cEffectRig(const cEffectRig&) = delete;
  cEffectRig& operator=(const cEffectRig&) = delete;

  cEffectHandler* Effects() { return init.mpEffectHandler; }
  /// The effects' calls out, for a test to answer.
  cWatchedTargets& Targets() { return mTargets; }
  cFadeHandler* Fade() { return init.mpFadeHandler; }

  /// Logic steps of 1/60 s, the fade handler first as in the container "Default".
  void Step(int alCount = 1) {
    for (int i = 0; i < alCount; ++i) {
      Fade()->Update(1.0f / 60);
      Effects()->Update(1.0f / 60);
    }
  }

  /// Draws a frame: mid grey for the scene, the effects' drawing after the scene, then the
  /// handlers' 2D layers; keeps its pixels.
  void Frame() {
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Effects()->OnPostSceneDraw();
    Fade()->OnDraw();
    Effects()->OnDraw();
    mpGame->GetGraphics()->GetDrawer()->DrawAll();
    glFinish();
    mvPixels.assign(kWidth * kHeight * 4, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, mvPixels.data());
  }
  /// The last frame's colour at (x, y) of the 800 by 600 virtual screen.
  tRGB At(float x, float y) const {
    const int px = static_cast<int>(x * kWidth / 800), py = static_cast<int>(y * kHeight / 600);
    const unsigned char* p = &mvPixels[((kHeight - 1 - py) * kWidth + px) * 4];
    return {p[0], p[1], p[2]};
  }
  /// Pixels of the last frame brighter than the grey (every channel above 200) in the band of
  /// virtual rows y0 to y1, and the rightmost one's virtual x (-1 for none).
  int BrightIn(float y0, float y1, float* apRight = nullptr) const {
    int lCount = 0, lRight = -1;
    for (int py = static_cast<int>(y0 * kHeight / 600); py < static_cast<int>(y1 * kHeight / 600); ++py) {
      for (int px = 0; px < kWidth; ++px) {
        const unsigned char* p = &mvPixels[((kHeight - 1 - py) * kWidth + px) * 4];
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
          ++lCount;
          lRight = std::max(lRight, px);
        }
      }
    }
    if (apRight) *apRight = lRight < 0 ? -1.0f : lRight * 800.0f / kWidth;
    return lCount;
  }

  std::vector<unsigned char> mvPixels;
};
#pragma GCC diagnostic pop

/// Channels equal within a step of rounding.
inline bool Near(const tRGB& a, const tRGB& b, int alTolerance = 3) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > alTolerance) return false;
  }
  return true;
}

}  // namespace effectrig
