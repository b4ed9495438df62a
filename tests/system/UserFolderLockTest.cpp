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

// A process that takes the lock, then forks a child that lives on (as a message box shown in a
// process of its own does) and waits to be killed; returns the holder and sets the child.
pid_t HolderWithChild(const std::string& asFolder, pid_t& aChild) {
  int vPipe[2];
  REQUIRE(pipe(vPipe) == 0);
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    close(vPipe[0]);
    kes::tString sWhy;
    if (kes::LockUserFolder(W(asFolder), sWhy) != kes::eUserFolderLock_Taken) _exit(3);
    const pid_t child = fork();
    if (child < 0) _exit(4);
    if (child == 0) {
      pause();
      _exit(0);
    }
    if (write(vPipe[1], &child, sizeof child) != static_cast<ssize_t>(sizeof child)) _exit(4);
    pause();
    _exit(0);
  }
  close(vPipe[1]);
  aChild = -1;
  CHECK(read(vPipe[0], &aChild, sizeof aChild) == static_cast<ssize_t>(sizeof aChild));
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

  // A child it forked that outlives it (killed, as a player may end a game whose message box
  // shows) holds nothing: the next start takes the folder while that child still runs.
  pid_t boxChild = -1;
  const pid_t parent = HolderWithChild(sFolder, boxChild);
  REQUIRE(boxChild > 0);
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Busy);
  End(parent);
  CHECK(kill(boxChild, 0) == 0);
  CHECK(LockInChild(sFolder) == kes::eUserFolderLock_Taken);
  kill(boxChild, SIGKILL);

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
