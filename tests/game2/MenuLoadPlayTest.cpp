// A real save from a running game loaded back through the menus: the game is saved at one place
// in the warehouse, the player walks off, Escape opens the main menu, the load page lists the
// save, a click selects it and a click on Load brings the game back at the saved place, where
// the player walks on.
#include "MapHandler.h"
#include "MenuRig.h"
#include "MenuSaves.h"
#include "Player.h"
#include "SaveHandler.h"
#include "physics/CharacterBody.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;

namespace {

// In the warehouse's hall, clear of its areas.
const kes::cVector3f kSavedPlace(3.0f, 0.05f, 6.0f);
const kes::cVector3f kElsewhere(5.0f, 0.05f, 1.5f);

kes::iCharacterBody* PlayerBody(cInit* apInit) { return apInit->mpPlayer->GetCharacterBody(); }

}  // namespace

TEST_CASE("a game saved in play is loaded from the load page by the mouse and plays on at the saved place") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"false\" ShowIntro=\"false\" FirstStart=\"false\" "
               "AskTutorial=\"true\" /><Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />",
               "menu_load_real");
  kes::cVector3f vSaved, vLoaded, vWalked;
  bool bSaved = false, bMenuOpen = false, bListed = false, bBackInGame = false;
  std::wstring sListed;
  run.Run([&](cMenuDriver& d) {
    d.Do([&](cInit* apInit) {
      PlayerBody(apInit)->SetFeetPosition(kSavedPlace);
      return true;
    });
    d.Wait(30);  // the player settles on the floor
    d.Do([&](cInit* apInit) {
      vSaved = PlayerBody(apInit)->GetFeetPosition();
      bSaved = apInit->mpSaveHandler->AutoSave(L"spot", 10);
      PlayerBody(apInit)->SetFeetPosition(kElsewhere);
      return true;
    });
    d.Escape();
    d.Do([&](cInit* apInit) {
      bMenuOpen = apInit->mpMainMenu->IsActive() && apInit->mpMainMenu->GetState() == eMainMenuState_Start;
      return true;
    });
    d.Click(220, 353);  // Load Game (after Resume and New Game)
    d.Do([&](cInit* apInit) {
      bListed = apInit->mpMainMenu->GetState() == eMainMenuState_LoadGameSpot && gvSaveGameFileVec[0].size() == 1;
      if (bListed) sListed = gvSaveGameFileVec[0][0];
      return true;
    });
    d.Click(300, 309 + 8);  // the save's row
    d.Click(255, 484);      // Load
    d.Do([&](cInit* apInit) {
      if (apInit->mpMainMenu->IsActive()) return false;
      bBackInGame = apInit->mpMapHandler->GetCurrentMapName() == "map01_warehouse";
      vLoaded = PlayerBody(apInit)->GetFeetPosition();
      playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
      return true;
    });
    d.Wait(20);
    d.Do([&](cInit* apInit) {
      playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
      vWalked = PlayerBody(apInit)->GetFeetPosition();
      return true;
    });
    d.Quit();
  });

  REQUIRE(bSaved);
  CHECK(bMenuOpen);
  CHECK(bListed);
  CHECK(sListed.size() > 4);
  CHECK(run.LogHas("Loading saved game 'save/spot/"));
  CHECK_FALSE(run.LogHas("Couldn't load the saved game"));
  REQUIRE(bBackInGame);
  INFO("saved at " << vSaved.x << " " << vSaved.z << ", loaded at " << vLoaded.x << " " << vLoaded.z);
  CHECK((vLoaded - vSaved).Length() < 0.2f);
  // The loaded game runs: the player walks from there.
  CHECK((vWalked - vLoaded).Length() > 0.3f);
}
