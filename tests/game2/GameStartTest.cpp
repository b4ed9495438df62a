// The built game started as a process from the data folder with a user folder of its own: the
// start-up and shut-down lines in order, the settings file it writes and reads back, and the
// ways a start-up can go wrong (a crashed last start, damaged or missing files, a graphics
// check that fails, settings the game cannot use); and, run in the test, a new game begun through
// the menu after a crashed last start.
#include <dirent.h>
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MapHandler.h"
#include "MenuRig.h"
#include "SettingsDefaults.h"
#include "StartRig.h"
#include "TestSupport.h"

extern char** environ;

namespace {

using startrig::HomeWithSettings;
using startrig::kUserFolder;

// A data folder of links to the real one; the named entries are left out so that a test can
// put its own file or folder there.
std::string MakeDataFolder(const std::string& asTag, const std::vector<std::string>& avReplaced) {
  const std::string sData = kestest::SourcePath("data");
  const std::string sDir = kestest::MakeTempDir(asTag);
  DIR* pDir = opendir(sData.c_str());
  REQUIRE(pDir != nullptr);
  while (dirent* pEntry = readdir(pDir)) {
    const std::string sName = pEntry->d_name;
    if (sName == "." || sName == "..") continue;
    bool bReplaced = false;
    for (const std::string& sPath : avReplaced) bReplaced |= sPath.compare(0, sName.size() + 1, sName + "/") == 0;
    if (!bReplaced) {
      REQUIRE(symlink((sData + "/" + sName).c_str(), (sDir + "/" + sName).c_str()) == 0);
      continue;
    }
    // A folder with replaced entries: its other entries are linked one by one.
    mkdir((sDir + "/" + sName).c_str(), 0755);
    DIR* pSub = opendir((sData + "/" + sName).c_str());
    REQUIRE(pSub != nullptr);
    while (dirent* pSubEntry = readdir(pSub)) {
      const std::string sSub = pSubEntry->d_name;
      if (sSub == "." || sSub == "..") continue;
      bool bLeftOut = false;
      for (const std::string& sPath : avReplaced) bLeftOut |= sPath == sName + "/" + sSub;
      if (!bLeftOut) symlink((sData + "/" + sName + "/" + sSub).c_str(), (sDir + "/" + sName + "/" + sSub).c_str());
    }
    closedir(pSub);
  }
  closedir(pDir);
  return sDir;
}

// One run of the game with its own home folder, ended by SIGTERM once it runs.
struct cGameRun {
  std::string msHome;
  std::string msLog;
  int mlStatus = -1;
  bool mbRan = false;

  std::string UserFile(const std::string& asName) const { return msHome + kUserFolder + asName; }
};

// Waits until the log holds the line; false when the process ended first (its status is then
// in alStatus and abEnded set).
bool WaitForLine(const std::string& asLogPath, const std::string& asLine, pid_t alPid, int alSeconds, int& alStatus,
                 bool& abEnded, int alPollMs = 50) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(alSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (kestest::ReadFile(asLogPath).find(asLine) != std::string::npos) return true;
    if (waitpid(alPid, &alStatus, WNOHANG) == alPid) {
      abEnded = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(alPollMs));
  }
  return false;
}

enum class eEnd { Term, KillAtRunning };

// Starts the game in asDataDir with asHome as its home; once it runs its main loop, reads the
// settings file as the running game left it (when asked) and ends the game with SIGTERM, or
// kills it the moment it logs that it runs.
cGameRun RunGame(const std::string& asDataDir, const std::string& asHome, std::string* apSettingsWhileRunning = nullptr,
                 eEnd aEnd = eEnd::Term) {
  cGameRun run;
  run.msHome = asHome;
  run.msLog = run.UserFile("kes.log");
  // A log of an earlier run would answer the waits below.
  unlink(run.msLog.c_str());

  std::vector<std::string> vEnv;
  for (char** pVar = environ; *pVar != nullptr; ++pVar) {
    const std::string sVar = *pVar;
    if (sVar.rfind("HOME=", 0) == 0 || sVar.rfind("XDG_", 0) == 0) continue;
    vEnv.push_back(sVar);
  }
  vEnv.push_back("HOME=" + asHome);
  vEnv.push_back("XDG_CONFIG_HOME=" + asHome + "/cfg");
  vEnv.push_back("XDG_DATA_HOME=" + asHome + "/share");
  std::vector<char*> vEnvPtrs;
  for (std::string& sVar : vEnv) vEnvPtrs.push_back(&sVar[0]);
  vEnvPtrs.push_back(nullptr);
  const std::string sProgram = std::string(KES_BINARY_DIR) + "/kesgame";

  const pid_t lPid = fork();
  REQUIRE(lPid >= 0);
  if (lPid == 0) {
    if (chdir(asDataDir.c_str()) != 0) _exit(127);
    const char* vArgs[] = {sProgram.c_str(), "-cwd", nullptr};
    execve(sProgram.c_str(), const_cast<char* const*>(vArgs), vEnvPtrs.data());
    _exit(127);
  }

  bool bEnded = false;
  run.mbRan =
      WaitForLine(run.msLog, "Game Running\n", lPid, 120, run.mlStatus, bEnded, aEnd == eEnd::KillAtRunning ? 1 : 50);
  if (bEnded) return run;
  if (aEnd == eEnd::KillAtRunning) {
    kill(lPid, SIGKILL);
    waitpid(lPid, &run.mlStatus, 0);
    return run;
  }
  if (run.mbRan && apSettingsWhileRunning != nullptr)
    *apSettingsWhileRunning = kestest::ReadFile(run.UserFile("settings.cfg"));
  kill(lPid, SIGTERM);
  for (int i = 0; i < 120 * 20; ++i) {
    if (waitpid(lPid, &run.mlStatus, WNOHANG) == lPid) return run;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(lPid, SIGKILL);
  waitpid(lPid, &run.mlStatus, 0);
  FAIL("the game did not end after SIGTERM");
  return run;
}

// True when every line appears in the text, each after the one before.
bool InOrder(const std::string& asText, const std::vector<std::string>& avLines, std::string& asMissing) {
  size_t lPos = 0;
  for (const std::string& sLine : avLines) {
    const size_t lFound = asText.find(sLine, lPos);
    if (lFound == std::string::npos) {
      asMissing = sLine;
      return false;
    }
    lPos = lFound + sLine.size();
  }
  return true;
}

const std::vector<std::string> kInitLines = {
    "Initializing Gloamfen: Cindervale\n  Version\t1.1.1\n  Date\t2014-06-19\n",
    "Checking Supported Profiles\n",
    "Trying to load vertex program!\n",
    "Success!\n",
    "Gloamfen global script started\n",  // the global script's OnInit()
    "All set up done, starting game!\n",
    "Game Running\n",
};

const std::vector<std::string> kExitLines = {
    " Reset maphandler\n",
    " Exit Player\n",
    " Exit Button Handler\n",
    " Exit Map Handler\n",
    " Exit Game Message Handler\n",
    " Exit Radio Handler\n",
    " Exit Inventory\n",
    " Exit Fade Handler\n",
    " Exit Save Handler\n",
    " Exit Trigger Handler\n",
    " Exit Attack Handler\n",
    " Exit Notebook\n",
    " Exit Numerical panel\n",
    " Exit Intro story\n",
    " Exit Death menu\n",
    " Exit Graphics helper\n",
    " Exit Main menu\n",
    " Exit Player hands\n",
    " Exit Music handler\n",
    " Exit Map Load Text\n",
    " Exit PreMenu\n",
    " Exit Credits\n",
    " Exit Ending\n",
    " Exit Demo end text\n",
    " Exit Gui Handler\n",
    " Exit Sound Environment Handler\n",
    " Exit Shooter\n",
    " Saving config\n",
    " Exit Effect Handler\n",
    " Exit Game\n",
    "KES Exit was successful!\n",
    " Saving last config\n",
};

void CheckCleanRun(const cGameRun& aRun) {
  REQUIRE(aRun.mbRan);
  CHECK(WIFEXITED(aRun.mlStatus));
  CHECK(WEXITSTATUS(aRun.mlStatus) == 0);
  const std::string sLog = kestest::ReadFile(aRun.msLog);
  std::string sMissing;
  CHECK_MESSAGE(InOrder(sLog, kInitLines, sMissing), "start-up line missing or out of order: " << sMissing);
  CHECK_MESSAGE(InOrder(sLog, kExitLines, sMissing), "exit line missing or out of order: " << sMissing);
  // Frames were drawn while it ran.
  const size_t lRate = sLog.find(" Medium framerate: ");
  REQUIRE(lRate != std::string::npos);
  CHECK(std::stod(sLog.substr(lRate + 19)) > 0.0);
  const std::string sLast = " Saving last config\n";
  CHECK(sLog.size() >= sLast.size());
  CHECK(sLog.compare(sLog.size() - sLast.size(), sLast.size(), sLast) == 0);
}

}  // namespace

TEST_CASE("a first start writes the user settings at exit and the next start reads them back") {
  const std::string sData = kestest::SourcePath("data");
  const std::string sHome = kestest::MakeTempDir("first_start");

  cGameRun first = RunGame(sData, sHome);
  CheckCleanRun(first);
  const std::string sSettings = kestest::ReadFile(first.UserFile("settings.cfg"));
  REQUIRE(!sSettings.empty());
  // Both blocks of the exit, no crash guard key (the start used the shipped defaults).
  CHECK(sSettings.find("Bloom=\"false\"") != std::string::npos);
  CHECK(sSettings.find("Width=\"800\"") != std::string::npos);
  CHECK(sSettings.find("File=\"map01_warehouse.dae\"") != std::string::npos);
  CHECK(sSettings.find("LastInitOK") == std::string::npos);
  CHECK(kestest::FileExists(first.UserFile("kes_update.log")));
  // Every shipped setting, as shipped.
  kes::cConfigFile written(kestest::W(first.UserFile("settings.cfg")));
  REQUIRE(written.Load());
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    CAPTURE(std::string(setting.msLevel) + "/" + setting.msName);
    const char* sWritten = written.GetCharArray(setting.msLevel, setting.msName);
    REQUIRE(sWritten != nullptr);
    CHECK(std::string(sWritten) == setting.msText);
  }

  // The user's own changes come back from the file, accuracy included.
  std::string sChanged = sSettings;
  sChanged.replace(sChanged.find("Difficulty=\"1\""), 14, "Difficulty=\"2\"");
  sChanged.replace(sChanged.find("Accuracy=\"2\""), 12, "Accuracy=\"0\"");
  REQUIRE(kestest::WriteFile(first.UserFile("settings.cfg"), sChanged));

  std::string sWhileRunning;
  cGameRun second = RunGame(sData, sHome, &sWhileRunning);
  CheckCleanRun(second);
  CHECK(sWhileRunning.find("LastInitOK=\"true\"") != std::string::npos);
  const std::string sAfter = kestest::ReadFile(second.UserFile("settings.cfg"));
  CHECK(sAfter.find("Difficulty=\"2\"") != std::string::npos);
  CHECK(sAfter.find("Accuracy=\"0\"") != std::string::npos);
  CHECK(sAfter.find("LastInitOK=\"true\"") != std::string::npos);
}

TEST_CASE("a start-up that never finished starts from the shipped settings, the user's file kept and named") {
  const std::string sUser =
      "<Screen Width=\"640\" Height=\"480\" FullScreen=\"true\" />\n"
      "<Game LastInitOK=\"false\" ShowPreMenu=\"false\" ShowMenu=\"false\" Difficulty=\"2\" />\n"
      "<Map File=\"nowhere.dae\" />\n"
      "<Debug SecretKey=\"kept\" />\n";
  cGameRun run = RunGame(kestest::SourcePath("data"), HomeWithSettings("crash_guard", sUser));
  CheckCleanRun(run);
  const std::string sKept = run.UserFile("settings.cfg.before_reset");
  const std::string sLog = kestest::ReadFile(run.msLog);
  CHECK(sLog.find("Game did not end properly last run, resetting configuration\nYour settings are kept in '" + sKept +
                  "'.") != std::string::npos);
  CHECK(sLog.find("Settings file '" + run.UserFile("settings.cfg") +
                  "' is from a start-up that did not finish; it is kept as '" + sKept + "'") != std::string::npos);
  // Written from scratch: the shipped settings, nothing of the old file.
  const std::string sAfter = kestest::ReadFile(run.UserFile("settings.cfg"));
  CHECK(sAfter.find("Width=\"800\"") != std::string::npos);
  CHECK(sAfter.find("FullScreen=\"false\"") != std::string::npos);
  CHECK(sAfter.find("File=\"map01_warehouse.dae\"") != std::string::npos);
  CHECK(sAfter.find("Difficulty=\"1\"") != std::string::npos);
  CHECK(sAfter.find("SecretKey") == std::string::npos);
  CHECK(sAfter.find("LastInitOK") == std::string::npos);
  // The user's file beside it, whole, and taken as it is when put back.
  CHECK(kestest::ReadFile(sKept) ==
        "<Screen Width=\"640\" Height=\"480\" FullScreen=\"true\" />\n"
        "<Game LastInitOK=\"true\" ShowPreMenu=\"false\" ShowMenu=\"false\" Difficulty=\"2\" />\n"
        "<Map File=\"nowhere.dae\" />\n"
        "<Debug SecretKey=\"kept\" />\n");
}

TEST_CASE("a kill the moment the game runs leaves the user's settings for the next start") {
  // The user's own settings, in a home whose first start has every texture cache still to write
  // in the background.
  std::string sUser = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  sUser.replace(sUser.find("Width=\"800\""), 11, "Width=\"640\"");
  sUser.replace(sUser.find("Difficulty=\"1\""), 14, "Difficulty=\"2\"");
  sUser.replace(sUser.find("<Game "), 6, "<Game LastInitOK=\"true\" ");
  const std::string sHome = HomeWithSettings("kill_at_start", sUser);

  cGameRun killed = RunGame(kestest::SourcePath("data"), sHome, nullptr, eEnd::KillAtRunning);
  REQUIRE(killed.mbRan);
  REQUIRE(WIFSIGNALED(killed.mlStatus));
  const std::string sLeft = kestest::ReadFile(killed.UserFile("settings.cfg"));
  CHECK(sLeft.find("LastInitOK=\"true\"") != std::string::npos);

  cGameRun next = RunGame(kestest::SourcePath("data"), sHome);
  CheckCleanRun(next);
  CHECK(kestest::ReadFile(next.msLog).find("resetting configuration") == std::string::npos);
  const std::string sAfter = kestest::ReadFile(next.UserFile("settings.cfg"));
  CHECK(sAfter.find("Width=\"640\"") != std::string::npos);
  CHECK(sAfter.find("Difficulty=\"2\"") != std::string::npos);
}

TEST_CASE("damaged or missing files are named in the log and the game still starts and ends") {
  SUBCASE("a damaged user settings file") {
    const std::string sHome = kestest::MakeTempDir("bad_settings");
    mkdir((sHome + "/cfg").c_str(), 0700);
    mkdir((sHome + "/cfg/Brassmoth").c_str(), 0700);
    mkdir((sHome + "/cfg/Brassmoth/Gloamfen").c_str(), 0700);
    mkdir((sHome + kUserFolder).c_str(), 0700);
    // The user's own settings with one byte lost: the last '>'.
    std::string sDamaged = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
    sDamaged.replace(sDamaged.find("Width=\"800\""), 11, "Width=\"640\"");
    sDamaged.erase(sDamaged.rfind('>'), 1);
    REQUIRE(kestest::WriteFile(sHome + kUserFolder + "settings.cfg", sDamaged));
    cGameRun run = RunGame(kestest::SourcePath("data"), sHome);
    CheckCleanRun(run);
    // Kept aside, untouched, under the name the log gives.
    const std::string sKept = run.UserFile("settings.cfg.damaged");
    CHECK(kestest::ReadFile(run.msLog).find("'" + run.UserFile("settings.cfg") + "' does not load; it is kept as '" +
                                            sKept + "'") != std::string::npos);
    CHECK(kestest::ReadFile(sKept) == sDamaged);
    // The start used the shipped defaults, as without a user file, and the exit wrote them.
    const std::string sAfter = kestest::ReadFile(run.UserFile("settings.cfg"));
    CHECK(sAfter.find("Width=\"800\"") != std::string::npos);
    CHECK(sAfter.find("File=\"map01_warehouse.dae\"") != std::string::npos);
    CHECK(sAfter.find("LastInitOK") == std::string::npos);
  }
  SUBCASE("no default settings file") {
    const std::string sData = MakeDataFolder("no_defaults", {"config/default_settings.cfg"});
    cGameRun run = RunGame(sData, kestest::MakeTempDir("no_defaults_home"));
    // The game's own table of shipped values shows the logo sequence first; the game runs all the
    // same.
    CheckCleanRun(run);
    CHECK(kestest::ReadFile(run.msLog).find("default_settings.cfg") != std::string::npos);
  }
  SUBCASE("a start map that is not there") {
    const std::string sData = MakeDataFolder("no_map", {"config/default_settings.cfg"});
    std::string sDefaults = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
    sDefaults.replace(sDefaults.find("map01_warehouse.dae"), 19, "nowhere.dae");
    REQUIRE(kestest::WriteFile(sData + "/config/default_settings.cfg", sDefaults));
    cGameRun run = RunGame(sData, kestest::MakeTempDir("no_map_home"));
    CheckCleanRun(run);
  }
  SUBCASE("a damaged language file") {
    const std::string sData = MakeDataFolder("bad_lang", {"config/english.lang"});
    REQUIRE(kestest::WriteFile(sData + "/config/english.lang", "<Language><CATEGORY Name=\"StartUp\">"));
    cGameRun run = RunGame(sData, kestest::MakeTempDir("bad_lang_home"));
    CheckCleanRun(run);
    CHECK(kestest::ReadFile(run.msLog).find("english.lang") != std::string::npos);
  }
}

TEST_CASE("a failed graphics check lowers the quality in the user's settings only, and the next start runs") {
  // The forced vertex profile is one the card lacks, so the test program can't load.
  const std::string sData = MakeDataFolder("bad_gpu", {"config/default_settings.cfg"});
  std::string sDefaults = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  sDefaults.replace(sDefaults.find("ForceVP=\"AUTO\""), 14, "ForceVP=\"VP20\"");
  REQUIRE(kestest::WriteFile(sData + "/config/default_settings.cfg", sDefaults));
  const std::string sHome = kestest::MakeTempDir("bad_gpu_home");

  cGameRun failed = RunGame(sData, sHome);
  CHECK_FALSE(failed.mbRan);
  CHECK(WIFEXITED(failed.mlStatus));
  // A start that could not run is no success.
  CHECK(WEXITSTATUS(failed.mlStatus) != 0);
  const std::string sLog = kestest::ReadFile(failed.msLog);
  std::string sMissing;
  CHECK_MESSAGE(InOrder(sLog,
                        {"Trying to load vertex program!\n", "Did not succeed!\n",
                         "Graphics/ShaderQuality is lowered from 3 to 0 in '" + failed.UserFile("settings.cfg") + "'",
                         "Message box 'Error!': ", "A graphics program could not be set up.\n"},
                        sMissing),
                sMissing);
  CHECK(sLog.find("All set up done") == std::string::npos);
  CHECK(kestest::ReadFile(sData + "/config/default_settings.cfg") == sDefaults);
  const std::string sUser = kestest::ReadFile(failed.UserFile("settings.cfg"));
  CHECK(sUser.find("ShaderQuality=\"0\"") != std::string::npos);
  CHECK(sUser.find("LastInitOK=\"true\"") != std::string::npos);
  CHECK(sUser.find("ForceVP=\"VP20\"") != std::string::npos);

  cGameRun next = RunGame(sData, sHome);
  CheckCleanRun(next);
  CHECK(InOrder(kestest::ReadFile(next.msLog), {"Did not succeed!\n", "Success!\n", "All set up done"}, sMissing));
  CHECK(kestest::ReadFile(next.msLog).find("resetting configuration") == std::string::npos);
}

TEST_CASE("numbers the game cannot use are named and replaced; the user's file is kept before the exit writes") {
  const struct {
    const char* msName;
    std::vector<std::pair<std::string, std::string>> mvChanges;  // shipped text, the user's text
    std::vector<std::pair<std::string, std::string>> mvRefused;  // key, what its warning says after the file
    std::string msKept;                                          // the refused values the exit writes over
    std::vector<std::string> mvWritten;                          // in the settings file after the exit
  } vCases[] = {
      // The physics step would be below a frame's float resolution.
      {"1e30 physics updates a second",
       {{"UpdatesPerSec=\"60.0\"", "UpdatesPerSec=\"1e30\""}},
       {{"Physics/UpdatesPerSec", "'1e30' is outside 1.0 to 1000.0; the default 60.0 is used"}},
       "Physics/UpdatesPerSec '1e30'",
       {"UpdatesPerSec=\"60.0\""}},
      // No voice at all would fail the sound library's start.
      {"no sound channels, and texts no writer writes",
       {{"MaxSoundChannels=\"32\"", "MaxSoundChannels=\"0\""},
        {"Gamma=\"1.0\"", "Gamma=\"1,3\""},
        {"AllowQuickSave=\"false\"", "AllowQuickSave=\"yes\""}},
       {{"Sound/MaxSoundChannels", "'0' is outside 1 to 4096; the default 32 is used"},
        {"Game/AllowQuickSave", "'yes' is neither true nor false; the default false is used"},
        {"Graphics/Gamma", "'1,3' is not a decimal number; the default 1.0 is used"}},
       "Game/AllowQuickSave 'yes', Sound/MaxSoundChannels '0', Graphics/Gamma '1,3'",
       {"MaxSoundChannels=\"32\"", "Gamma=\"1.0\"", "AllowQuickSave=\"false\""}},
  };
  for (const auto& c : vCases) {
    CAPTURE(std::string(c.msName));
    // The user's own settings, starting in the warehouse so that its physics runs at once.
    std::string sUser = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
    for (const auto& change : c.mvChanges) sUser.replace(sUser.find(change.first), change.first.size(), change.second);
    const std::string sMenus = "ShowPreMenu=\"true\" ShowMenu=\"true\"";
    sUser.replace(sUser.find(sMenus), sMenus.size(), "ShowPreMenu=\"false\" ShowMenu=\"false\" LastInitOK=\"true\"");
    cGameRun run = RunGame(kestest::SourcePath("data"), HomeWithSettings("refused_numbers", sUser));
    REQUIRE(run.mbRan);
    CHECK(WIFEXITED(run.mlStatus));
    CHECK(WEXITSTATUS(run.mlStatus) == 0);

    const std::string sPath = run.UserFile("settings.cfg");
    const std::string sKept = sPath + ".before_refused";
    const std::string sLog = kestest::ReadFile(run.msLog);
    std::string sMissing;
    CHECK_MESSAGE(InOrder(sLog, kInitLines, sMissing), "start-up line missing or out of order: " << sMissing);
    for (const auto& refused : c.mvRefused) {
      CAPTURE(refused.first);
      CHECK(sLog.find("WARNING: Setting " + refused.first + " in '" + sPath + "': " + refused.second +
                      ", and the file is kept aside before the value is written over\n") != std::string::npos);
    }
    // The copy is made by the exit's save, the last thing the game does.
    const std::string sKeptLine = "Settings file '" + sPath + "' is kept as '" + sKept +
                                  "' before the values in use are written over the refused " + c.msKept + "\n";
    CHECK(InOrder(sLog, {" Saving last config\n", sKeptLine}, sMissing));
    CHECK(kestest::ReadFile(sKept) == sUser);
    const std::string sAfter = kestest::ReadFile(sPath);
    for (const std::string& sWritten : c.mvWritten) CHECK(sAfter.find(sWritten) != std::string::npos);
  }
}

TEST_CASE(
    "after an unfinished start, New Game through the menu begins in the shipped start map and the exit writes "
    "the shipped settings") {
  // The user's file as a start-up killed while loading leaves it, holding values unlike the
  // shipped ones, the screens before play turned off among them.
  menurig::cMenuRun run("", "reset_new_game");
  run.WriteSettings(
      "<Screen Width=\"640\" Height=\"480\" FullScreen=\"true\" />"
      "<Game LastInitOK=\"false\" ShowPreMenu=\"false\" ShowIntro=\"false\" Difficulty=\"2\" ShowCrossHair=\"false\" />"
      "<Map File=\"level00_01_boat_cabin.dae\" StartPos=\"link01\" />"
      "<Graphics Shadows=\"0\" TextureFilter=\"0\" />"
      "<Sound DeviceName=\"NULL\" />");
  playrig::cNewGameStarter starter;
  std::string sMap;
  run.Run([&](menurig::cMenuDriver& d) {
    d.Do([&](cInit* apInit) { return starter.Update(apInit); });
    d.Do([&](cInit* apInit) {
      sMap = apInit->mpMapHandler->GetCurrentMapName();
      return true;
    });
    d.Quit();
  });
  CHECK(starter.Failure() == "");
  // The shipped screens: the logos, the menu and the intro.
  const std::vector<std::string>& vScreens = starter.Screens();
  for (const char* sScreen : {"PreMenu", "MainMenu", "Intro"})
    CHECK_MESSAGE(std::find(vScreens.begin(), vScreens.end(), sScreen) != vScreens.end(), sScreen);
  CHECK(sMap == "map01_warehouse");
  CHECK_FALSE(run.LogHas("Couldn't load map"));
  CHECK_FALSE(run.LogHas("has no shipped value"));
  CHECK(run.LogHas("resetting configuration"));
  CHECK(kestest::FileExists(run.UserFolder() + "settings.cfg.before_reset"));

  // Every shipped setting is written, with its shipped text, but the tutorial question the
  // player answered on the way and the sound device, which the menu names as the one opened.
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    CAPTURE(std::string(setting.msLevel) + "/" + setting.msName);
    const char* sWritten = run.mSettings->GetCharArray(setting.msLevel, setting.msName);
    REQUIRE(sWritten != nullptr);
    if (std::string(setting.msName) == "DeviceName") continue;
    const bool bAnswered = std::string(setting.msName) == "AskTutorial";
    CHECK(std::string(sWritten) == (bAnswered ? "false" : setting.msText));
  }
  CHECK(run.mSettings->GetString("Map", "File", "") == "map01_warehouse.dae");
  CHECK(run.mSettings->GetString("Screen", "FullScreen", "") == "false");
  CHECK(run.mSettings->GetString("Graphics", "Shadows", "") == "2");
  CHECK(run.mSettings->GetString("Graphics", "TextureFilter", "") == "1");
  CHECK(run.mSettings->GetString("Game", "ShowCrossHair", "") == "true");
}
