#pragma once
// The running game that the whole-game fuzz targets work in: started once per process from the
// data set, headless, with a user folder of its own in a new temporary folder (removed at exit) and
// the warehouse as its map.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Init.h"
#include "system/LowLevelSystem.h"
#include "system/String.h"

namespace gamefuzz {

/// Starts the game; aborts when it cannot (the target is of no use then). *apDir receives the
/// temporary folder the target may write into.
inline cInit* StartGame(const char* asTag, std::string* apDir) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  // A display named would have the video start talk to the desktop's session.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  *apDir = fuzzsupport::MakeTempFolder(asTag);
  setenv("XDG_CONFIG_HOME", apDir->c_str(), 1);
  setenv("XDG_DATA_HOME", apDir->c_str(), 1);
  // The game runs from its data folder.
  if (chdir(KES_SOURCE_DIR "/data") != 0) abort();
  const std::string sUser = kes::cString::To8Char(kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/"));
  FILE* pFile = fopen((sUser + "settings.cfg").c_str(), "w");
  if (pFile == nullptr) abort();
  fputs("<Screen Width=\"64\" Height=\"64\" FullScreen=\"false\" /><Sound UseThreading=\"false\" />"
        "<Game ShowPreMenu=\"false\" ShowMenu=\"false\" />"
        "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />",
        pFile);
  fclose(pFile);
  cInit* pGame = new cInit();
  if (!pGame->Init()) abort();
  return pGame;
}

}  // namespace gamefuzz
