// The test command (tools/test.sh) runs headless on any desktop, and leaves nothing behind in the
// temporary folder: not when a stage, a test's child process or a fuzz target ends early, and not
// unnoticed, since it checks its own temporary folder at the end.
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/FuzzSupport.h"
#include "TestSupport.h"

namespace {

void WriteScript(const std::string& asPath, const std::string& asBody) {
  REQUIRE(kestest::WriteFile(asPath, "#!/bin/bash\n" + asBody));
  REQUIRE(chmod(asPath.c_str(), 0755) == 0);
}

std::vector<std::string> Lines(const std::string& asText) {
  std::vector<std::string> vLines;
  std::istringstream in(asText);
  for (std::string sLine; std::getline(in, sLine);) vLines.push_back(sLine);
  return vLines;
}

// A child killed by a signal counts as the shell counts it (128 + the signal), whether or not the
// shell ran it in a process of its own.
int ExitCode(int alStatus) {
  if (WIFSIGNALED(alStatus)) return 128 + WTERMSIG(alStatus);
  return WIFEXITED(alStatus) ? WEXITSTATUS(alStatus) : -1;
}

}  // namespace

TEST_CASE("the test command runs its stages headless in a temporary folder of its own, and fails on what they leave") {
  struct Case {
    const char* mWhat;
    const char* mFuzz;                // what the fuzz stage does besides noting itself
    const char* mCtest;               // what the main test run does besides noting itself
    int mExit;                        // the command's exit code
    std::vector<std::string> mNamed;  // what its output names as left behind
    const char* mLastStage;
  };
  const Case vCases[] = {
      {"nothing left", "", "", 0, {}, "tsan"},
      {"a fuzz target's folder left",
       "mkdir \"$TMPDIR/kes_scriptfuzz_x\"; touch \"$TMPDIR/kes_scriptfuzz_x/input.ksc\"",
       "",
       1,
       {"kes_scriptfuzz_x", "kes_scriptfuzz_x/input.ksc"},
       "tsan"},
      {"a failing test run's file left", "", "touch \"$TMPDIR/core.1\"; exit 8", 8, {"core.1"}, "ctest"},
  };
  for (const Case& c : vCases) {
    CAPTURE(std::string(c.mWhat));
    // The command itself, in a tree where every stage is a stand-in that notes how it was run.
    const std::string sDir = kestest::MakeTempDir("test_command");
    const std::string sLog = sDir + "/stages.log";
    REQUIRE(mkdir((sDir + "/tree").c_str(), 0755) == 0);
    REQUIRE(mkdir((sDir + "/tree/tools").c_str(), 0755) == 0);
    REQUIRE(mkdir((sDir + "/bin").c_str(), 0755) == 0);
    REQUIRE(mkdir((sDir + "/tmp").c_str(), 0755) == 0);
    const std::string sScript = kestest::ReadFile(kestest::SourcePath("tools/test.sh"));
    REQUIRE_FALSE(sScript.empty());
    REQUIRE(kestest::WriteFile(sDir + "/tree/tools/test.sh", sScript));
    const auto Note = [&](const std::string& asStage) {
      return "echo \"" + asStage + " ${DISPLAY-none} ${WAYLAND_DISPLAY-none} $TMPDIR\" >> '" + sLog + "'\n";
    };
    WriteScript(sDir + "/tree/tools/setup.sh", Note("setup"));
    WriteScript(sDir + "/tree/tools/fuzz.sh", Note("fuzz") + c.mFuzz + "\n");
    WriteScript(sDir + "/tree/tools/build.sh", Note("build"));
    WriteScript(sDir + "/bin/ctest", Note("ctest") + c.mCtest + "\n");
    WriteScript(sDir + "/tree/tools/test_tsan.sh", Note("tsan"));

    const std::string sCommand =
        "env -u KES_FUZZ -u KES_TSAN -u KES_KEEP_TEST_TMP DISPLAY=:99 WAYLAND_DISPLAY=wayland-9 "
        "TMPDIR='" +
        sDir + "/tmp' PATH='" + sDir + "/bin':\"$PATH\" bash '" + sDir + "/tree/tools/test.sh' > '" + sDir +
        "/out.txt' 2>&1";
    CHECK(ExitCode(std::system(sCommand.c_str())) == c.mExit);
    const std::string sOut = kestest::ReadFile(sDir + "/out.txt");
    CAPTURE(sOut);
    for (const std::string& sName : c.mNamed) CHECK(sOut.find("  " + sName + "\n") != std::string::npos);
    CHECK((sOut.find("left these") != std::string::npos) == !c.mNamed.empty());
    // Whatever was left, the run's folder is gone.
    CHECK(kestest::FolderEntries(sDir + "/tmp").empty());

    // Every stage ran without a display; all but the installation of packages in one temporary
    // folder below the one given.
    const std::vector<std::string> vStages = Lines(kestest::ReadFile(sLog));
    REQUIRE(vStages.size() >= 2);
    CHECK(vStages[0] == "setup none none " + sDir + "/tmp");
    CHECK(vStages.back().rfind(std::string(c.mLastStage) + " ", 0) == 0);
    const std::regex line("(fuzz|build|ctest|tsan) none none (.*)");
    std::smatch match;
    REQUIRE(std::regex_match(vStages[1], match, line));
    const std::string sRunFolder = match[2];
    CHECK(sRunFolder.rfind(sDir + "/tmp/kes_testrun_", 0) == 0);
    CHECK(sRunFolder.size() == sDir.size() + 23);
    for (size_t i = 1; i < vStages.size(); ++i) {
      CHECK(std::regex_match(vStages[i], match, line));
      CHECK(match[2] == sRunFolder);
    }
  }
}

const char* const kEndings[] = {"exit", "abort", "kill"};

// Run in a child process by the case below: makes a file in its temporary folder, notes where that
// is, then ends as KES_CHILD_END says, without the test program's own tidying up.
TEST_CASE("temporary folder child" * doctest::skip()) {
  const char* sEnd = getenv("KES_CHILD_END");
  const char* sWhere = getenv("KES_CHILD_WHERE");
  REQUIRE(sEnd != nullptr);
  REQUIRE(sWhere != nullptr);
  REQUIRE(kestest::WriteFile(kestest::TempRoot() + "/kept", "x"));
  REQUIRE(kestest::WriteFile(std::string(sWhere) + "/" + sEnd, kestest::TempRoot()));
  const std::string sHow = sEnd;
  if (sHow == "exit") std::exit(3);
  if (sHow == "abort") std::abort();
  if (sHow == "kill") std::raise(SIGKILL);
}

// Run in a child process by the case below: a test program whose test runs children that end early.
TEST_CASE("temporary folder parent" * doctest::skip()) {
  for (const char* sHow : kEndings) {
    CAPTURE(std::string(sHow));
    const std::string sCommand = std::string("ASAN_OPTIONS=detect_leaks=0 KES_CHILD_END=") + sHow + " '" +
                                 kestest::ThisProgram() +
                                 "' --no-skip=true --test-case='temporary folder child' > /dev/null 2>&1";
    const int lCode = ExitCode(std::system(sCommand.c_str()));
    const std::string sEnd = sHow;
    CHECK(lCode == (sEnd == "exit" ? 3 : sEnd == "abort" ? 128 + SIGABRT : 128 + SIGKILL));
  }
}

TEST_CASE("a test program leaves no temporary folder behind, however its children end") {
  const std::string sTmp = kestest::MakeTempDir("children_tmp");
  const std::string sWhere = kestest::MakeTempDir("children_where");
  const std::string sCommand = "TMPDIR='" + sTmp + "' KES_CHILD_WHERE='" + sWhere + "' '" + kestest::ThisProgram() +
                               "' --no-skip=true --test-case='temporary folder parent' > /dev/null 2>&1";
  CHECK(ExitCode(std::system(sCommand.c_str())) == 0);
  for (const char* sHow : kEndings) {
    CAPTURE(std::string(sHow));
    const std::string sChildRoot = kestest::ReadFile(sWhere + "/" + sHow);
    REQUIRE_FALSE(sChildRoot.empty());
    CHECK_FALSE(kestest::FileExists(sChildRoot));
  }
  CHECK(kestest::FolderEntries(sTmp).empty());
}

// Run in a child process by the case below: makes two fuzz targets' folders, then exits.
TEST_CASE("fuzz temporary folder child" * doctest::skip()) {
  const char* sWhere = getenv("KES_CHILD_WHERE");
  REQUIRE(sWhere != nullptr);
  std::string sFolders;
  for (const char* sTag : {"kes_onefuzz", "kes_twofuzz"}) {
    const std::string sFolder = fuzzsupport::MakeTempFolder(sTag);
    REQUIRE(kestest::WriteFile(sFolder + "/input.txt", "x"));
    sFolders += sFolder + "\n";
  }
  REQUIRE(kestest::WriteFile(sWhere, sFolders));
  std::exit(0);
}

TEST_CASE("a fuzz target's temporary folders are made in TMPDIR and go when it exits") {
  const std::string sTmp = kestest::MakeTempDir("fuzz_tmp");
  const std::string sWhere = kestest::MakeTempDir("fuzz_where") + "/folders";
  const std::string sCommand = "ASAN_OPTIONS=detect_leaks=0 TMPDIR='" + sTmp + "' KES_CHILD_WHERE='" + sWhere + "' '" +
                               kestest::ThisProgram() +
                               "' --no-skip=true --test-case='fuzz temporary folder child' > /dev/null 2>&1";
  CHECK(ExitCode(std::system(sCommand.c_str())) == 0);
  const std::vector<std::string> vFolders = Lines(kestest::ReadFile(sWhere));
  REQUIRE(vFolders.size() == 2);
  for (const std::string& sFolder : vFolders) {
    CAPTURE(sFolder);
    CHECK(sFolder.rfind(sTmp + "/kes_", 0) == 0);
    CHECK_FALSE(kestest::FileExists(sFolder));
  }
}

TEST_CASE("the leak checker passes over leaks in the system's own libraries only") {
  // The tests run with the suppressions (the test properties give them).
  const char* sOptions = getenv("LSAN_OPTIONS");
  REQUIRE(sOptions != nullptr);
  const std::string sFile = kestest::SourcePath("tests/lsan.supp");
  CHECK(std::string(sOptions).find("suppressions=" + sFile) != std::string::npos);
  // Each one names a shared library of the system by its file name, never a function or a source.
  const std::regex entry("leak:(lib[A-Za-z0-9_+-]+\\.so)(\\.[0-9]+)*");
  int lEntries = 0;
  for (const std::string& sLine : Lines(kestest::ReadFile(sFile))) {
    if (sLine.empty() || sLine[0] == '#') continue;
    CAPTURE(sLine);
    std::smatch match;
    REQUIRE(std::regex_match(sLine, match, entry));
    const std::string sLibrary = match[1];
    CHECK(sLibrary.find("kes") == std::string::npos);
    CHECK(sLibrary.find("oalwrapper") == std::string::npos);
    CHECK(std::system(("ls /usr/lib/x86_64-linux-gnu/" + sLibrary + "* > /dev/null 2>&1").c_str()) == 0);
    ++lEntries;
  }
  CHECK(lEntries > 0);
}
