// A message box shown through the window system runs in a process of its own; it must end with
// the game that waits for its answer, however the game ends, or it stays on the screen orphaned.
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "system/LowLevelSystem.h"

namespace {

// A virtual X server for the test's own display, ended with the test.
struct VirtualDisplay {
  pid_t mPid = -1;
  std::string msName;

  VirtualDisplay() {
    int vPipe[2];
    REQUIRE(pipe(vPipe) == 0);
    mPid = fork();
    REQUIRE(mPid >= 0);
    if (mPid == 0) {
      close(vPipe[0]);
      const std::string sFd = std::to_string(vPipe[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", sFd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(vPipe[1]);
    // The server writes its display number once it takes connections.
    std::string sNumber;
    char c;
    while (read(vPipe[0], &c, 1) == 1 && c != '\n') sNumber += c;
    close(vPipe[0]);
    REQUIRE_MESSAGE(!sNumber.empty(), "Xvfb did not start (bash tools/setup.sh test installs it)");
    msName = ":" + sNumber;
  }
  ~VirtualDisplay() {
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }
};

// The children of a process, as the kernel lists them.
std::string Children(pid_t aPid) {
  std::ifstream file("/proc/" + std::to_string(aPid) + "/task/" + std::to_string(aPid) + "/children");
  std::string sList;
  std::getline(file, sList);
  return sList;
}

// Whether a process still runs (an orphan no one reaps stays as a zombie: that one has ended).
bool Runs(pid_t aPid) {
  std::ifstream file("/proc/" + std::to_string(aPid) + "/stat");
  std::string sStat;
  if (!std::getline(file, sStat)) return false;
  const size_t lClose = sStat.rfind(')');
  return lClose != std::string::npos && lClose + 2 < sStat.size() && sStat[lClose + 2] != 'Z';
}

template <typename tCondition>
bool WaitFor(tCondition aCondition) {
  for (int i = 0; i < 600; ++i) {
    if (aCondition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST_CASE("a message box's process ends with the game that shows it, killed or told to end") {
  VirtualDisplay display;
  for (const int lSignal : {SIGKILL, SIGTERM}) {
    INFO("signal " << lSignal);
    const pid_t game = fork();
    REQUIRE(game >= 0);
    if (game == 0) {
      // As in the game before it starts its window: no handler of the test runner's.
      signal(SIGTERM, SIG_DFL);
      setenv("DISPLAY", display.msName.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
      kes::CreateMessageBox(kes::eMsgBoxType_Error, "Gloamfen", "The box waits for a click that never comes.");
      _exit(0);
    }
    pid_t box = 0;
    CHECK(WaitFor([&] {
      box = std::atoi(Children(game).c_str());
      return box > 0;
    }));
    // Let the box reach the screen before its game ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    CHECK(Runs(game));
    kill(game, lSignal);
    int lStatus = 0;
    REQUIRE(waitpid(game, &lStatus, 0) == game);
    CHECK(WIFSIGNALED(lStatus));
    if (box > 0) {
      CHECK(WaitFor([&] { return !Runs(box); }));
      kill(box, SIGKILL);
    }
  }
}
