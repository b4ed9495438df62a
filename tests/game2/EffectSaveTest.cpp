// The save effect: the save-point and auto-save sequences step by step, with the save point, the
// message handler, the player's count of saves and the save games faked through the links, and
// the wash read back from a frame.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "EffectRig.h"
#include "graphics/RendererPostEffects.h"
#include "scene/Camera3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

using effectrig::cEffectRig;

namespace {

/// A save point and the neighbours of the save effect, recording what the effect does to them.
struct cSaveFixture {
  cEffectRig rig;
  kes::tString msCat = "Save", msEntry = "DefaultDesc";
  bool mbUsed = false;
  bool mbSaveWorks = true;
  int mlSaves = 0;
  int mlQueued = 0;
  bool mbLookAt = false;
  std::vector<std::string> mvCalls;
  /// The effect only hands the save point back to the links; it never looks inside.
  int mlAreaTag = 0;
  cGameSaveArea* mpArea = reinterpret_cast<cGameSaveArea*>(&mlAreaTag);

  cSaveFixture() {
    effectrig::cWatchedTargets& links = rig.Targets();
    links.mSavePointMessage = [this](cGameSaveArea* apArea, kes::tString* apCat, kes::tString* apEntry) {
      CHECK(apArea == mpArea);
      *apCat = msCat;
      *apEntry = msEntry;
    };
    links.mSavePointUsed = [this](cGameSaveArea*) { return mbUsed; };
    links.mSetSavePointUsed = [this](cGameSaveArea* apArea) {
      CHECK(apArea == mpArea);
      mbUsed = true;
    };
    links.mAutoSave = [this](const kes::tWString& asFolder, int alMax) {
      mvCalls.push_back("save " + kes::cString::To8Char(asFolder) + " " + std::to_string(alMax));
      return mbSaveWorks;
    };
    links.mAddMessage = [this](const kes::tWString& asText, bool abBlack) {
      mvCalls.push_back((abBlack ? "black: " : "text: ") + kes::cString::To8Char(asText));
    };
    links.mMessagesQueued = [this] { return mlQueued > 0; };
    links.mAddPlayerSave = [this] { return ++mlSaves; };
    links.mPlayerLookAt = [this](bool abActive, const kes::cVector3f&) { mbLookAt = abActive; };
  }
  cEffect_SaveEffect* Effect() { return rig.Effects()->GetSaveEffect(); }
  /// Steps until the sequence ends (at most 2000); the number of steps.
  int RunToEnd() {
    int lSteps = 0;
    while (Effect()->IsActive() && lSteps < 2000) {
      rig.Step();
      ++lSteps;
    }
    return lSteps;
  }
  /// Steps until the save is made; the number of steps.
  int RunToSave() {
    int lSteps = 0;
    while (mvCalls.empty() && lSteps < 2000) {
      rig.Step();
      ++lSteps;
    }
    return lSteps;
  }
  bool Playing(const char* asName) {
    return rig.mpGame->GetSound()->GetSoundHandler()->GetEntry(asName) != nullptr;
  }
};

}  // namespace

TEST_CASE("a save point's first use: flashback sound, narrowing view, save, its message, then the count") {
  cSaveFixture f;
  kes::cCamera3D* pCamera = f.rig.init.mpPlayer->GetCamera();
  kes::cRendererPostEffects* pPost = f.rig.mpGame->GetGraphics()->GetRendererPostEffects();
  const float fFov = pCamera->GetFOV();

  f.Effect()->NormalSave(kes::cVector3f(1, 2, 3), f.mpArea);
  CHECK(f.Playing("horror_flashback1"));
  CHECK_FALSE(f.rig.init.mpPlayer->IsActive());
  CHECK(f.mbLookAt);
  CHECK(pPost->GetImageTrailActive());

  // The view narrows towards 0.2 rad until the save, 3 s on, and is given back then.
  f.rig.Step(120);
  CHECK(pCamera->GetFOV() < fFov * 0.5f);
  CHECK(f.RunToSave() == 61);
  CHECK(pCamera->GetFOV() == fFov);
  CHECK(f.mvCalls == std::vector<std::string>{"save spot 10"});
  f.rig.Step();
  CHECK(f.mvCalls.back() == "black: A save point. Use it to save the game.");

  // The wash waits while a message is queued, then clears at 0.6 a second, and control returns.
  f.mlQueued = 1;
  f.rig.Step(200);
  CHECK(f.Effect()->GetFlashAlpha() == 1);
  f.mlQueued = 0;
  const int lSteps = f.RunToEnd();
  CHECK(lSteps >= 100);
  CHECK(lSteps <= 104);
  CHECK(f.mvCalls.back() == "text: The game has been saved. This is your first save.");
  CHECK(f.mlSaves == 1);
  CHECK(f.mbUsed);
  CHECK(f.rig.init.mpPlayer->IsActive());
  CHECK_FALSE(f.mbLookAt);
  CHECK_FALSE(pPost->GetImageTrailActive());

  // Used again: the plain save sound, no message of its own, the default text, no new count.
  f.mvCalls.clear();
  f.rig.mpGame->GetSound()->GetSoundHandler()->StopAll(~0u);
  f.rig.mpGame->GetSound()->Update(1.0f / 60);
  f.Effect()->NormalSave(kes::cVector3f(1, 2, 3), f.mpArea);
  CHECK(f.Playing("horror_save"));
  f.RunToEnd();
  CHECK(f.mvCalls == std::vector<std::string>{"save spot 10", "text: The game has been saved."});
  CHECK(f.mlSaves == 1);
}

TEST_CASE("the after-save text is named from the count of saves, up to ten") {
  cSaveFixture f;
  f.msCat.clear();
  struct cCase {
    int mlBefore;
    const char* msText;
  };
  const cCase vCases[] = {
      {1, "text: The game has been saved for the second time."},
      {8, "text: The game has been saved for the ninth time."},
      {9, "text: The game has been saved once more."},
      {15, "text: The game has been saved once more."},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mlBefore);
    f.mlSaves = c.mlBefore;
    f.mbUsed = false;
    f.mvCalls.clear();
    f.Effect()->NormalSave(kes::cVector3f(0, 0, 0), f.mpArea);
    f.RunToEnd();
    // A save point without message shows only the after-save text.
    CHECK(f.mvCalls == std::vector<std::string>{"save spot 10", c.msText});
  }
}

TEST_CASE("a save that fails is told, and counts neither as a save nor as the save point's use") {
  cSaveFixture f;
  struct cCase {
    bool mbAuto;
    std::vector<std::string> mvCalls;
  };
  const cCase vCases[] = {
      {false, {"save spot 10", "text: The game could not be saved."}},
      {true, {"save auto 10", "text: The game could not be saved."}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mbAuto);
    f.mbSaveWorks = false;
    f.mvCalls.clear();
    if (c.mbAuto)
      f.Effect()->AutoSave();
    else
      f.Effect()->NormalSave(kes::cVector3f(0, 0, 0), f.mpArea);
    f.RunToEnd();
    CHECK(f.mvCalls == c.mvCalls);
    CHECK(f.mlSaves == 0);
    CHECK_FALSE(f.mbUsed);
    CHECK(f.rig.init.mpPlayer->IsActive());
  }
}

TEST_CASE("an auto save washes orange to white, saves as the wash passes 0.75 and hands control back") {
  cSaveFixture f;
  f.rig.init.mpPlayer->SetActive(false);
  f.Effect()->AutoSave();
  // 0.75 at 1.2 a second: about 0.63 s.
  CHECK(f.RunToSave() == 38);
  CHECK(f.mvCalls == std::vector<std::string>{"save auto 10"});
  CHECK(f.rig.init.mpPlayer->IsActive());

  // At 0.75 the wash is (a + c (1 - a)) of white and the warm orange c, 0.75 opaque, over grey.
  f.rig.Frame();
  CHECK(effectrig::Near(f.rig.At(400, 300), {215, 191, 176}, 4));

  // 0.75 at 0.8 a second: about 0.94 s more.
  const int lSteps = f.RunToEnd();
  CHECK(lSteps >= 56);
  CHECK(lSteps <= 59);
  f.rig.Frame();
  CHECK(effectrig::Near(f.rig.At(400, 300), {128, 128, 128}));
}
