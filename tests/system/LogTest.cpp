/*
 * Checks the log functions by pointing them at files in a temporary directory and comparing what
 * ends up on disk byte for byte. The chosen paths and the update log's active switch outlive a
 * call, so a test sets its path before it writes. Calls that end the process or might block run in
 * a forked child, and the parent judges them by the exit status and the files left behind.
 */
#include <doctest/doctest.h>
#include <fcntl.h>
#include <sys/stat.h>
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

  // doctest runs the test case again from its top for each subcase, so the three lines above are
  // written anew each time.
  SUBCASE("setting the same path again keeps the file") {
    SetLogFile(cString::To16Char(path));
    CHECK(kestest::ReadFile(path) == "first same line\nWARNING: careful\nERROR: broken 7\n");
  }
  SUBCASE("a long message is cut to the buffer, says so and keeps its line end") {
    SetLogFile(cString::To16Char(dir + "/long.log"));
    const std::string sAccent = "\xC3\xA9";  // two bytes; the cut lands in the middle of one
    std::string sAccents = "a";
    for (int i = 0; i < 1500; ++i) sAccents += sAccent;
    // The message text holds at most 2047 bytes, prefix not counted. Without a line end that is
    // 2041 + 6 for " [cut]"; with one it is 2040 + 6 + 1. The 2046 z's and their newline fill it
    // exactly.
    Log("%s", std::string(5000, 'x').c_str());
    Log("%s\n", std::string(5000, 'y').c_str());
    Warning("%s\n", std::string(2046, 'z').c_str());  // just fits
    Log("%s\n", sAccents.c_str());
    Log("next\n");
    std::string sExpected = std::string(2041, 'x') + " [cut]" + std::string(2040, 'y') + " [cut]\n";
    sExpected += "WARNING: " + std::string(2046, 'z') + "\n";
    // A cut at 2040 bytes would keep the first half of an accent: 'a' and 1019 whole accents make
    // 2039, so the cut moves back one byte.
    sExpected += sAccents.substr(0, 2039) + " [cut]\nnext\n";
    CHECK(kestest::ReadFile(dir + "/long.log") == sExpected);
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
  // Clearing while inactive must leave "step 1" in the file.
  ClearUpdateLogFile();
  CHECK(kestest::ReadFile(path) == "step 1\n");
  SetUpdateLogActive(true);
  ClearUpdateLogFile();
  CHECK(kestest::ReadFile(path).empty());
  SetUpdateLogActive(false);
}

TEST_CASE("FatalError writes its line, on standard error too, and ends the process with status 1") {
  const std::string dir = kestest::MakeTempDir("fatal");
  const std::string errPath = dir + "/stderr.txt";
  // The second path can't be opened, as its folder is missing; the line on standard error and
  // status 1 must come all the same.
  for (const std::string& logPath : {dir + "/fatal.log", dir + "/missing/folder/fatal.log"}) {
    CAPTURE(logPath);
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
      // Mode "w" empties the file, so each round compares only its own output.
      if (!freopen(errPath.c_str(), "w", stderr)) _exit(3);
      SetLogFile(cString::To16Char(logPath));
      FatalError("gone %s", "now");  // the terminal's line ends all the same
      _exit(0);  // not reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CHECK(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 1);
    CHECK(kestest::ReadFile(errPath) == "FATAL ERROR: gone now\n");
  }
  // The log file gets no added newline, unlike standard error.
  CHECK(kestest::ReadFile(dir + "/fatal.log") == "FATAL ERROR: gone now");
}

TEST_CASE("the log opens only a regular file, never through a link, and never blocks") {
  const std::string dir = kestest::MakeTempDir("logkind");

  SUBCASE("a regular file is truncated") {
    REQUIRE(kestest::WriteFile(dir + "/kes.log", "from the last run\n"));
    SetLogFile(cString::To16Char(dir + "/kes.log"));
    Log("new\n");
    CHECK(kestest::ReadFile(dir + "/kes.log") == "new\n");
  }
  SUBCASE("a symbolic link, to a file or dangling, is not followed") {
    REQUIRE(kestest::WriteFile(dir + "/precious", "keep"));
    REQUIRE(symlink((dir + "/precious").c_str(), (dir + "/kes.log").c_str()) == 0);
    REQUIRE(symlink((dir + "/nothing").c_str(), (dir + "/dangling.log").c_str()) == 0);
    for (const char* name : {"/kes.log", "/dangling.log"}) {
      SetLogFile(cString::To16Char(dir + name));
      Log("sent through the link\n");
    }
    CHECK(kestest::ReadFile(dir + "/precious") == "keep");
    // An open that followed the dangling link and created files would have made this one.
    CHECK_FALSE(kestest::FileExists(dir + "/nothing"));
  }
  SUBCASE("a FIFO is refused, with or without a reader") {
    const std::string fifo = dir + "/kes.log";
    REQUIRE(mkfifo(fifo.c_str(), 0600) == 0);
    // Without a reader an open for writing waits for one: a child tries, with an alarm as guard.
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
      alarm(10);
      SetLogFile(cString::To16Char(fifo));
      Log("nobody reads this\n");
      _exit(0);
    }
    int status = 0;
    REQUIRE(waitpid(pid, &status, 0) == pid);
    // A child stuck in the open is killed by the alarm's signal and so doesn't count as exited.
    CHECK(WIFEXITED(status));

    // With a reader present, an open for writing would succeed at once, so only a check of the
    // file's kind can refuse the FIFO.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    REQUIRE(reader >= 0);
    SetLogFile(cString::To16Char(fifo));
    Log("read by nobody\n");
    char buffer[64];
    // 0 means no writer, -1 a writer that sent nothing; a logged line would give a positive count.
    CHECK(read(reader, buffer, sizeof(buffer)) <= 0);
    close(reader);
  }
}
