// Faces turned away from every lamp of their room, in the whole game, headless: a new game is
// started and the player looks at three of them, the armory's crates from where he comes into the
// armory (their faces towards him look away from the room's one lamp), the side of the office
// door's frame that the hall's lamp does not see, and, in the tutorial, the low pipe from the side
// he comes from. Only the map's fill light (the ambient colour) reaches those faces: they are dark,
// never black. No patch of the screen is black, and the crates, found as the pixels whose depth
// changes when they are hidden, are next to never black either.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FrameShots.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "scene/MeshEntity.h"

namespace {

const float kPi = 3.14159265f;
using phaserig::cView;
// Room outlines in tools/make_maps.py and tools/make_tutorial.py.
// Where the player comes into the armory (x 56..68), looking along it at the crates before its lamp.
const cView kArmoryView = {kes::cVector3f(58, 0, 5), -kPi / 2, -0.1f};
// In the hall, south-west of the office door (x 8, z 3.45..4.55), looking at its latch-side jamb,
// whose side facing +z looks away from the hall's lamp (x 4, z 4).
const cView kDoorFrameView = {kes::cVector3f(6.8f, 0, 6.0f), -0.73f, -0.1f};
// Before the tutorial's pipe (x -47.2, 1.2 to 1.5 high), coming from the entry; the pipes' lamp is
// beyond it.
const cView kPipeView = {kes::cVector3f(-49.5f, 0, 3), -kPi / 2, 0.1f};
const char* const kCrates[] = {"WeaponsTarget1", "WeaponsTarget2"};

/// The patches of the screen, kShotScale pixels square (as a shot is shrunk for a reference), that
/// show black: their brightest channel averages 2 or less of 255.
int BlackPatches(const playrig::tPixels& avFull) {
  const playrig::tPixels vSmall = playrig::Downscale(avFull);
  int lPatches = 0;
  for (size_t i = 0; i < vSmall.size(); i += 3)
    if (std::max({vSmall[i], vSmall[i + 1], vSmall[i + 2]}) <= 2) ++lPatches;
  return lPatches;
}

class cFillLightDriver : public phaserig::cPhaseDriver {
 public:
  explicit cFillLightDriver(cInit* apInit) : cPhaseDriver("FillLightDriver", apInit, 60.0) { mbFullShots = true; }

  /// The depth of each shot, read in the draw that took it.
  std::map<std::string, std::vector<float>> mDepths;
  bool mbCratesFound = false;
  std::string msTutorialMap;

  void OnPostGUIDraw() override {
    const bool bPending = ShotPending();
    cPhaseDriver::OnPostGUIDraw();
    if (!bPending || ShotPending()) return;
    for (const auto& shot : mShots)
      if (!mDepths.count(shot.first)) mDepths[shot.first] = playrig::ReadDepth();
  }

 private:
  void ShowCrates(bool abShow) {
    mbCratesFound = true;
    for (const char* sName : kCrates) {
      iGameEntity* pCrate = Entity(sName);
      if (pCrate == nullptr || pCrate->GetMeshEntity() == nullptr) {
        mbCratesFound = false;
        continue;
      }
      pCrate->GetMeshEntity()->SetVisible(abShow);
    }
  }

  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        HoldAt(kArmoryView);
        Shot("armory", 1.0);
        return true;
      case 1:
        ShowCrates(false);
        Shot("armory without crates", 0.1);
        return true;
      case 2:
        ShowCrates(true);
        HoldAt(kDoorFrameView);
        Shot("door frame", 1.0);
        return true;
      case 3:
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"level00_tutorial.dae\", \"link01\", \"\", \"\", 0.2f, 0.2f, \"\", \"\", \"\")");
        return true;
      case 4:
        if (WorldChanges() == mlChangesBefore || mpInit->mpMapHandler->IsChangingMap()) return false;
        msTutorialMap = mpInit->mpMapHandler->GetCurrentMapName();
        HoldAt(kPipeView);
        Shot("pipe", 1.0);
        return true;
      default:
        return Finish();
    }
  }

  int mlChangesBefore = 0;
};

}  // namespace

TEST_CASE("faces no lamp of their room reaches are dark, not black: armory crates, office door frame, tutorial pipe") {
  playrig::cPlayRun run("fill_light_home");
  cFillLightDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mbCratesFound);
  CHECK(driver.msTutorialMap == "level00_tutorial");

  // Where a shot fails, it is kept beside the run, so that it can be looked at.
  auto Keep = [&driver](const std::string& asShot) {
    std::string sName = asShot;
    std::replace(sName.begin(), sName.end(), ' ', '_');
    const std::string sPath = "failed_shots/fill_light_" + sName + ".png";
    if (playrig::SavePNG(sPath, driver.mShots[asShot], playrig::kScreenW, playrig::kScreenH))
      MESSAGE("the shot as drawn: " << sPath);
  };
  for (const char* sShot : {"armory", "door frame", "pipe"}) {
    CAPTURE(sShot);
    REQUIRE(driver.mShots.count(sShot));
    const int lPatches = BlackPatches(driver.mShots[sShot]);
    CHECK(lPatches == 0);
    if (lPatches != 0) Keep(sShot);
  }

  // The crates: the pixels where they stood nearer than what lies behind them.
  REQUIRE(driver.mDepths.count("armory"));
  REQUIRE(driver.mDepths.count("armory without crates"));
  const std::vector<float>& vWith = driver.mDepths["armory"];
  const std::vector<float>& vWithout = driver.mDepths["armory without crates"];
  const playrig::tPixels& vRGB = driver.mShots["armory"];
  long lPixels = 0, lBlack = 0;
  for (size_t i = 0; i < vWith.size(); ++i) {
    if (!(vWith[i] < vWithout[i])) continue;
    ++lPixels;
    if (std::max({vRGB[i * 3], vRGB[i * 3 + 1], vRGB[i * 3 + 2]}) < 4) ++lBlack;
  }
  INFO("crate pixels " << lPixels << ", of them black " << lBlack);
  CHECK(lPixels > 5000);
  CHECK(lBlack * 100 < lPixels);
}
