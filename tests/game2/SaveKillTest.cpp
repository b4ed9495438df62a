// A game killed while it saves: every save file left behind is whole and loads, the saves that
// were there before are still there, and the next start sweeps away the temporary files of the
// saves that were killed.
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "SaveHandler.h"
#include "TestSupport.h"
#include "system/Platform.h"
#include "system/SerializeClass.h"

using kestest::W;

namespace {

constexpr int kMaxSaves = 10;

/// What an automatic save does to the folder: write the file whole, then trim the folder.
void SaveInLoop(cSaveHandler& aHandler, cSavedGame& aGame, int alFirst) {
  for (int i = alFirst;; ++i) {
    kes::cDate date;
    date.year = 2024;
    date.month_day = 1 + (i / 3600) % 28;
    date.hours = (i / 60) % 24;
    date.minutes = (i / 60) % 60;
    date.seconds = i % 60;
    const kes::tWString sFile = cSaveHandler::AutoSaveFileName(L"auto", L"Kill test", date, i % 100);
    if (!kes::cSerializeClass::SaveToFile(&aGame, aHandler.msSavePath + sFile, "SaveGame")) _exit(2);
    aHandler.DeleteOldestIfMoreThan(L"save/auto", L"*.sav", kMaxSaves, kes::cString::GetFileNameW(sFile));
  }
}

/// The number of saves in the folder, each of which must load.
int CheckedSaveCount(const std::string& asDir) {
  kes::tWStringList lstNames;
  kes::Platform::FindFileInDir(lstNames, W(asDir), L"*.sav");
  for (const kes::tWString& sName : lstNames) {
    cSavedGame loaded;
    CHECK_MESSAGE(cSaveHandler::ReadSaveFile(W(asDir) + sName, &loaded), kes::cString::To8Char(sName));
  }
  return static_cast<int>(lstNames.size());
}

/// The names in the folder that are not saves.
std::vector<std::string> OtherFiles(const std::string& asDir) {
  std::vector<std::string> vNames = kestest::FolderEntries(asDir);
  vNames.erase(std::remove_if(vNames.begin(), vNames.end(),
                              [](const std::string& s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, ".sav") == 0; }),
               vNames.end());
  return vNames;
}

}  // namespace

TEST_CASE("Killing the game at any moment of a save loses no save and leaves none half-written") {
  // The game's own save folders in a home of the test's own, so that a start finds them.
  const std::string sHome = kestest::MakeTempDir("save-kill");
  kestest::cEnvGuard home("HOME", sHome.c_str());
  kestest::cEnvGuard config("XDG_CONFIG_HOME", (sHome + "/.config").c_str());
  cSaveHandler handler(nullptr);
  REQUIRE_FALSE(handler.msSavePath.empty());
  const std::string sBase = kes::cString::To8Char(handler.msSavePath);

  // Big enough that a save takes a while, so that kills land inside the writing.
  cSavedGame game;
  game.mMapHandler.msCurrentMap = "level01";
  cSavedWorld* pWorld = game.GetSavedWorld("level01");
  for (int i = 0; i < 400; ++i) {
    cGameTimer timer;
    timer.msName = "timer" + std::to_string(i);
    timer.msCallback = "OnTimer";
    pWorld->mlstTimers.Add(timer);
  }

  std::mt19937 rng(20240305);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int lBefore = 0;
  for (int lRun = 0; lRun < 100; ++lRun) {
    CAPTURE(lRun);
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) SaveInLoop(handler, game, lRun * 1000);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int lStatus = 0;
    REQUIRE(waitpid(pid, &lStatus, 0) == pid);
    CHECK_MESSAGE(WIFSIGNALED(lStatus), "the saving child stopped by itself");

    const int lCount = CheckedSaveCount(sBase + "save/auto/");
    // A kill between a new save and its trim leaves one more than the trim allows, on top of
    // what the last run left (kills in that moment in two runs in a row leave two more than the
    // limit, until a trim runs); never fewer than there were, up to the limit.
    CHECK(lCount >= std::min(lBefore, kMaxSaves));
    CHECK(lCount <= std::max(lBefore, kMaxSaves) + 1);
    lBefore = lCount;
  }

  // Each killed save had a name of its own; its temporary file goes at the next start all the
  // same. One is put there for certain, in case no kill landed inside a write.
  const pid_t ended = fork();
  REQUIRE(ended >= 0);
  if (ended == 0) _exit(0);
  REQUIRE(waitpid(ended, nullptr, 0) == ended);
  const std::string sPlanted = "Kill test 2024-01-01_00.00.00_00.sav.tmp" + std::to_string(ended) + "_0";
  REQUIRE(kestest::WriteFile(sBase + "save/auto/" + sPlanted, "<SaveGame"));
  INFO("left by the kills: " << OtherFiles(sBase + "save/auto/").size() - 1);
  cSaveHandler restarted(nullptr);
  CHECK(restarted.msSavePath == handler.msSavePath);
  CHECK(OtherFiles(sBase + "save/auto/").empty());
  CHECK(CheckedSaveCount(sBase + "save/auto/") == lBefore);
}
