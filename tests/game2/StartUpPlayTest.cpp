// The program as it ships, headless: from a clean user folder with the shipped settings it shows
// the logos, then the main menu; a new game there shows the intro, which Escape skips, then the
// arrival map hands over to the warehouse with its load text, which a click takes away. The game
// then plays in the warehouse, and the log holds no error line.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "Init.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"

namespace {

/// Starts the new game, notes where it plays and ends the program.
class cStartDriver : public kes::iUpdateable {
 public:
  explicit cStartDriver(cInit* apInit) : iUpdateable("StartUpDriver"), mpInit(apInit) {}

  void Update(float) override {
    if (!mStarter.Update(mpInit)) return;
    msMap = mpInit->mpMapHandler->GetCurrentMapName();
    mpInit->mpGame->Exit();
  }

  playrig::cNewGameStarter mStarter;
  std::string msMap;

 private:
  cInit* mpInit;
};

}  // namespace

TEST_CASE("the shipped settings lead through the logos and the main menu to a new game, its intro and load text") {
  playrig::cPlayRun run("startup_home");
  cStartDriver driver(run.Root());
  const std::string sLog = run.Play(&driver);

  CHECK(driver.mStarter.Failure() == "");
  const std::vector<std::string> vExpected = {"PreMenu", "MainMenu", "Intro", "MapLoadText"};
  CHECK(driver.mStarter.Screens() == vExpected);
  CHECK(driver.msMap == "map01_warehouse");
  CHECK(sLog.find("map00_arrival.dae") != std::string::npos);
  for (const std::string& sLine : playrig::UnexpectedErrorLines(sLog, {})) FAIL_CHECK("unexpected error line: " << sLine);
}
