// The game's entry. Stand-in until the game root is built: it prepares the per-user
// folder and its logs and runs the bare engine until the window is closed.
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/ProcessEntry.h"

int kesMain(const kes::tString& asCommandLine) {
  (void)asCommandLine;

  // Without a user folder the game runs all the same, writing nothing.
  const kes::tWString sGameFolder = kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/");
  if (!sGameFolder.empty()) {
    kes::SetLogFile(sGameFolder + L"kes.log");
    kes::SetUpdateLogFile(sGameFolder + L"kes_update.log");
  }

  kes::cSetupVarContainer vars;
  vars.AddInt("ScreenWidth", 800);
  vars.AddInt("ScreenHeight", 600);
  vars.AddInt("LogicUpdateRate", 60);
  vars.AddString("WindowCaption", "Gloamfen");

  kes::cGame* pGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
  pGame->Run();
  delete pGame;
  return 0;
}
