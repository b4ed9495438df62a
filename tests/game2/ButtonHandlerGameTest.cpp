// The button handler inside the engine's main loop, made from the game root's engine as the
// root makes it: the quit binding (Command+Q, the Super key here) ends the loop, the rendering
// log brackets one drawn frame, and the exit stores the bindings in the settings.
#include <SDL.h>
#include <doctest/doctest.h>

#include <string>

#include "ButtonHandler.h"
#include "DeathMenu.h"
#include "GameGuiHandler.h"
#include "Init.h"
#include "Inventory.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "RecordingGraphics.h"
#include "TestGameSetup.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

namespace {

void PushKey(bool abDown, SDL_Keycode alKey, Uint16 alMod) {
  SDL_Event e{};
  e.type = abDown ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = alKey;
  e.key.keysym.mod = alMod;
  REQUIRE(SDL_PushEvent(&e) == 1);
}

// Presses keys in chosen steps, and ends the loop itself should the game not.
class cScript : public kes::iUpdateable {
 public:
  explicit cScript(kes::cGame* apGame) : kes::iUpdateable("script"), mpGame(apGame) {}
  void Update(float) override {
    ++mlSteps;
    if (mlSteps == 2) PushKey(true, SDLK_l, KMOD_NONE);
    if (mlSteps == 3) PushKey(false, SDLK_l, KMOD_NONE);
    if (mlSteps == 6) PushKey(true, SDLK_q, KMOD_LGUI);
    if (mlSteps == 600) mpGame->Exit();
  }
  int mlSteps = 0;

 private:
  kes::cGame* mpGame;
};

}  // namespace

TEST_CASE("Command+Q ends the game loop; PrintLog logs one frame; the exit stores the bindings") {
  const std::string sDir = kestest::MakeTempDir("buttons_game");
  kes::SetLogFile(kes::cString::To16Char(sDir + "/kes.log"));

  kes::cSetupVarContainer vars;
  auto* pGame = new kes::cGame(new kestest::cTestGameSetup(new kestest::cRecordingGraphics()), vars);
  kes::cConfigFile config(kestest::W(sDir + "/settings.cfg"));
  REQUIRE(config.LoadFromText("<Keys PrintLog_Type=\"keyboard\"/>", "settings.cfg"));

  cInit init;
  // Made before the root has its engine: the recording graphics loads no images, and the
  // death menu needs its picture only with a real engine.
  cDeathMenu deathMenu(&init);
  init.mpGame = pGame;
  init.mpConfig = &config;
  init.mbAllowQuickSave = false;
  cPlayer player(&init);
  cGameGuiHandler gameGui(&init);
  cNumericalPanel panel(&init);
  cNotebook notebook(&init);
  cInventory inventory(&init);
  init.mpGameGuiHandler = &gameGui;
  init.mpDeathMenu = &deathMenu;
  init.mpNumericalPanel = &panel;
  init.mpNotebook = &notebook;
  init.mpInventory = &inventory;

  // As the root does it: before the player, globally and first in "Default".
  cButtonHandler handler(&init);
  init.mpButtonHandler = &handler;
  init.mpPlayer = &player;
  cScript script(pGame);
  kes::cUpdater* pUpdater = pGame->GetUpdater();
  pUpdater->AddGlobalUpdate(&handler);
  pUpdater->AddUpdate("Default", &handler);
  pUpdater->AddUpdate("Default", &script);

  pGame->Run();
  CHECK(script.mlSteps < 30);

  // The damaged PrintLog binding fell back to "L", so the press still logged one frame.
  const std::string sLog = kestest::ReadFile(sDir + "/kes.log");
  CHECK(sLog.find("WARNING: Couldn't create action from 'Keyboard' and 55\n") != std::string::npos);
  const size_t lStart = sLog.find("-------------- START RENDERING LOG ------------------------\n");
  const size_t lStop = sLog.find("-------------- STOP RENDERING LOG ------------------------\n");
  CHECK(lStart != std::string::npos);
  CHECK(lStop != std::string::npos);
  CHECK(lStart < lStop);

  // OnExit reached the handler twice, writing the same values.
  size_t lSaves = 0;
  for (size_t p = sLog.find("  Saving keys\n"); p != std::string::npos; p = sLog.find("  Saving keys\n", p + 1))
    ++lSaves;
  CHECK(lSaves == 2);
  CHECK(config.GetString("Keys", "QuitGame_Val", "") == "2108");
  CHECK(config.GetString("Keys", "PrintLog_Type", "") == "Keyboard");
  CHECK(config.GetString("Keys", "PrintLog_Val", "") == "55");
  delete pGame;
}
