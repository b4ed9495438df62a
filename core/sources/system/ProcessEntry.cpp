#include "system/ProcessEntry.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "system/SafeFileWrite.h"

namespace kes {

tString BuildCommandLine(int argc, const char* const* argv, bool& abKeepWorkingDir) {
  abKeepWorkingDir = false;
  tString sCommandLine;
  bool bFirst = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-cwd") == 0) {
      abKeepWorkingDir = true;
      continue;
    }
    if (!bFirst) sCommandLine += ' ';
    sCommandLine += argv[i];
    bFirst = false;
  }
  return sCommandLine;
}

int RunProcessEntry(int argc, const char* const* argv, tGameEntryFunc apEntry) {
  // A save that meets the file-size limit fails and is reported; the signal would end the game.
  IgnoreFileSizeLimitSignal();
  // Only the character-type category: numbers in data files must keep their decimal point.
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    std::fputs("Can't set the specified locale! Check LANG, LC_CTYPE, LC_ALL.\n", stderr);
    return 1;
  }

  bool bKeepWorkingDir = false;
  const tString sCommandLine = BuildCommandLine(argc, argv, bKeepWorkingDir);

  if (!bKeepWorkingDir) {
    // The program's data sits next to the program.
    char* pBasePath = SDL_GetBasePath();
    if (pBasePath == nullptr) {
      std::fprintf(stderr, "Couldn't find the application's folder: %s\n", SDL_GetError());
    } else {
      if (chdir(pBasePath) != 0) {
        std::fprintf(stderr, "Couldn't change to the application's folder '%s': %s\n", pBasePath, std::strerror(errno));
      }
      SDL_free(pBasePath);
    }
  }

  return apEntry(sCommandLine);
}

}  // namespace kes
