#include "system/ProcessEntry.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "system/SafeFileWrite.h"

namespace kes {

namespace {

std::atomic<bool> gbHangUpPending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnHangUp(int) { gbHangUpPending.store(true); }

}  // namespace

void EndGameOnHangUp() {
  // Started with the hang-up ignored (nohup), the game is meant to outlive its terminal.
  struct sigaction current;
  if (sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = OnHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

bool TakeHangUp() { return gbHangUpPending.exchange(false); }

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
  EndGameOnHangUp();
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
