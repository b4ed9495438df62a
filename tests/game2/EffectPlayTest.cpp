// The screen effects in the whole game, headless: the root starts from a clean user folder with
// the shipped data set, a new game is started from the main menu, and a driver in the updater shows a subtitle and a white flash in the
// start map, then changes maps through the map script. Frames read back at chosen moments show
// the subtitle, the flash, the screen gone black before the change and coming back after it.
#include <doctest/doctest.h>

#include <map>
#include <string>

#include "EffectHandler.h"
#include "FadeHandler.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

using namespace playrig;

/// Mean of every channel of the frame, 0 to 255.
double Mean(const tPixels& avPixels) {
  double fSum = 0;
  for (unsigned char c : avPixels) fSum += c;
  return fSum / static_cast<double>(avPixels.size());
}

/// Pixels with every channel above 200 in the rows y0 to y1 of the screen.
int BrightRows(const tPixels& avPixels, int y0, int y1) {
  int lCount = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const unsigned char* p = &avPixels[(static_cast<size_t>(y) * kScreenW + x) * 3];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++lCount;
    }
  return lCount;
}

/// Takes each shot in the first frame that shows the moment it waits for.
class cEffectDriver : public phaserig::cPhaseDriver {
 public:
  explicit cEffectDriver(cInit* apInit) : cPhaseDriver("EffectPlayDriver", apInit, 30.0) {
    StartPhasesAt(0);
    mbFullShots = true;
  }

  void OnPostGUIDraw() override {
    if (ShotPending() && Ready()) cPhaseDriver::OnPostGUIDraw();
  }

 private:
  bool RunPhase(int alPhase) override {
    cEffectHandler* pEffects = mpInit->mpEffectHandler;
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    if (pWorld == nullptr) return false;
    switch (alPhase) {
      case 0:  // the map as it stands, once the fade in of the start is over
        if (mpInit->mpFadeHandler->IsActive() || PlayTime() < 1) return false;
        return Want("plain");
      case 1:
        pEffects->GetSubTitle()->Add(L"Something moves behind the crates.", 3, false);
        return Want("subtitle");
      case 2:
        pEffects->GetFlash()->Start(0.2f, 1, 0.2f);
        return Want("flash");
      case 3:
        if (pEffects->GetFlash()->IsActive()) return false;
        mpStartWorld = pWorld;
        // A long fade out: the black frames last many steps, so a loaded machine that runs
        // several steps between two frames still draws some of them.
        mpInit->RunScriptCommand(
            "ChangeMap(\"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 3.0f, 0.5f, \"\", \"\", \"\")");
        return Want("black");
      case 4:
        if (pWorld == mpStartWorld) return false;
        return Want("fading in");
      case 5:
        return Want("vault");
      default:
        return Finish();
    }
  }
  /// Every step is drawn until the shot is taken, so that no moment is skipped by a burst.
  bool Want(const char* asShot) {
    msWanted = asShot;
    Shot(asShot, 0);
    return true;
  }

  /// Whether the frame being drawn shows the moment the wanted shot waits for.
  bool Ready() {
    cEffectHandler* pEffects = mpInit->mpEffectHandler;
    const float fFade = mpInit->mpFadeHandler->GetAlpha();
    if (msWanted == "subtitle") {
      const auto& lines = pEffects->GetSubTitle()->GetSubTitles();
      return !lines.empty() && lines.front().mfAlpha >= 1;
    }
    if (msWanted == "flash") return pEffects->GetFlash()->GetAlpha() >= 1;
    if (msWanted == "black") return fFade >= 0.95f;
    if (msWanted == "fading in") return fFade > 0.3f && fFade < 0.7f;
    if (msWanted == "vault") return fFade == 0 && !mpInit->mpFadeHandler->IsActive();
    return true;
  }

  std::string msWanted;
  kes::cWorld3D* mpStartWorld = nullptr;
};

}  // namespace

TEST_CASE("the game shows subtitles and flashes, and fades out and in around a map change") {
  cPlayRun run("effectplay_home");
  cEffectDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  for (const std::string sShot : {"plain", "subtitle", "flash", "black", "fading in", "vault"}) {
    INFO("shot " << sShot);
    REQUIRE(driver.mShots.count(sShot));
  }
  const double fPlain = Mean(driver.mShots["plain"]);
  const double fVault = Mean(driver.mShots["vault"]);
  INFO("means: plain " << fPlain << ", flash " << Mean(driver.mShots["flash"]) << ", black "
                       << Mean(driver.mShots["black"]) << ", fading in " << Mean(driver.mShots["fading in"])
                       << ", vault " << fVault);

  // The subtitle's row at the bottom of the screen, bright where the map was not.
  CHECK(BrightRows(driver.mShots["subtitle"], 500, 520) > BrightRows(driver.mShots["plain"], 500, 520) + 30);
  // The white flash at its height covers the screen.
  CHECK(Mean(driver.mShots["flash"]) > 240);
  // Black before the change; on the way back, between black and the new map.
  CHECK(Mean(driver.mShots["black"]) < fPlain * 0.1 + 1);
  CHECK(Mean(driver.mShots["fading in"]) > 1);
  CHECK(Mean(driver.mShots["fading in"]) < fVault * 0.8);
  CHECK(fVault > 10);
}
