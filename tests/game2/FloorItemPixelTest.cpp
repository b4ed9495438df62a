// The items a player must take from the cellars' store floor, as a standing player sees them, in
// the whole game, headless: the game starts in the cellars, and the player looks at each item from
// a metre and a half away on the side he comes from. The cellars' enemies are put to sleep: a bite
// would shake the view between two shots. The item's pixels are those whose depth
// changes when it is hidden; they must be many, and clearly brighter than the floor they cover.
// The item's flash, the glow that catches the eye, lights those pixels up further still.
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "FrameShots.h"
#include "GameEnemy.h"
#include "GameEntity.h"
#include "GameItem.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "physics/PhysicsBody.h"
#include "scene/MeshEntity.h"

namespace {

using kes::cVector3f;

const float kPi = 3.14159265f;
// The items of the store a player must take, and where he comes from: the entry's way down.
const char* const kItems[] = {"CellarsKey", "CellarsBattery1", "CellarsBattery2", "CellarsPills"};
const char* const kStart = "FromVault";
// How far from the item the player stands, and his eyes' height over his feet.
const float kViewDist = 1.5f, kEyes = 1.65f;
// How far beyond the item the player looks, so that the crosshair does not cover it.
const float kBeyond = 0.5f;
const long kMinPixels = 400;
// An item flashes once when it comes into view; its glow is gone this long after.
const double kFlashOver = 2.3;

float Luma(const playrig::tPixels& avRGB, size_t alPixel) {
  return 0.299f * avRGB[alPixel * 3] + 0.587f * avRGB[alPixel * 3 + 1] + 0.114f * avRGB[alPixel * 3 + 2];
}

/// An item's pixels in a shot and what lies there without it.
struct cItemLook {
  long mlPixels = 0;
  float mfItem = 0, mfFloor = 0, mfGlowing = 0;
};

class cFloorItemDriver : public phaserig::cPhaseDriver {
 public:
  explicit cFloorItemDriver(cInit* apInit) : cPhaseDriver("FloorItemDriver", apInit, 60.0) {
    mbFullShots = true;
    SetPhaseTimeOut(10);
  }

  /// The depth of each shot, read in the draw that took it.
  std::map<std::string, std::vector<float>> mDepths;
  std::string msMissing;

  void OnPostGUIDraw() override {
    const bool bPending = ShotPending();
    cPhaseDriver::OnPostGUIDraw();
    if (bPending && !ShotPending()) mDepths[msLastShot] = playrig::ReadDepth();
  }

  static std::string ShotName(int alItem, const char* asWhat = "") { return std::string(kItems[alItem]) + asWhat; }

 private:
  phaserig::cView ViewOf(iGameEntity* apItem) {
    const cVector3f vItem = apItem->GetBodies()[0]->GetWorldPosition();
    cVector3f vAway = mvStart - vItem;
    vAway.y = 0;
    vAway = vAway * (kViewDist / vAway.Length());
    const cVector3f vFeet(vItem.x + vAway.x, 0, vItem.z + vAway.z);
    // The view's middle, where the crosshair is drawn, on the floor a little beyond the item.
    const float fPitch = std::atan2(-kEyes, kViewDist + kBeyond);
    return {vFeet, std::atan2(vAway.x, vAway.z), fPitch};
  }
  void TakeShot(const std::string& asName, double afDelay) {
    msLastShot = asName;
    Shot(asName, afDelay);
  }
  void ShowItem(int alItem, bool abShow) {
    iGameEntity* pItem = Entity(kItems[alItem]);
    if (pItem && pItem->GetMeshEntity()) pItem->GetMeshEntity()->SetVisible(abShow);
  }

  bool RunPhase(int alPhase) override {
    const int lItems = static_cast<int>(sizeof(kItems) / sizeof(kItems[0]));
    if (alPhase == 0) {
      mvStart = PlayerBody()->GetFeetPosition();
      for (const char* sItem : kItems) {
        iGameEntity* pItem = Entity(sItem);
        if (pItem == nullptr || pItem->GetBodies().empty() || pItem->GetMeshEntity() == nullptr)
          msMissing += std::string(sItem) + " ";
      }
      if (!msMissing.empty()) return Finish();
      for (tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator(); it.HasNext();)
        static_cast<iGameEntity*>(it.Next())->SetActive(false);
      return true;
    }
    // Per item three phases: its look once its flash is over, the floor without it, and the
    // item shown again.
    const int lItem = (alPhase - 1) / 3;
    if (lItem < lItems) {
      switch ((alPhase - 1) % 3) {
        case 0:
          HoldAt(ViewOf(Entity(kItems[lItem])));
          TakeShot(ShotName(lItem), kFlashOver);
          return true;
        case 1:
          ShowItem(lItem, false);
          TakeShot(ShotName(lItem, " without"), 0.1);
          return true;
        default:
          ShowItem(lItem, true);
          return true;
      }
    }
    // The key once more: the player turns away and back, and the key flashes again.
    iGameEntity* pKey = Entity(kItems[0]);
    const phaserig::cView keyView = ViewOf(pKey);
    switch (alPhase - 1 - 3 * lItems) {
      case 0:
        HoldAt({keyView.mvFeet, keyView.mfYaw + kPi, 0});
        Wait(1.5);
        return true;
      case 1:
        HoldAt(keyView);
        return true;
      case 2:
        if (static_cast<cGameItem*>(pKey)->GetFlashAlpha() < 0.9f) return false;
        TakeShot(ShotName(0, " glowing"), 0);
        return true;
      default:
        return Finish();
    }
  }

  cVector3f mvStart;
  std::string msLastShot;
};

cItemLook LookOf(cFloorItemDriver& aDriver, int alItem) {
  cItemLook look;
  const std::string sWith = cFloorItemDriver::ShotName(alItem), sWithout = cFloorItemDriver::ShotName(alItem, " without");
  const std::vector<float>& vWith = aDriver.mDepths[sWith];
  const std::vector<float>& vWithout = aDriver.mDepths[sWithout];
  if (vWith.empty() || vWith.size() != vWithout.size()) return look;
  const std::string sGlow = alItem == 0 ? cFloorItemDriver::ShotName(0, " glowing") : sWith;
  for (size_t i = 0; i < vWith.size(); ++i) {
    if (!(vWith[i] < vWithout[i])) continue;
    ++look.mlPixels;
    look.mfItem += Luma(aDriver.mShots[sWith], i);
    look.mfFloor += Luma(aDriver.mShots[sWithout], i);
    look.mfGlowing += Luma(aDriver.mShots[sGlow], i);
  }
  if (look.mlPixels > 0) {
    look.mfItem /= static_cast<float>(look.mlPixels);
    look.mfFloor /= static_cast<float>(look.mlPixels);
    look.mfGlowing /= static_cast<float>(look.mlPixels);
  }
  return look;
}

}  // namespace

TEST_CASE("the items to take from the cellars' store floor stand out from it, and flash when first seen") {
  playrig::cPlayRun run("floor_item_pixels_home");
  std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), "map03_cellars.dae", kStart);
  REQUIRE_FALSE(sSettings.empty());
  // Drawn at the full size of a shot.
  const std::string sSmall = "Width=\"400\" Height=\"300\"";
  REQUIRE(sSettings.find(sSmall) != std::string::npos);
  sSettings.replace(sSettings.find(sSmall), sSmall.size(), "Width=\"800\" Height=\"600\"");
  run.WriteSettings(sSettings);
  cFloorItemDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.msMissing == "");

  for (int i = 0; i < static_cast<int>(sizeof(kItems) / sizeof(kItems[0])); ++i) {
    CAPTURE(kItems[i]);
    const cItemLook look = LookOf(driver, i);
    INFO(look.mlPixels << " pixels, brightness " << look.mfItem << " over the floor's " << look.mfFloor
                       << ", glowing " << look.mfGlowing);
    // More than a patch of 20 by 20 pixels on an 800 by 600 screen.
    CHECK(look.mlPixels > kMinPixels);
    CHECK(look.mfItem > 2 * look.mfFloor);
    CHECK(look.mfItem > look.mfFloor + 40);
    if (i == 0) CHECK(look.mfGlowing > look.mfItem + 20);
    if (look.mlPixels <= kMinPixels || look.mfItem <= 2 * look.mfFloor) {
      const std::string sPath = std::string("failed_shots/floor_item_") + kItems[i] + ".png";
      if (playrig::SavePNG(sPath, driver.mShots[cFloorItemDriver::ShotName(i)], playrig::kScreenW, playrig::kScreenH))
        MESSAGE("the shot as drawn: " << sPath);
    }
  }
}
