// The built program, started as a user would: it must come up, log its start-up, end on
// the window system's quit request (SIGTERM) with status 0 and log its shut-down.
#include <doctest/doctest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

extern char** environ;

namespace {

// The environment of this process with the user folders redirected to asHome.
std::vector<std::string> ChildEnvironment(const std::string& asHome) {
  std::vector<std::string> vEnv;
  for (char** p = environ; *p; ++p) {
    const std::string sVar = *p;
    const std::string sName = sVar.substr(0, sVar.find('='));
    if (sName == "HOME" || sName == "XDG_CONFIG_HOME" || sName == "XDG_DATA_HOME" || sName == "SDL_VIDEODRIVER" ||
        sName == "ALSOFT_DRIVERS")
      continue;
    vEnv.push_back(sVar);
  }
  vEnv.push_back("HOME=" + asHome);
  vEnv.push_back("SDL_VIDEODRIVER=offscreen");
  vEnv.push_back("ALSOFT_DRIVERS=null");
  return vEnv;
}

pid_t Start(const std::string& asProgram, const std::vector<std::string>& avEnv) {
  std::vector<char*> vArgs = {const_cast<char*>(asProgram.c_str()), const_cast<char*>("-cwd"), nullptr};
  std::vector<char*> vEnvp;
  for (const std::string& s : avEnv) vEnvp.push_back(const_cast<char*>(s.c_str()));
  vEnvp.push_back(nullptr);
  // The game reads its data from the working directory, as tools/run.sh starts it.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, kestest::SourcePath("data").c_str());
  pid_t pid = -1;
  const int lResult = posix_spawn(&pid, asProgram.c_str(), &actions, nullptr, vArgs.data(), vEnvp.data());
  posix_spawn_file_actions_destroy(&actions);
  return lResult == 0 ? pid : -1;
}

// Polls until the child ends or the bound passes; answers whether it ended.
bool WaitForExit(pid_t aPid, int& alStatus, std::chrono::seconds aBound) {
  const auto end = std::chrono::steady_clock::now() + aBound;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(aPid, &alStatus, WNOHANG) == aPid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<std::string> Lines(const std::string& asText) {
  std::vector<std::string> vLines;
  std::istringstream in(asText);
  std::string sLine;
  while (std::getline(in, sLine)) vLines.push_back(sLine);
  return vLines;
}

}  // namespace

TEST_CASE("the program starts, runs until asked to quit and logs start-up and shut-down in order") {
  const std::string sProgram = std::string(KES_BINARY_DIR) + "/kesgame";
  REQUIRE(access(sProgram.c_str(), X_OK) == 0);

  const std::string sHome = kestest::MakeTempDir("program_run");
  const std::string sLogPath = sHome + "/.config/Brassmoth/Gloamfen/Cindervale/kes.log";

  const pid_t pid = Start(sProgram, ChildEnvironment(sHome));
  REQUIRE(pid > 0);

  // Bounded wait for the main loop; the bound only guards against a hung start.
  int lStatus = 0;
  bool bRunning = false;
  bool bEnded = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!bRunning && !bEnded && std::chrono::steady_clock::now() < end) {
    bRunning = kestest::ReadFile(sLogPath).find("Game Running\n") != std::string::npos;
    if (!bRunning) {
      bEnded = waitpid(pid, &lStatus, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (!bRunning && !bEnded) kill(pid, SIGKILL);
  if (!bEnded) {
    if (bRunning) kill(pid, SIGTERM);
    bEnded = WaitForExit(pid, lStatus, std::chrono::seconds(60));
    if (!bEnded) {
      kill(pid, SIGKILL);
      waitpid(pid, &lStatus, 0);
    }
  }
  const std::string sLog = kestest::ReadFile(sLogPath);
  INFO("log:\n" << sLog);
  REQUIRE(bRunning);
  REQUIRE(bEnded);
  REQUIRE(WIFEXITED(lStatus));
  CHECK(WEXITSTATUS(lStatus) == 0);

  // Each expected line must start a log line, in this order; other lines may stand between.
  const char* vExpected[] = {
      "-------- THE KES ENGINE LOG ------------",
      "Creating Engine Modules",
      " Creating graphics module",
      " Creating system module",
      " Creating resource module",
      " Creating input module",
      " Creating sound module",
      " Creating physics module",
      " Creating ai module",
      " Creating gui module",
      " Creating haptic module",
      " Creating scene module",
      "Initializing Resources Module",
      "Initializing Graphics Module",
      " Init low level graphics",
      " Setting video mode: 800 x 600",
      "Initializing Sound Module",
      "Initializing Game Module",
      " Adding engine updates",
      " Initializing script functions",
      "User Initialization",
      "Game Running",
      "Statistics",
      " Medium framerate: ",
      "User Exit",
      "Exiting Gui Module",
      "Exiting Scene Module",
      "Exiting Input Module",
      "Exiting Sound Module",
      "Exiting Graphics Module",
      "Exiting Resources Module",
      "Exiting Physics Module",
      "Exiting System Module",
      " Deleting game setup provided by user",
      "- Deleting lowlevel stuff.",
      "  Physics",
      "  Sound",
      "  Input",
      "  Resources",
      "  System",
      "  Graphics",
      "KES Exit was successful!",
  };
  const std::vector<std::string> vLines = Lines(sLog);
  REQUIRE(!vLines.empty());
  CHECK(vLines.front() == vExpected[0]);
  // The game writes its settings back once the engine is gone.
  CHECK(vLines.back() == " Saving last config");
  size_t lAt = 0;
  for (const char* sExpected : vExpected) {
    CAPTURE(sExpected);
    while (lAt < vLines.size() && vLines[lAt].compare(0, std::strlen(sExpected), sExpected) != 0) ++lAt;
    CHECK(lAt < vLines.size());
    if (lAt == vLines.size()) break;
    ++lAt;
  }
}
