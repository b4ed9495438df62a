// The menus with save files: continue from the main menu and from the death menu, the load
// pages' lists (newest first, foreign files left out), favourites, removal and loading.
#include <cstdio>

#include "MainMenuActions.h"
#include "MenuRig.h"
#include "MenuSaves.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;

namespace {

const char* const kMenuFirst = "<Game ShowPreMenu=\"false\" ShowMenu=\"true\" ShowIntro=\"false\" FirstStart=\"false\" "
                               "AskTutorial=\"true\" />";
// Far from daylight-saving changes, a few seconds apart.
const time_t kT = 1700000000;

}  // namespace

TEST_CASE("continue loads the newer of the newest auto save and saved game, the saved game on the same second") {
  struct cCase {
    const char* msWhat;
    time_t mlAuto, mlSpot;  // 0: no such save
    const char* msLoaded;
  };
  const cCase vCases[] = {
      {"auto newer", kT + 5, kT, "save/auto/a.sav"},
      {"spot newer", kT, kT + 5, "save/spot/s.sav"},
      {"same second", kT, kT, "save/spot/s.sav"},
      {"auto only", kT, 0, "save/auto/a.sav"},
      {"spot only", 0, kT, "save/spot/s.sav"},
  };
  for (const cCase& c : vCases) {
    INFO(c.msWhat);
    cMenuRun run(kMenuFirst, "menu_continue");
    if (c.mlAuto) run.AddFile("save/auto/a.sav", "<SaveGame />", c.mlAuto);
    if (c.mlAuto) run.AddFile("save/auto/older.sav", "<SaveGame />", c.mlAuto - 100);
    if (c.mlSpot) run.AddFile("save/spot/s.sav", "<SaveGame />", c.mlSpot);
    bool bClosed = false;
    run.Run([&](cMenuDriver& d) {
      d.Click(220, 242);  // Continue
      d.Click(220, 276);  // Yes
      d.Do([&](cInit* apInit) {
        bClosed = !apInit->mpMainMenu->IsActive();
        return true;
      });
      d.Quit();
    });
    // The files are no real saves: the chosen one is tried, refused by name, and the menu stays.
    CHECK_FALSE(bClosed);
    CHECK(run.LogHas(std::string("Loading saved game '") + c.msLoaded + "'"));
    CHECK(run.LogHas(std::string("Couldn't load the saved game '") + run.UserFolder() + c.msLoaded + "'"));
  }
}

TEST_CASE("continue with the saves gone since the page was built stays in the menu") {
  cMenuRun run(kMenuFirst, "menu_continue_gone");
  run.AddFile("save/spot/s.sav", "<SaveGame />", kT);
  std::string sUser = run.UserFolder();
  bool bStayed = false;
  run.Run([&](cMenuDriver& d) {
    d.Click(220, 242);  // Continue
    d.Do([sUser](cInit*) { return std::remove((sUser + "save/spot/s.sav").c_str()) == 0; });
    d.Click(220, 276);  // Yes
    d.Do([&](cInit* apInit) {
      bStayed = apInit->mpMainMenu->IsActive() && apInit->mpMainMenu->GetState() == eMainMenuState_Continue;
      return true;
    });
    d.Quit();
  });
  CHECK(bStayed);
  CHECK(run.LogHas("No saved game to continue from"));
  CHECK_FALSE(run.LogHas("Loading saved game"));
}

TEST_CASE("the load pages list saves newest first, copy to the favourites without overwriting, remove, and load") {
  cMenuRun run(kMenuFirst, "menu_load");
  run.AddFile("save/spot/Warehouse_12.30.15_ab.sav", "<SaveGame />", kT + 30);
  run.AddFile("save/spot/damaged.sav", "\x01\x02 not a save", kT + 20);
  run.AddFile("save/spot/older.sav", "<SaveGame />", kT + 10);
  run.AddFile("save/spot/notes.txt", "not a save", kT + 40);
  run.AddFile("save/spot/ab.sav", "<SaveGame />", kT);
  run.AddFile("save/favorite/older.sav", "kept", kT);
  std::vector<std::wstring> vSpot, vShown, vFavorites;
  int lSelected = -2;
  float fEmptySlider = 0, fFullSlider = 0;
  bool bLoaded = false;
  run.Run([&](cMenuDriver& d) {
    d.Click(220, 344);  // Load Game (Continue, New Game come first)
    d.Do([&](cInit* apInit) {
      vSpot = gvSaveGameFileVec[0];
      vShown = gpSaveGameList[0]->mvEntries;
      lSelected = gpSaveGameList[0]->mlSelected;
      fFullSlider = gpSaveGameList[0]->mfSliderSize;
      return apInit->mpMainMenu->GetState() == eMainMenuState_LoadGameSpot;
    });
    d.Click(110, 316);  // Auto Saves: an empty list
    d.Do([&](cInit*) {
      fEmptySlider = gpSaveGameList[1]->mfSliderSize;
      return gpSaveGameList[1]->mvEntries.empty() && gpSaveGameList[1]->mlSelected == -1;
    });
    d.Click(300, 320);  // a press on the empty list selects nothing
    d.Click(350, 486);  // and Add To Favorites has nothing to copy
    d.Click(110, 284);  // back to Saved Games
    // Rows start 3 below the list's top (306) and are 17 apart.
    d.Click(300, 309 + 17 * 2 + 8);  // older.sav
    d.Click(350, 486);               // Add To Favorites: one of that name is there already
    d.Click(300, 309 + 17 * 0 + 8);  // the newest
    d.Click(350, 486);               // copied
    d.Click(300, 309 + 17 * 1 + 8);  // damaged.sav
    d.Click(530, 486);               // Remove
    d.Click(110, 348);               // Favorites tab
    d.Do([&](cInit* apInit) {
      vFavorites = gvSaveGameFileVec[2];
      return apInit->mpMainMenu->GetState() == eMainMenuState_LoadGameFavorite;
    });
    d.DoubleClick(300, 309 + 8);  // the first favourite
    d.Do([&](cInit* apInit) {
      bLoaded = !apInit->mpMainMenu->IsActive();
      return true;
    });
    d.Quit();
  });
  // The foreign file is left out; the same-named favourite kept its content; the list shows
  // the name without its extension and last three characters, "_" as blanks and "." as ":".
  CHECK(vSpot == std::vector<std::wstring>{L"Warehouse_12.30.15_ab.sav", L"damaged.sav", L"older.sav", L"ab.sav"});
  REQUIRE(vShown.size() == 4);
  CHECK(vShown[0] == L"Warehouse 12:30:15");
  CHECK(vShown[3] == L"ab");
  CHECK(lSelected == 0);
  // Entries that all fit, none included, give a slider over the whole track.
  CHECK(fEmptySlider == doctest::Approx(170 - 28));
  CHECK(fFullSlider == doctest::Approx(170 - 28));
  CHECK(kestest::ReadFile(run.UserFolder() + "save/favorite/older.sav") == "kept");
  CHECK(run.Exists("save/favorite/Warehouse_12.30.15_ab.sav"));
  CHECK_FALSE(run.Exists("save/spot/damaged.sav"));
  CHECK(run.Exists("save/spot/notes.txt"));
  CHECK(vFavorites.size() == 2);
  // The favourite is no real save: it is tried, refused by name, and the menu stays.
  CHECK_FALSE(bLoaded);
  CHECK(run.LogHas("Loading saved game 'save/favorite/"));
  CHECK(run.LogHas("Couldn't load the saved game '" + run.UserFolder() + "save/favorite/"));
}

TEST_CASE("the death menu offers continue only with a save; back returns to the main menu") {
  struct cCase {
    bool mbSave;
    size_t mlButtons;
  };
  for (const cCase& c : {cCase{true, 2}, cCase{false, 1}}) {
    CAPTURE(c.mbSave);
    cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"false\" FirstStart=\"false\" AskTutorial=\"false\" />"
                 "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />",
                 "menu_death");
    if (c.mbSave) run.AddFile("save/auto/a.sav", "<SaveGame />", kT);
    size_t lButtons = 0;
    bool bMainMenu = false;
    run.Run([&](cMenuDriver& d) {
      d.Do([&](cInit* apInit) {
        apInit->mpDeathMenu->SetActive(true);
        lButtons = apInit->mpDeathMenu->GetButtons().size();
        return true;
      });
      d.Wait(30);
      if (c.mbSave) {
        d.DeathClick(400, 302);  // Continue
        d.Wait(5);
      } else {
        d.DeathClick(400, 362);  // Back to the main menu
        d.Do([&](cInit* apInit) {
          bMainMenu = apInit->mpMainMenu->IsActive() && !apInit->mpDeathMenu->IsActive() &&
                      apInit->mpMainMenu->GetState() == eMainMenuState_Start;
          return true;
        });
      }
      d.Quit();
    });
    CHECK(lButtons == c.mlButtons);
    if (c.mbSave)
      CHECK(run.LogHas("Loading saved game 'save/auto/a.sav'"));
    else
      CHECK(bMainMenu);
  }
}
