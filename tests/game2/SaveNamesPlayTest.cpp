// The names of the saves that the shipped save points write, in the whole program, headless: each
// save point of the maps a player goes through is used where the map starts, and its save file is
// named by the place, as the language file gives it, never by the map's file.
#include <doctest/doctest.h>

#include <set>
#include <string>

#include "DataSetMaps.h"
#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "GameSaveArea.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"

namespace {

const double kTimeOut = 20.0;

/// A save point of a shipped map and the text that names its place.
struct cSavePoint {
  const char* msMap;
  const char* msArea;
  const char* msCategory;
  const char* msEntry;
};
const cSavePoint kSavePoints[] = {
    {"map01_warehouse.dae", "SavePoint", "Levels", "Warehouse"},
    {"map03_cellars.dae", "CellarsSave", "Cellars", "MapName"},
};

/// Uses the save point as its area does when the player clicks it, and notes the save it writes.
class cSaveNameDriver : public phaserig::cPhaseDriver {
 public:
  cSaveNameDriver(cInit* apInit, const cSavePoint& aPoint)
      : cPhaseDriver("SaveNameDriver", apInit, kTimeOut), mPoint(aPoint) {}

  std::string msFailure;
  kes::tWString msSave, msPlace;

 private:
  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {
      auto* pArea = dynamic_cast<cGameSaveArea*>(mpInit->mpMapHandler->GetGameEntity(mPoint.msArea, false));
      if (pArea == nullptr || pArea->GetBodies().empty()) return Fail("no save area");
      msPlace = mpInit->mpGame->GetResources()->Translate(mPoint.msCategory, mPoint.msEntry);
      mpInit->mpEffectHandler->GetSaveEffect()->NormalSave(pArea->GetBodies()[0]->GetWorldPosition(), pArea);
      return true;
    }
    msSave = mpInit->mpSaveHandler->GetLatest(L"save/spot", L"*.sav");
    if (msSave.empty()) return PhaseTime() > 10 && Fail("no save written");
    return Finish();
  }
  bool Fail(const std::string& asWhy) {
    msFailure = asWhy;
    return Finish();
  }

  cSavePoint mPoint;
};

/// The save areas ("_area_save_" nodes) of a map file.
std::set<std::string> SaveAreas(const std::string& asMapFile) {
  const std::string sText = kestest::ReadFile(asMapFile);
  const std::string sMark = "name=\"_area_save_";
  std::set<std::string> setNames;
  for (size_t lAt = sText.find(sMark); lAt != std::string::npos; lAt = sText.find(sMark, lAt + 1)) {
    const size_t lFrom = lAt + sMark.size();
    setNames.insert(sText.substr(lFrom, sText.find('"', lFrom) - lFrom));
  }
  return setNames;
}

}  // namespace

TEST_CASE("every save point of the game's maps is in the table of save points") {
  const std::string sMaps = kestest::SourcePath("data/maps");
  std::set<std::string> setShipped, setTable;
  for (const std::string& sMap : datasetmaps::MapFiles(sMaps, {"level", "map0"}))
    for (const std::string& sArea : SaveAreas(sMaps + "/" + sMap)) setShipped.insert(sMap + " " + sArea);
  for (const cSavePoint& point : kSavePoints) setTable.insert(std::string(point.msMap) + " " + point.msArea);
  CHECK(setShipped == setTable);
}

TEST_CASE("a shipped save point names its save by its place") {
  for (const cSavePoint& point : kSavePoints) {
    CAPTURE(point.msMap);
    playrig::cPlayRun run("savenames_home");
    const std::string sMapPath = kestest::SourcePath("data/maps/") + point.msMap;
    const std::vector<std::string> vStarts = datasetmaps::StartPositions(sMapPath);
    REQUIRE_FALSE(vStarts.empty());
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), point.msMap, vStarts[0]);
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cSaveNameDriver driver(run.Root(), point);
    phaserig::PlayChecked(run, driver);
    CHECK(driver.msFailure == "");
    const std::string sSave = kes::cString::To8Char(driver.msSave);
    const std::string sPlace = kes::cString::To8Char(driver.msPlace);
    INFO("save " << sSave << ", place " << sPlace);
    REQUIRE_FALSE(sPlace.empty());
    CHECK(sSave.compare(0, sPlace.size() + 1, sPlace + " ") == 0);
    // Nothing of the map's file name, with its words joined or apart.
    const std::string sFile = kes::cString::SetFileExt(point.msMap, "");
    CHECK(sSave.find(sFile) == std::string::npos);
    CHECK(sSave.find(sFile.substr(0, sFile.find('_'))) == std::string::npos);
  }
}
