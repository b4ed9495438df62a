// Saving when the system refuses the write, in the whole program, headless. A save past the
// process's file-size limit fails, is logged in one line with its file and reason, is told on
// screen, and the game goes on. A quick save (F4) into a read-only save folder and a quick load
// (F5) of a save the game refuses, pressed as a player presses them, are told on screen and
// logged in one line each. The saves already there stay as they were and no temporary file is
// left.
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "GameMessageHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "scene/Scene.h"
#include "system/SafeFileWrite.h"

namespace {

const char* const kSaveFailed = "The game could not be saved.";
const char* const kLoadFailed = "The saved game could not be loaded.";

long FileSize(const std::string& asPath) {
  struct stat info;
  return stat(asPath.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

/// The text of the game message on screen; empty while none shows.
std::string ShownMessage(cInit* apInit) {
  const std::list<cGameMessage*>& lstMessages = apInit->mpGameMessageHandler->GetMessages();
  if (lstMessages.empty() || !lstMessages.front()->mbActive || lstMessages.front()->mfAlpha <= 0) return "";
  return kes::cString::To8Char(lstMessages.front()->msText);
}

/// The log line holding every one of the texts, or empty.
std::string LogLineWith(const std::string& asLog, const std::vector<std::string>& avTexts) {
  std::istringstream in(asLog);
  for (std::string sLine; std::getline(in, sLine);) {
    if (std::all_of(avTexts.begin(), avTexts.end(),
                    [&sLine](const std::string& asText) { return sLine.find(asText) != std::string::npos; }))
      return sLine;
  }
  return "";
}

/// How many warning and error lines of the log hold the text.
int ProblemLinesWith(const std::string& asLog, const std::string& asText) {
  std::istringstream in(asLog);
  int lCount = 0;
  for (std::string sLine; std::getline(in, sLine);) {
    const bool bProblem = sLine.rfind("WARNING: ", 0) == 0 || sLine.rfind("ERROR: ", 0) == 0;
    if (bProblem && sLine.find(asText) != std::string::npos) ++lCount;
  }
  return lCount;
}

/// The program's default settings with quick saves allowed.
std::string QuickSaveSettings() {
  std::string sSettings = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  const std::string sOff = "AllowQuickSave=\"false\"";
  const size_t lAt = sSettings.find(sOff);
  REQUIRE(lAt != std::string::npos);
  return sSettings.replace(lAt, sOff.size(), "AllowQuickSave=\"true\"");
}

class cSaveFaultDriver : public phaserig::cPhaseDriver {
 public:
  cSaveFaultDriver(const char* asName, cInit* apInit) : cPhaseDriver(asName, apInit, 40) { SetPhaseTimeOut(8); }

  std::string msFailure;

 protected:
  std::string AutoFolder() { return kes::cString::To8Char(mpInit->mpSaveHandler->msSavePath) + "save/auto/"; }
  std::string LatestSave() { return kes::cString::To8Char(mpInit->mpSaveHandler->GetLatest(L"save/auto", L"*.sav")); }
  bool SaveEffectActive() { return mpInit->mpEffectHandler->GetSaveEffect()->IsActive(); }
  bool Fail(const std::string& asWhy) {
    msFailure = asWhy;
    return Finish();
  }
};

/// The map's automatic save, written once as it should be and once more past a file-size limit
/// that leaves the log room to grow and the save none.
class cFileLimitDriver : public cSaveFaultDriver {
 public:
  explicit cFileLimitDriver(cInit* apInit) : cSaveFaultDriver("FileLimitDriver", apInit) {}

  std::string msFirstSave, msFirstText, msMessage;
  long mlLimit = 0;

 protected:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        mpInit->RunScriptCommand("AutoSave()");
        return true;
      case 1:
        if (SaveEffectActive()) return false;
        msFirstSave = LatestSave();
        if (msFirstSave.empty()) return Fail("the first automatic save was not written");
        msFirstText = kestest::ReadFile(AutoFolder() + msFirstSave);
        return true;
      case 2: {
        const std::string sLog = kes::cString::To8Char(mpInit->mpSaveHandler->msSavePath) + "kes.log";
        mlLimit = FileSize(sLog) + 16 * 1024;
        if (mlLimit >= static_cast<long>(msFirstText.size())) return Fail("the save is too small to meet the limit");
        getrlimit(RLIMIT_FSIZE, &mOldLimit);
        const rlimit limit{static_cast<rlim_t>(mlLimit), mOldLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        mpInit->RunScriptCommand("AutoSave()");
        return true;
      }
      case 3:
        if (SaveEffectActive()) return false;
        setrlimit(RLIMIT_FSIZE, &mOldLimit);
        msMessage = ShownMessage(mpInit);
        return Finish();
      default:
        return false;
    }
  }

 private:
  rlimit mOldLimit{};
};

/// F5 with no quick save; F4 once into a sound folder, once into a read-only one; then F5 with a
/// damaged save as the newest.
class cQuickSaveDriver : public cSaveFaultDriver {
 public:
  explicit cQuickSaveDriver(cInit* apInit) : cSaveFaultDriver("QuickSaveDriver", apInit) {}

  std::string msNoSaveMessage, msGoodSave, msGoodText, msSaveMessage, msLoadMessage, msMapAfterLoad;
  std::vector<std::string> mvAfterFailedSave;
  bool mbSameWorld = false;
  static constexpr const char* kDamaged = "damaged.sav";
  static constexpr const char* kDamagedText = "<SaveGame><cut";

 protected:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        // Without a quick save F5 has nothing to load, and nothing to tell.
        TapKey(SDL_SCANCODE_F5, SDLK_F5);
        Wait(1);
        return true;
      case 1:
        msNoSaveMessage = ShownMessage(mpInit);
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        return true;
      case 2:
        msGoodSave = LatestSave();
        if (msGoodSave.empty()) return false;
        msGoodText = kestest::ReadFile(AutoFolder() + msGoodSave);
        Wait(0.5);
        return true;
      case 3:
        // As a folder the user may not write to answers on this system; the tests run as root,
        // whom permissions do not stop.
        kes::SetWriteFaultForTests(AutoFolder(), EROFS);
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        Wait(1);
        return true;
      case 4:
        kes::SetWriteFaultForTests("", 0);
        msSaveMessage = ShownMessage(mpInit);
        mvAfterFailedSave = kestest::FolderEntries(AutoFolder());
        Click();
        Wait(1.5);
        return true;
      case 5: {
        if (!mpInit->mpGameMessageHandler->GetMessages().empty()) return false;
        // A save that does not load, newer than the good one.
        const std::string sDamaged = AutoFolder() + kDamaged;
        if (!kestest::WriteFile(sDamaged, kDamagedText)) return Fail("no damaged save");
        kestest::SetFileTime(sDamaged, time(nullptr) + 3600);
        mpWorldBefore = mpInit->mpGame->GetScene()->GetWorld3D();
        TapKey(SDL_SCANCODE_F5, SDLK_F5);
        Wait(1);
        return true;
      }
      case 6:
        msLoadMessage = ShownMessage(mpInit);
        mbSameWorld = mpInit->mpGame->GetScene()->GetWorld3D() == mpWorldBefore;
        msMapAfterLoad = mpInit->mpMapHandler->GetCurrentMapName();
        return Finish();
      default:
        return false;
    }
  }

 private:
  kes::cWorld3D* mpWorldBefore = nullptr;
};

}  // namespace

// First in this file: the child is forked while this program runs no thread of its own.
TEST_CASE("a save past the file-size limit fails with its file and reason logged and told, and the game goes on") {
  const std::string sResults = kestest::MakeTempDir("filelimit-results") + "/";
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    // The limit is the child's own; whatever happens, the child ends here and reports in files,
    // one a value.
    int lCode = 3;
    try {
      playrig::cPlayRun run("filelimit");
      cFileLimitDriver driver(run.Root());
      run.Play(&driver);
      const std::pair<const char*, std::string> vResults[] = {
          {"home", run.UserFolder()},    {"first", driver.msFirstSave}, {"firsttext", driver.msFirstText},
          {"message", driver.msMessage}, {"failure", driver.msFailure}, {"done", driver.mbDone ? "yes" : "no"}};
      lCode = 0;
      for (const auto& result : vResults)
        if (!kestest::WriteFile(sResults + result.first, result.second)) lCode = 2;
    } catch (...) {
      lCode = 4;
    }
    _exit(lCode);
  }
  int lStatus = 0;
  REQUIRE(waitpid(pid, &lStatus, 0) == pid);
  REQUIRE_MESSAGE(WIFEXITED(lStatus), "the game ended by signal " << (WIFSIGNALED(lStatus) ? WTERMSIG(lStatus) : 0));
  REQUIRE(WEXITSTATUS(lStatus) == 0);

  std::map<std::string, std::string> results;
  for (const char* sKey : {"home", "first", "firsttext", "message", "failure", "done"})
    results[sKey] = kestest::ReadFile(sResults + sKey);
  CHECK(results["failure"] == "");
  CHECK(results["done"] == "yes");
  CHECK(results["message"] == kSaveFailed);

  // The earlier save is whole and alone: the failed one left no temporary file.
  const std::string sAuto = results["home"] + "save/auto/";
  REQUIRE(results["first"] != "");
  CHECK(kestest::FolderEntries(sAuto) == std::vector<std::string>{results["first"]});
  CHECK(kestest::ReadFile(sAuto + results["first"]) == results["firsttext"]);
  const std::string sLog = kestest::ReadFile(results["home"] + "kes.log");
  // One line for the one failure: the file and the system's reason.
  CHECK(LogLineWith(sLog, {"ERROR: Couldn't save the game to '" + sAuto, std::string("': ") + std::strerror(EFBIG)}) !=
        "");
  CHECK(ProblemLinesWith(sLog, sAuto) == 1);
}

TEST_CASE("a quick save into a read-only folder and a refused quick load are told on screen") {
  playrig::cPlayRun run("quicksavefault");
  run.WriteSettings(QuickSaveSettings());
  cQuickSaveDriver driver(run.Root());
  const std::string sLog =
      phaserig::PlayChecked(run, driver,
                            {{"Couldn't save the game to", "the quick save into the read-only folder"},
                             {cQuickSaveDriver::kDamaged, "the damaged quick save"}});
  CHECK(driver.msFailure == "");
  const std::string sAuto = run.UserFolder() + "save/auto/";
  REQUIRE(driver.msGoodSave != "");

  CHECK(driver.msNoSaveMessage == "");
  CHECK(driver.msSaveMessage == kSaveFailed);
  CHECK(driver.mvAfterFailedSave == std::vector<std::string>{driver.msGoodSave});
  // Each failure is one line with the file and a reason a player can act on.
  CHECK(LogLineWith(sLog, {"ERROR: Couldn't save the game to '" + sAuto, std::string("': ") + std::strerror(EROFS)}) !=
        "");
  CHECK(ProblemLinesWith(sLog, "Couldn't save") + ProblemLinesWith(sLog, "Could not write") == 1);

  CHECK(driver.msLoadMessage == kLoadFailed);
  CHECK(driver.mbSameWorld);
  CHECK(driver.msMapAfterLoad == "map01_warehouse");
  CHECK(LogLineWith(sLog, {"ERROR: Couldn't load the saved game '" + sAuto + cQuickSaveDriver::kDamaged +
                           "': the file is damaged ("}) != "");
  CHECK(ProblemLinesWith(sLog, cQuickSaveDriver::kDamaged) == 1);

  // Neither failure touched a save.
  std::vector<std::string> vSaves = {driver.msGoodSave, cQuickSaveDriver::kDamaged};
  std::sort(vSaves.begin(), vSaves.end());
  CHECK(kestest::FolderEntries(sAuto) == vSaves);
  CHECK(kestest::ReadFile(sAuto + driver.msGoodSave) == driver.msGoodText);
  CHECK(kestest::ReadFile(sAuto + cQuickSaveDriver::kDamaged) == cQuickSaveDriver::kDamagedText);
}
