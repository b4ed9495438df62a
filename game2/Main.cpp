// The game's entry: starts the game root, runs the game and shuts it down, or shows why the
// game can't start.
#include <cstdio>

#include "Init.h"
#include "game/Game.h"
#include "system/ConfigFile.h"
#include "system/LowLevelSystem.h"
#include "system/ProcessEntry.h"

namespace {

const wchar_t* kSupportPage = L"https://www.brassmoth.example/support/gloamfen";

}  // namespace

int kesMain(const kes::tString& asCommandLine) {
  cInit* pInit = new cInit();
  pInit->msCommandLine = asCommandLine;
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
  // On the terminal too: a start from a terminal or a launcher's log then says why it ended. A
  // box no window could show has already written its text there.
  if (kes::CreateMessageBoxW(kes::eMsgBoxType_Error, L"Error!", L"%ls", pInit->msErrorMessage.c_str()))
    std::fprintf(stderr, "%s\n", kes::cString::To8Char(pInit->msErrorMessage).c_str());
  // Only the graphics card's trouble has help on the support page. A run without a display
  // (tests, servers) has no one to read the page: it stays closed.
  if (pInit->mStartFailure == eStartFailure_Graphics && kes::HasWindowSystem()) kes::OpenBrowserWindow(kSupportPage);

  delete pInit->mpConfig;
  delete pInit->mpGameConfig;
  delete pInit;
  return 1;
}
