// The kennels' enemies seen from the cellars' store while their door is shut: each view is drawn
// with the enemies and again with them hidden, and no pixel that shows the store may differ,
// neither in colour nor in depth (the slit round the shut door shows a sliver of the kennels).
// The dog walks its round behind the wall meanwhile, and the worm lies along it. With
// KES_PENNED_SHOTS naming a folder, the pairs of shots that differ are written there as PNGs.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GameEnemy.h"
#include "PhaseRig.h"
#include "ScenarioRig.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"

namespace {

using kes::cVector3f;
const int kRandomSeed = 9191;
const char* const kDenEnemies[] = {"CellarsDog", "CellarsSpider", "CellarsInfected", "CellarsWorm"};
// The wall between the store (z 0..10) and the kennels (z 10..22), and the kennels' door in it.
constexpr float kWallZ = 10.0f;
// How far the shut door's leaf and its frame stand out of the wall into the store.
constexpr float kDoorwayDepth = 0.1f;

/// The views of the store's wall towards the kennels: feet, and the point looked at.
struct cWallView {
  cVector3f mvFeet, mvAt;
};
const cWallView kViews[] = {
    {{517.0f, 0, 6.0f}, {517.0f, 1.2f, kWallZ}},  // the door, straight on
    {{511.5f, 0, 4.0f}, {518.0f, 0.6f, kWallZ}},  // along the wall from the west
    {{523.0f, 0, 8.0f}, {515.5f, 0.6f, kWallZ}},  // and from the east (the items on the floor out of sight)
    {{518.5f, 0, 8.6f}, {517.5f, 0.0f, kWallZ}},  // the floor at the wall's foot, close up
};
// Rounds of all views, some seconds apart, while the dog goes round its pen.
constexpr int kRounds = 10;
constexpr double kRoundGap = 2.5;

class cPennedDriver : public phaserig::cPhaseDriver {
 public:
  explicit cPennedDriver(cInit* apInit) : cPhaseDriver("PennedEnemiesDriver", apInit, 200) { mbFullShots = true; }

  int mlEnemiesFound = 0;
  bool mbPennedThroughout = true;
  /// Per shot name: the depth buffer, the camera's projection and view turned back (from the
  /// screen to the world), and where each enemy was when it was drawn.
  std::map<std::string, std::vector<float>> mDepths;
  std::map<std::string, kes::cMatrixf> mToWorld;
  std::map<std::string, std::string> mWhere;

  void OnPostGUIDraw() override {
    const std::string sTaking = ShotPending() ? msTaking : "";
    cPhaseDriver::OnPostGUIDraw();
    if (!sTaking.empty() && mShots.count(sTaking) && !mDepths.count(sTaking)) {
      mDepths[sTaking] = playrig::ReadDepth();
      kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
      mToWorld[sTaking] =
          kes::cMath::MatrixInverse(kes::cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix()));
      mWhere[sTaking] = Where();
    }
  }

  static std::string ShotName(int alRound, int alView, bool abHidden) {
    return "round " + std::to_string(alRound) + " view " + std::to_string(alView) + (abHidden ? " hidden" : "");
  }

 private:
  iGameEnemy* Enemy(const char* asName) {
    return dynamic_cast<iGameEnemy*>(mpInit->mpMapHandler->GetGameEntity(asName, false));
  }

  std::string Where() {
    std::string s;
    for (const char* sName : kDenEnemies) {
      iGameEnemy* pEnemy = Enemy(sName);
      if (pEnemy && pEnemy->GetCharacterBody())
        s += std::string(sName) + " " + scenariorig::Fmt(pEnemy->GetCharacterBody()->GetFeetPosition()) + "; ";
    }
    return s;
  }

  void ShowEnemies(bool abShown) {
    for (const char* sName : kDenEnemies)
      if (iGameEnemy* pEnemy = Enemy(sName))
        if (pEnemy->GetMeshEntity()) pEnemy->GetMeshEntity()->SetVisible(abShown);
  }

  void TakeShot(const std::string& asName, double afDelay) {
    msTaking = asName;
    Shot(asName, afDelay);
  }

  bool RunPhase(int alPhase) override {
    if (alPhase == 0) return ToCellars();
    for (const char* sName : kDenEnemies)
      if (iGameEnemy* pEnemy = Enemy(sName)) mbPennedThroughout = mbPennedThroughout && pEnemy->IsPenned();
    if (mlRound >= kRounds) return Finish();
    const cWallView& view = kViews[mlView];
    switch (mlStep) {
      case 0: {  // stand there, the enemies drawn
        const kes::cVector2f vAngles = scenariorig::ViewAngles(view.mvFeet + cVector3f(0, 1.6f, 0), view.mvAt);
        HoldAt(view.mvFeet, vAngles.x, vAngles.y);
        ShowEnemies(true);
        TakeShot(ShotName(mlRound, mlView, false), 0.3);
        mlStep = 1;
        return false;
      }
      case 1:  // the same view, with them hidden
        ShowEnemies(false);
        TakeShot(ShotName(mlRound, mlView, true), 0.02);
        mlStep = 2;
        return false;
      default:
        ShowEnemies(true);
        mlStep = 0;
        if (++mlView == static_cast<int>(std::size(kViews))) {
          mlView = 0;
          ++mlRound;
          Wait(kRoundGap);
        }
        return false;
    }
  }

  bool ToCellars() {
    if (!ArriveIn("map03_cellars.dae", "FromVault", kRandomSeed)) return false;
    for (const char* sName : kDenEnemies) mlEnemiesFound += Enemy(sName) != nullptr;
    // The arrival's message fades out first: it would differ from frame to frame.
    Wait(10);
    return true;
  }

  int mlRound = 0, mlView = 0, mlStep = 0;
  std::string msTaking;
};

/// The world point drawn at a pixel, from its depth.
cVector3f PixelInWorld(const kes::cMatrixf& a_mtxToWorld, int alX, int alY, float afDepth) {
  const cVector3f vNdc(2.0f * (alX + 0.5f) / playrig::kScreenW - 1, 1 - 2.0f * (alY + 0.5f) / playrig::kScreenH,
                       2 * afDepth - 1);
  return kes::cMath::MatrixMulDivideW(a_mtxToWorld, vNdc);
}

/// The pixels of two frames that differ (in depth, or in colour by more than a rounding) where
/// the frame with the enemies shows a point of the store: this side of the kennels' wall and of
/// the doorway in it. The slit between the door's leaf and its frame shows a sliver of the
/// kennels, and what presses against the door from behind.
struct cDifference {
  long mlPixels = 0;
  /// The smallest z of any differing pixel's point, those in the doorway included.
  float mfNearestZ = 1e9f;
  int mlMinX = playrig::kScreenW, mlMinY = playrig::kScreenH, mlMaxX = -1, mlMaxY = -1;
};

cDifference Compare(const playrig::tPixels& avShown, const playrig::tPixels& avHidden,
                    const std::vector<float>& avDepthShown, const std::vector<float>& avDepthHidden,
                    const kes::cMatrixf& a_mtxToWorld) {
  cDifference diff;
  for (int y = 0; y < playrig::kScreenH; ++y) {
    for (int x = 0; x < playrig::kScreenW; ++x) {
      const size_t i = static_cast<size_t>(y) * playrig::kScreenW + x;
      bool bDiffers = std::fabs(avDepthShown[i] - avDepthHidden[i]) > 1e-6f;
      for (int c = 0; c < 3; ++c) bDiffers = bDiffers || std::abs(avShown[i * 3 + c] - avHidden[i * 3 + c]) > 8;
      if (!bDiffers) continue;
      const float fZ = PixelInWorld(a_mtxToWorld, x, y, avDepthShown[i]).z;
      diff.mfNearestZ = std::min(diff.mfNearestZ, fZ);
      if (fZ > kWallZ - kDoorwayDepth) continue;
      ++diff.mlPixels;
      diff.mlMinX = std::min(diff.mlMinX, x);
      diff.mlMinY = std::min(diff.mlMinY, y);
      diff.mlMaxX = std::max(diff.mlMaxX, x);
      diff.mlMaxY = std::max(diff.mlMaxY, y);
    }
  }
  return diff;
}

}  // namespace

TEST_CASE("nothing of the kennels' penned enemies shows in the store while their door is shut") {
  playrig::cPlayRun run("penned_enemies_home");
  cPennedDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mlEnemiesFound == 4);
  CHECK(driver.mbPennedThroughout);
  const char* sKeep = std::getenv("KES_PENNED_SHOTS");
  int lCompared = 0;
  for (int lRound = 0; lRound < kRounds; ++lRound) {
    for (int lView = 0; lView < static_cast<int>(std::size(kViews)); ++lView) {
      const std::string sShown = cPennedDriver::ShotName(lRound, lView, false);
      const std::string sHidden = cPennedDriver::ShotName(lRound, lView, true);
      REQUIRE(driver.mShots.count(sShown));
      REQUIRE(driver.mShots.count(sHidden));
      REQUIRE(driver.mDepths.count(sShown));
      REQUIRE(driver.mDepths.count(sHidden));
      REQUIRE(driver.mToWorld.count(sShown));
      const kes::cMatrixf& mtxToWorld = driver.mToWorld[sShown];
      // The middle of the screen looks at the wall or the door, on or just before the wall.
      const int lMid = playrig::kScreenW / 2, lMidRow = playrig::kScreenH / 2;
      const float fMidDepth = driver.mDepths[sHidden][static_cast<size_t>(lMidRow) * playrig::kScreenW + lMid];
      CHECK(PixelInWorld(mtxToWorld, lMid, lMidRow, fMidDepth).z == doctest::Approx(kWallZ).epsilon(0.01));
      const cDifference diff = Compare(driver.mShots[sShown], driver.mShots[sHidden], driver.mDepths[sShown],
                                       driver.mDepths[sHidden], mtxToWorld);
      ++lCompared;
      if (sKeep && diff.mlPixels > 0) {
        playrig::SavePNG(std::string(sKeep) + "/" + sShown + ".png", driver.mShots[sShown], playrig::kScreenW,
                         playrig::kScreenH);
        playrig::SavePNG(std::string(sKeep) + "/" + sHidden + ".png", driver.mShots[sHidden], playrig::kScreenW,
                         playrig::kScreenH);
      }
      INFO(sShown << ": nearest differing point at z " << diff.mfNearestZ << "; " << diff.mlPixels
                  << " pixels in the store differ in x " << diff.mlMinX << ".." << diff.mlMaxX << ", y " << diff.mlMinY
                  << ".." << diff.mlMaxY << "; " << driver.mWhere[sShown]);
      CHECK(diff.mlPixels == 0);
    }
  }
  CHECK(lCompared == kRounds * static_cast<int>(std::size(kViews)));
}
