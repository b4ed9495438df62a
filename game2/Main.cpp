// The game's entry: starts the game root, runs the game and shuts it down, or shows why the
// game can't start.
#include <cstdlib>
#include <cstring>

#include "Init.h"
#include "game/Game.h"
#include "system/ConfigFile.h"
#include "system/LowLevelSystem.h"
#include "system/ProcessEntry.h"

namespace {

const wchar_t* kSupportPage = L"https://www.brassmoth.example/support/gloamfen";

// A run without a display (tests, servers) has no one to read the page: it stays closed.
bool HasDisplay() {
  const char* pDriver = std::getenv("SDL_VIDEODRIVER");
  if (pDriver != nullptr && (std::strcmp(pDriver, "offscreen") == 0 || std::strcmp(pDriver, "dummy") == 0))
    return false;
  const char* pX11 = std::getenv("DISPLAY");
  const char* pWayland = std::getenv("WAYLAND_DISPLAY");
  return (pX11 != nullptr && pX11[0] != '\0') || (pWayland != nullptr && pWayland[0] != '\0');
}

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
  if (HasDisplay()) kes::OpenBrowserWindow(kSupportPage);

  delete pInit->mpConfig;
  delete pInit->mpGameConfig;
  delete pInit;
  return 0;
}
