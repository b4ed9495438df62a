// The game's entry: starts the game root, runs the game and shuts it down, or shows why the
// game can't start.
#include "Init.h"
#include "game/Game.h"
#include "system/ConfigFile.h"
#include "system/LowLevelSystem.h"
#include "system/ProcessEntry.h"

namespace {

const wchar_t* kSupportPage = L"https://www.brassmoth.example/support/gloamfen";

}  // namespace

int kesMain(const kes::tString& asCommandLine) {
  (void)asCommandLine;

  cInit* pInit = new cInit();
  if (pInit->Init()) {
    pInit->Run();
    pInit->Exit();
    delete pInit;
    return 0;
  }

  // Start-up stopped before any game module was made; the engine shuts down first so that the
  // message shows without the window.
  delete pInit->mpGame;
  pInit->mpGame = nullptr;
  kes::CreateMessageBoxW(kes::eMsgBoxType_Error, L"Error!", L"%ls", pInit->msErrorMessage.c_str());
  // A run without a display (tests, servers) has no one to read the page: it stays closed.
  if (kes::HasWindowSystem()) kes::OpenBrowserWindow(kSupportPage);

  delete pInit->mpConfig;
  delete pInit->mpGameConfig;
  delete pInit;
  return 0;
}
