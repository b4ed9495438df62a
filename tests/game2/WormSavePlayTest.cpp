// The worm through a real save and load, in the whole program, headless: the game starts in the
// worm's burrow, the worm wakes and crawls towards the player, the game is saved to a file as the
// game saves it and that file is loaded. Every tail body stands where it stood at the save, and
// from there the tail crawls on as smoothly as before the save. Fixed random seed, logic steps
// only.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "EnemyPlayRig.h"
#include "GameEnemy_Worm.h"
#include "Init.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"

namespace {

using kes::cVector3f;

const int kRandomSeed = 1307;
const wchar_t* const kSaveFile = L"save/spot/worm.sav";
// Game seconds of crawling before the save, and of the crawl watched before and after it.
const double kCrawlSeconds = 3.0, kWatchSeconds = 1.0;

std::vector<cVector3f> TailPlaces(cGameEnemy_Worm* apWorm) {
  std::vector<cVector3f> vPlaces;
  for (cWormTailSegment* pSegment : apWorm->GetTailSegments()) vPlaces.push_back(pSegment->mpBody->GetWorldPosition());
  return vPlaces;
}

class cWormSaveDriver : public enemyplay::cEnemyPlayDriver {
 public:
  explicit cWormSaveDriver(cInit* apInit) : cEnemyPlayDriver("WormSaveDriver", apInit) {}

  std::vector<cVector3f> mvSaved, mvLoaded;
  cVector3f mvHeadSaved, mvHeadLoaded;
  bool mbSaved = false, mbLoaded = false, mbHunting = false;
  /// The longest way a tail body went in one step, in the last second before the save and in
  /// the second after the load.
  float mfMaxStepBefore = 0, mfMaxStepAfter = 0;

 private:
  iGameEnemy* Enemy() override { return Worm(); }
  cGameEnemy_Worm* Worm() { return dynamic_cast<cGameEnemy_Worm*>(Entity("Worm1")); }

  bool RunPhase(int) override {
    cGameEnemy_Worm* pWorm = Worm();
    if (pWorm == nullptr) return Finish();
    switch (mlPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        PlayerBody()->SetFeetPosition(cVector3f(422.0f, 0.05f, 7.0f));
        return true;
      case 1:  // the worm has crawled a while: save, and load the save at once
        if (PhaseTime() < kCrawlSeconds) return false;
        mbHunting = pWorm->GetCurrentStateId() == eEnemyStateId_Hunt;
        mvSaved = TailPlaces(pWorm);
        mvHeadSaved = pWorm->GetCharacterBody()->GetPosition();
        mbSaved = mpInit->mpSaveHandler->SaveGameToFile(kSaveFile);
        mbLoaded = mpInit->mpSaveHandler->LoadGameFromFile(kSaveFile);
        if (cGameEnemy_Worm* pLoaded = Worm()) {
          mvLoaded = TailPlaces(pLoaded);
          mvHeadLoaded = pLoaded->GetCharacterBody()->GetPosition();
        }
        mvLast.clear();
        return true;
      case 2:  // the crawl goes on
        return PhaseTime() >= kWatchSeconds && Finish();
      default:
        return false;
    }
  }

  void AfterPhase() override {
    cGameEnemy_Worm* pWorm = Worm();
    if (pWorm == nullptr) return;
    const std::vector<cVector3f> vPlaces = TailPlaces(pWorm);
    float fMaxStep = 0;
    for (size_t i = 0; i < vPlaces.size() && vPlaces.size() == mvLast.size(); ++i)
      fMaxStep = std::max(fMaxStep, (vPlaces[i] - mvLast[i]).Length());
    if (mlPhase == 1 && PhaseTime() >= kCrawlSeconds - kWatchSeconds)
      mfMaxStepBefore = std::max(mfMaxStepBefore, fMaxStep);
    if (mlPhase == 2) mfMaxStepAfter = std::max(mfMaxStepAfter, fMaxStep);
    mvLast = vPlaces;
  }

  std::vector<cVector3f> mvLast;
};

}  // namespace

TEST_CASE("a worm saved mid-crawl to a file and loaded from it has every tail body at its saved place") {
  playrig::cPlayRun run("wormsave_home");
  const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), "map_worm.dae", "WormStart");
  REQUIRE_FALSE(sSettings.empty());
  run.WriteSettings(sSettings);
  cWormSaveDriver driver(run.Root());
  enemyplay::PlayAndCheck(run, driver, "map_worm_worm.nodes");
  CHECK(driver.mbHunting);
  CHECK(driver.mbSaved);
  CHECK(driver.mbLoaded);
  CHECK((driver.mvHeadLoaded - driver.mvHeadSaved).Length() < 1e-4f);
  REQUIRE(driver.mvSaved.size() == 7);
  REQUIRE(driver.mvLoaded.size() == 7);
  // The tail has bent on its way: a tail laid straight behind the head would not match.
  CHECK(std::fabs(driver.mvSaved[6].z - driver.mvSaved[0].z) > 0.5f);
  for (size_t i = 0; i < driver.mvSaved.size(); ++i) {
    INFO("tail body " << i);
    CHECK((driver.mvLoaded[i] - driver.mvSaved[i]).Length() < 1e-4f);
  }
  // No body leaps from its saved place once the worm crawls on.
  CHECK(driver.mfMaxStepBefore > 0.01f);
  CHECK(driver.mfMaxStepAfter <= driver.mfMaxStepBefore * 1.5f);
}
