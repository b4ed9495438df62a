// The hand-held models as the player sees them, in the whole program, headless: a new game is
// started, the player stands in the armory under its lamp, looking along the room, and takes each
// hud model in hand in turn (the flashlight, the glow stick, the flare, the crowbar, the rock).
// The frame is drawn with the model and once more without it; the pixels where the depth differs
// are the model's, and they must show its texture and its shading: many brightness levels, and
// neither black nor one flat colour. With the lamp out, the crowbar alone is dark, and the
// switched-on flashlight beside it lights it again.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FrameShots.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerFlashLight.h"
#include "PlayerHands.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

namespace {

/// A frame's colour (RGB rows, top row first) and depth (same order).
struct cFrame {
  playrig::tPixels mvRGB;
  std::vector<float> mvDepth;
};

/// What a model's pixels show.
struct cLook {
  int mlPixels = 0;
  /// Share of pixels whose brightest channel is under 24 of 255.
  double mfBlackShare = 0;
  /// Mean of the three channels over the pixels.
  double mfMean = 0;
  /// Distinct brightness levels in steps of 4 that at least 0.5% of the pixels have.
  int mlLevels = 0;
  /// Brightness of the 90th percentile less that of the 10th.
  int mlSpread = 0;
};

/// Lit, and textured or shaded: next to no black, and brightness that varies over the model.
bool ShowsTexture(const cLook& aLook) {
  return aLook.mfBlackShare < 0.05 && aLook.mfMean > 30 && aLook.mlLevels >= 6 && aLook.mlSpread >= 12;
}

/// The pixels where the depth of aWith is nearer than that of aWithout: the model's.
cLook LookOf(const cFrame& aWith, const cFrame& aWithout) {
  cLook look;
  std::vector<int> vBright;
  long lSum = 0, lBlack = 0;
  for (size_t i = 0; i < aWith.mvDepth.size(); ++i) {
    if (!(aWith.mvDepth[i] < aWithout.mvDepth[i])) continue;
    const unsigned char* p = &aWith.mvRGB[i * 3];
    const int lMax = std::max({p[0], p[1], p[2]});
    if (lMax < 24) ++lBlack;
    vBright.push_back((p[0] + p[1] + p[2]) / 3);
    lSum += p[0] + p[1] + p[2];
  }
  look.mlPixels = static_cast<int>(vBright.size());
  if (vBright.empty()) return look;
  look.mfBlackShare = static_cast<double>(lBlack) / vBright.size();
  look.mfMean = static_cast<double>(lSum) / (3.0 * vBright.size());
  std::map<int, int> levels;
  for (int b : vBright) ++levels[b / 4];
  for (const auto& level : levels)
    if (level.second * 200 >= look.mlPixels) ++look.mlLevels;
  std::sort(vBright.begin(), vBright.end());
  look.mlSpread = vBright[vBright.size() * 9 / 10] - vBright[vBright.size() / 10];
  return look;
}

/// The slot and name of each hand-held model, in the order they are taken in hand.
struct cHeld {
  int mlSlot;
  const char* msName;
};
const cHeld kHeld[] = {{0, "Flashlight"}, {0, "Glowstick"}, {0, "Flare"}, {1, "Crowbar"}, {1, "Rock"}};
const int kHeldNum = sizeof(kHeld) / sizeof(kHeld[0]);

class cHandsLookDriver : public phaserig::cPhaseDriver {
 public:
  explicit cHandsLookDriver(cInit* apInit) : cPhaseDriver("HandsLookDriver", apInit, 60.0) { mbFullShots = true; }

  /// Frames by shot name: "<model>" and "<model> without", "dark" and "dark without", "lit"
  /// and "lit without".
  std::map<std::string, cFrame> mFrames;
  bool mbLampFound = false;

  void OnPostGUIDraw() override {
    const bool bPending = ShotPending();
    cPhaseDriver::OnPostGUIDraw();
    if (!bPending || ShotPending()) return;
    // The shot was taken in this draw: its depth belongs with it.
    for (auto& shot : mShots) {
      if (mFrames.count(shot.first)) continue;
      mFrames[shot.first] = cFrame{shot.second, playrig::ReadDepth()};
    }
  }

 private:
  cPlayerHands* Hands() { return mpInit->mpPlayerHands; }

  /// The held model's entity drawn or hidden.
  void Show(const char* asName, bool abShow) {
    iHudModel* pModel = Hands()->GetModel(asName);
    if (pModel != nullptr && pModel->mpEntity != nullptr) pModel->mpEntity->SetVisible(abShow);
  }

  /// Phase alStep of three that take the model in slot alSlot in hand and draw it, draw it
  /// hidden, and show it again; asShot names the shots.
  void HoldAndShoot(int alStep, int alSlot, const char* asName, const std::string& asShot) {
    if (alStep == 0) {
      Hands()->SetCurrentModel(alSlot, asName);
      Shot(asShot, 1.0);
    } else if (alStep == 1) {
      Show(asName, false);
      Shot(asShot + " without", 0.1);
    } else {
      Show(asName, true);
    }
  }

  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {
      // Under the armory's lamp, looking along the room past it.
      HoldAt(kes::cVector3f(58.0f, 0, 5.0f), -1.5707963f, 0);
      Hands()->AddModelFromFile("hud_object_crowbar.hud");
      Hands()->AddModelFromFile("hud_object_rock.hud");
      return true;
    }
    int lStep = alPhase - 1;
    if (lStep < kHeldNum * 4) {
      const cHeld& held = kHeld[lStep / 4];
      if (lStep % 4 < 3) {
        HoldAndShoot(lStep % 4, held.mlSlot, held.msName, held.msName);
        return true;
      }
      Hands()->SetCurrentModel(held.mlSlot, "");
      Wait(0.5);
      return true;
    }
    lStep -= kHeldNum * 4;
    if (lStep == 0) {  // the lamp goes out
      kes::iLight3D* pLamp = World()->GetLight("ArmoryLight");
      mbLampFound = pLamp != nullptr;
      if (pLamp != nullptr) pLamp->SetVisible(false);
      return true;
    }
    if (lStep < 4) {  // the crowbar in the dark
      HoldAndShoot(lStep - 1, 1, "Crowbar", "dark");
      return true;
    }
    if (lStep == 4) {
      mpInit->mpPlayer->GetFlashLight()->SetActive(true);
      Wait(1.0);
      return true;
    }
    if (lStep < 8) {  // and beside the switched-on flashlight
      HoldAndShoot(lStep - 5, 1, "Crowbar", "lit");
      return true;
    }
    return Finish();
  }
};

}  // namespace

TEST_CASE("each hand-held model shows its texture and shading in the lit armory, and the player's lights in the dark") {
  playrig::cPlayRun run("hands_look_home");
  cHandsLookDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mbLampFound);

  auto Look = [&driver](const std::string& asShot) {
    REQUIRE(driver.mFrames.count(asShot));
    REQUIRE(driver.mFrames.count(asShot + " without"));
    return LookOf(driver.mFrames[asShot], driver.mFrames[asShot + " without"]);
  };
  // Where a shot fails, it is kept beside the run, so that it can be looked at.
  auto Keep = [&driver](const std::string& asShot) {
    const std::string sPath = "failed_shots/hands_" + asShot + ".png";
    if (playrig::SavePNG(sPath, driver.mFrames[asShot].mvRGB, playrig::kScreenW, playrig::kScreenH))
      MESSAGE("the shot as drawn: " << sPath);
  };
  for (const cHeld& held : kHeld) {
    const std::string sName = held.msName;
    CAPTURE(sName);
    const cLook look = Look(sName);
    INFO("pixels " << look.mlPixels << ", black " << look.mfBlackShare << ", mean " << look.mfMean << ", levels "
                   << look.mlLevels << ", spread " << look.mlSpread);
    CHECK(look.mlPixels > 2000);
    CHECK(ShowsTexture(look));
    if (!ShowsTexture(look)) Keep(sName);
  }

  // Nothing lights the crowbar in the dark; beside the switched-on flashlight it shows again.
  const cLook dark = Look("dark");
  const cLook lit = Look("lit");
  INFO("dark: pixels " << dark.mlPixels << ", black " << dark.mfBlackShare << "; lit: pixels " << lit.mlPixels
                       << ", black " << lit.mfBlackShare << ", mean " << lit.mfMean << ", levels " << lit.mlLevels
                       << ", spread " << lit.mlSpread);
  CHECK(dark.mlPixels > 2000);
  CHECK(dark.mfBlackShare > 0.95);
  CHECK(lit.mlPixels > 1000);
  CHECK(ShowsTexture(lit));
  if (!ShowsTexture(lit)) Keep("lit");
}
