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

  kes::tWString sUserPath = kes::GetSystemSpecialPath(kes::eSystemPath_Personal);
  if (sUserPath.empty() || (sUserPath.back() != L'/' && sUserPath.back() != L'\\')) sUserPath += L"/";

  const wchar_t* vFolders[] = {L"Brassmoth", L"Brassmoth/Gloamfen/", L"Brassmoth/Gloamfen/Cindervale/"};
  for (const wchar_t* sFolder : vFolders) {
    const kes::tWString sPath = sUserPath + sFolder;
    if (!kes::FolderExists(sPath)) kes::CreateFolder(sPath);
  }
  const kes::tWString sGameFolder = sUserPath + L"Brassmoth/Gloamfen/Cindervale/";
  kes::SetLogFile(sGameFolder + L"kes.log");
  kes::SetUpdateLogFile(sGameFolder + L"kes_update.log");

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
