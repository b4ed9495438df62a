// The program as it ships, headless: from a clean user folder with the shipped settings it shows
// the logos, then the main menu; a new game there shows the intro, which Escape skips, and then
// plays in the warehouse. The store's link to the vault, used, shows the vault's load text over the
// link's picture, which a click takes away, and the game goes on in the vault. The log holds no
// error line.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "Init.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "resources/Resources.h"

namespace {

// Game seconds of play allowed for the change to the vault: its fade out alone takes a second.
const double kTimeOut = 20.0;

/// Starts the new game, notes the map it begins in, uses the store's link to the vault as a click
/// on it does, and ends the program once the game plays in the next map.
class cStartDriver : public phaserig::cPhaseDriver {
 public:
  explicit cStartDriver(cInit* apInit) : cPhaseDriver("StartUpDriver", apInit, kTimeOut) {
    StartPhasesAt(0);
  }

  std::string msStartMap, msNextMap;

 private:
  bool RunPhase(int alPhase) override {
    cMapHandler* pMapHandler = mpInit->mpMapHandler;
    const std::string sMap = pMapHandler->GetCurrentMapName();
    if (alPhase == 0) {
      msStartMap = sMap;
      return Interact("ToVault");
    }
    if (sMap == msStartMap || pMapHandler->IsChangingMap()) return false;
    msNextMap = sMap;
    return Finish();
  }
};

}  // namespace

TEST_CASE("the shipped settings lead through the logos, the main menu and the intro to the warehouse") {
  playrig::cPlayRun run("startup_home");
  cInit* pInit = run.Root();
  cStartDriver driver(pInit);
  std::string sCat, sEntry, sPicture;
  std::wstring sText;
  phaserig::PlayChecked(run, driver, {}, [&] {
    sCat = pInit->mpMapLoadText->msLoadTextCat;
    sEntry = pInit->mpMapLoadText->msLoadTextEntry;
    sPicture = pInit->mpMapLoadText->msLoadScreenFile;
    sText = pInit->mpGame->GetResources()->Translate(sCat, sEntry);
  });
  CHECK(driver.msStartMap == "map01_warehouse");

  // The change to the vault is the first map change, and the only one that shows a text.
  const std::vector<std::string> vExpected = {"PreMenu", "MainMenu", "Intro", "MapLoadText"};
  CHECK(driver.mStarter.Screens() == vExpected);
  CHECK(driver.mStarter.LoadTextClicks() == 1);
  CHECK(driver.msNextMap == "map02_vault");
  CHECK(sCat == "LoadTexts");
  CHECK(sEntry == "Vault");
  CHECK(sPicture == "other_mapchange.jpg");
  CHECK_FALSE(sText.empty());
}
