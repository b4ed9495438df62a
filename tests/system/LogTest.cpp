#include <doctest/doctest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "system/Log.h"

using namespace kes;

TEST_CASE("log lines keep their text, get their prefix and no added newline") {
  const std::string dir = kestest::MakeTempDir("log");
  const std::string path = dir + "/kes.log";
  SetLogFile(cString::To16Char(path));
  CHECK(kestest::FileExists(path));  // a new path is opened (and truncated) at once

  Log("first");
  Log(" same line\n");
  Warning("careful\n");
  Error("broken %d\n", 7);
  CHECK(kestest::ReadFile(path) == "first same line\nWARNING: careful\nERROR: broken 7\n");

  SUBCASE("setting the same path again keeps the file") {
    SetLogFile(cString::To16Char(path));
    CHECK(kestest::ReadFile(path) == "first same line\nWARNING: careful\nERROR: broken 7\n");
  }
  SUBCASE("a long message is cut to the buffer") {
    SetLogFile(cString::To16Char(dir + "/long.log"));
    Log("%s", std::string(5000, 'x').c_str());
    CHECK(kestest::ReadFile(dir + "/long.log").size() == 2047);
  }
}

TEST_CASE("the update log writes and clears only while active") {
  const std::string path = kestest::MakeTempDir("ulog") + "/kes_update.log";
  SetUpdateLogFile(cString::To16Char(path));
  SetUpdateLogActive(false);
  LogUpdate("hidden\n");
  CHECK(kestest::ReadFile(path).empty());
  SetUpdateLogActive(true);
  LogUpdate("step %d\n", 1);
  CHECK(kestest::ReadFile(path) == "step 1\n");
  SetUpdateLogActive(false);
  ClearUpdateLogFile();
  CHECK(kestest::ReadFile(path) == "step 1\n");
  SetUpdateLogActive(true);
  ClearUpdateLogFile();
  CHECK(kestest::ReadFile(path).empty());
  SetUpdateLogActive(false);
}

TEST_CASE("FatalError writes its line and ends the process with status 1") {
  const std::string dir = kestest::MakeTempDir("fatal");
  for (const std::string& logPath : {dir + "/fatal.log", dir + "/missing/folder/fatal.log"}) {
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
      SetLogFile(cString::To16Char(logPath));
      FatalError("gone %s\n", "now");
      _exit(0);  // not reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CHECK(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 1);
  }
  CHECK(kestest::ReadFile(dir + "/fatal.log") == "FATAL ERROR: gone now\n");
}
