// The lock that keeps a user folder to one copy of the game: held by one process at a time,
// freed however that process ends, and not handed on to the programs it starts (a browser opened
// after a failed start would otherwise keep every later start out).
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "system/LowLevelSystem.h"

using kestest::W;

namespace {

// What a fresh process (forked before this one took any lock) finds.
kes::eUserFolderLock LockInChild(const std::string& asFolder) {
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    kes::tString sWhy;
    _exit(static_cast<int>(kes::LockUserFolder(W(asFolder), sWhy)));
  }
  int lStatus = 0;
  REQUIRE(waitpid(pid, &lStatus, 0) == pid);
  REQUIRE(WIFEXITED(lStatus));
  return static_cast<kes::eUserFolderLock>(WEXITSTATUS(lStatus));
}

// A process that takes the lock and then waits to be killed, as itself or (abBecomeShell) as the
// program it starts in its place; returns once the lock is taken and the process waits.
pid_t Holder(const std::string& asFolder, bool abBecomeShell) {
  int vPipe[2];
  REQUIRE(pipe(vPipe) == 0);
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    kes::tString sWhy;
    if (kes::LockUserFolder(W(asFolder), sWhy) != kes::eUserFolderLock_Taken) _exit(3);
    dup2(vPipe[1], 1);
    close(vPipe[0]);
    if (!abBecomeShell) {
      if (write(1, "ready", 5) != 5) _exit(4);
      pause();
      _exit(0);
    }
    // The shell says it runs only once the exec has closed what was not to be handed on.
    execl("/bin/sh", "sh", "-c", "echo ready; exec sleep 120", static_cast<char*>(nullptr));
    _exit(4);
  }
  close(vPipe[1]);
  char vReady[6] = {};
  CHECK(read(vPipe[0], vReady, 5) == 5);
  close(vPipe[0]);
  return pid;
}

void End(pid_t aPid) {
  kill(aPid, SIGKILL);
  waitpid(aPid, nullptr, 0);
}

}  // namespace

TEST_CASE("a user folder is held by one process at a time, freed when it ends, and not inherited") {
  const std::string sFolder = kestest::MakeTempDir("folder_lock") + "/";

  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Taken);
  CHECK(kestest::FileExists(sFolder + "kes.lock"));

  // A process that holds it keeps every other one out until it is killed.
  const pid_t holder = Holder(sFolder, false);
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Busy);
  End(holder);
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Taken);

  // A program the holder runs after it took the lock (here in its place, as a spawned child does
  // after its fork) does not hold it.
  const pid_t started = Holder(sFolder, true);
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Taken);
  End(started);

  // The process that holds it may ask again, by any path; giving it up, or taking another
  // folder, lets others have it.
  kes::tString sWhy;
  const std::string sLink = kestest::MakeTempDir("folder_lock_link") + "/home";
  REQUIRE(symlink(sFolder.c_str(), sLink.c_str()) == 0);
  CHECK(kes::LockUserFolder(W(sFolder), sWhy) == kes::eUserFolderLock_Taken);
  CHECK(kes::LockUserFolder(W(sLink), sWhy) == kes::eUserFolderLock_Taken);
  kes::UnlockUserFolder();
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Taken);
  CHECK(kes::LockUserFolder(W(sLink + "/"), sWhy) == kes::eUserFolderLock_Taken);
  CHECK(kes::LockUserFolder(W(kestest::MakeTempDir("folder_lock_other") + "/"), sWhy) == kes::eUserFolderLock_Taken);
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Taken);
  kes::UnlockUserFolder();

  // A folder where no lock file can be made says why.
  CHECK(kes::LockUserFolder(W(sFolder + "missing/"), sWhy) == kes::eUserFolderLock_Unavailable);
  CHECK(sWhy == "No such file or directory");
}
