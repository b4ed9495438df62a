// The built game started as a process where it can't or shouldn't run: beside a copy that runs on
// the same user folder, from a folder without its data, where no window system runs, and with a
// shipped picture damaged. None of these starts may touch the user's files, and each says why on
// the terminal. Also the lines a
// start that runs gives for what it was handed wrong: arguments it doesn't know and a start map
// that can't be loaded; and the end of a game whose terminal is closed.
#include <dirent.h>
#include <doctest/doctest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "StartRig.h"
#include "TestSupport.h"

extern char** environ;

namespace {

using startrig::HomeWithSettings;
using startrig::kUserFolder;

// The text with the first asFrom, which must be there, replaced by asTo.
std::string Replaced(std::string asText, const std::string& asFrom, const std::string& asTo) {
  const size_t lAt = asText.find(asFrom);
  REQUIRE_MESSAGE(lAt != std::string::npos, asFrom);
  return asText.replace(lAt, asFrom.size(), asTo);
}

// The user's own settings: a start that finished, a shader quality and a difficulty of their own.
std::string UserSettings() {
  std::string sText = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  sText = Replaced(sText, "<Game ", "<Game LastInitOK=\"true\" ");
  sText = Replaced(sText, "ShaderQuality=\"3\"", "ShaderQuality=\"2\"");
  return Replaced(sText, "Difficulty=\"1\"", "Difficulty=\"2\"");
}

// A data folder of links to the real one, without the top-level entries named.
std::string DataFolderWithout(const std::string& asTag, const std::vector<std::string>& avLeftOut) {
  const std::string sData = kestest::SourcePath("data");
  const std::string sDir = kestest::MakeTempDir(asTag);
  for (const std::string& sName : kestest::FolderEntries(sData)) {
    bool bLeftOut = false;
    for (const std::string& s : avLeftOut) bLeftOut |= s == sName;
    if (!bLeftOut) REQUIRE(symlink((sData + "/" + sName).c_str(), (sDir + "/" + sName).c_str()) == 0);
  }
  return sDir;
}

// A data folder of links to the real one, with the file at asRelPath ("folder/name") holding
// asText instead.
std::string DataFolderWith(const std::string& asTag, const std::string& asRelPath, const std::string& asText) {
  const size_t lSlash = asRelPath.find('/');
  REQUIRE(lSlash != std::string::npos);
  const std::string sFolder = asRelPath.substr(0, lSlash);
  const std::string sDir = DataFolderWithout(asTag, {sFolder});
  const std::string sReal = kestest::SourcePath("data/" + sFolder);
  REQUIRE(mkdir((sDir + "/" + sFolder).c_str(), 0755) == 0);
  for (const std::string& sName : kestest::FolderEntries(sReal)) {
    if (sFolder + "/" + sName == asRelPath) continue;
    REQUIRE(symlink((sReal + "/" + sName).c_str(), (sDir + "/" + sFolder + "/" + sName).c_str()) == 0);
  }
  REQUIRE(kestest::WriteFile(sDir + "/" + asRelPath, asText));
  return sDir;
}

std::string RealPath(const std::string& asPath) {
  char vBuffer[PATH_MAX];
  REQUIRE(realpath(asPath.c_str(), vBuffer) != nullptr);
  return vBuffer;
}

// The game run as a user runs it: in a folder, with arguments, with a home of its own; what it
// says on the terminal goes to a file.
struct cGame {
  pid_t mPid = -1;
  std::string msHome, msStderr;
  int mlStatus = -1;
  bool mbEnded = false;

  std::string UserFile(const std::string& asName) const { return msHome + kUserFolder + asName; }
  std::string Log() const { return kestest::ReadFile(UserFile("kes.log")); }
  std::string Terminal() const { return kestest::ReadFile(msStderr); }

  // avEnv's variables (NAME=value) stand in place of the test's and the defaults; a bare NAME
  // is left out of the game's environment.
  void Start(const std::string& asDir, const std::string& asHome, const std::vector<std::string>& avArgs,
             const std::string& asTag, const std::vector<std::string>& avEnv = {}) {
    msHome = asHome;
    msStderr = kestest::MakeTempDir(asTag + "_terminal") + "/stderr.txt";
    std::vector<std::string> vSet = {"HOME=" + asHome, "XDG_CONFIG_HOME=" + asHome + "/cfg",
                                     "XDG_DATA_HOME=" + asHome + "/share", "SDL_VIDEODRIVER=offscreen",
                                     "ALSOFT_DRIVERS=null"};
    std::vector<std::string> vUnset;
    for (const std::string& sVar : avEnv) {
      const size_t lEquals = sVar.find('=');
      const std::string sName = lEquals == std::string::npos ? sVar + "=" : sVar.substr(0, lEquals + 1);
      vSet.erase(std::remove_if(vSet.begin(), vSet.end(),
                                [&](const std::string& s) { return s.rfind(sName, 0) == 0; }),
                 vSet.end());
      if (lEquals == std::string::npos)
        vUnset.push_back(sName);
      else
        vSet.push_back(sVar);
    }
    std::vector<std::string> vEnv;
    for (char** pVar = environ; *pVar != nullptr; ++pVar) {
      const std::string sVar = *pVar;
      bool bSet = sVar.rfind("XDG_", 0) == 0;
      for (const std::string& s : vSet) bSet |= sVar.rfind(s.substr(0, s.find('=') + 1), 0) == 0;
      for (const std::string& s : vUnset) bSet |= sVar.rfind(s, 0) == 0;
      if (!bSet) vEnv.push_back(sVar);
    }
    vEnv.insert(vEnv.end(), vSet.begin(), vSet.end());
    std::vector<char*> vEnvPtrs;
    for (std::string& s : vEnv) vEnvPtrs.push_back(&s[0]);
    vEnvPtrs.push_back(nullptr);
    const std::string sProgram = std::string(KES_BINARY_DIR) + "/kesgame";
    std::vector<const char*> vArgs = {sProgram.c_str()};
    for (const std::string& s : avArgs) vArgs.push_back(s.c_str());
    vArgs.push_back(nullptr);

    mPid = fork();
    REQUIRE(mPid >= 0);
    if (mPid == 0) {
      const int lErr = open(msStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (lErr < 0 || dup2(lErr, 2) < 0 || chdir(asDir.c_str()) != 0) _exit(127);
      execve(sProgram.c_str(), const_cast<char* const*>(vArgs.data()), vEnvPtrs.data());
      _exit(127);
    }
  }

  // Polls until the log holds the line; false when the game ended first or the bound passed.
  bool WaitForLine(const std::string& asLine, int alSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(alSeconds);
    while (std::chrono::steady_clock::now() < end) {
      if (Log().find(asLine) != std::string::npos) return true;
      if (WaitForEnd(0)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool WaitForEnd(int alSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(alSeconds);
    while (!mbEnded) {
      mbEnded = waitpid(mPid, &mlStatus, WNOHANG) == mPid;
      if (mbEnded || std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return mbEnded;
  }

  // Asks the game to quit as the window system does (or as a closed terminal does, with
  // SIGHUP); kills it when it doesn't end.
  void Quit(int alSignal = SIGTERM) {
    if (mbEnded) return;
    kill(mPid, alSignal);
    if (WaitForEnd(120)) return;
    kill(mPid, SIGKILL);
    WaitForEnd(10);
    FAIL("the game did not end after signal " << alSignal);
  }

  bool ExitedWith(bool abZero) const {
    return mbEnded && WIFEXITED(mlStatus) && (WEXITSTATUS(mlStatus) == 0) == abZero;
  }

  ~cGame() {
    if (mPid > 0 && !mbEnded) {
      kill(mPid, SIGKILL);
      waitpid(mPid, &mlStatus, 0);
    }
  }
};

int Count(const std::string& asText, const std::string& asPart) {
  int lCount = 0;
  for (size_t lAt = asText.find(asPart); lAt != std::string::npos; lAt = asText.find(asPart, lAt + 1)) ++lCount;
  return lCount;
}

}  // namespace

TEST_CASE("a second copy on the same user folder says the game runs, touches nothing and ends") {
  const std::string sData = kestest::SourcePath("data");
  const std::string sSettings = UserSettings();
  const std::string sHome = HomeWithSettings("second_copy", sSettings);

  cGame first;
  first.Start(sData, sHome, {"-cwd"}, "first_copy");
  REQUIRE(first.WaitForLine("Game Running\n", 120));
  const std::string sLogBefore = first.Log();
  const std::string sSettingsBefore = kestest::ReadFile(first.UserFile("settings.cfg"));
  const std::vector<std::string> vFilesBefore = kestest::FolderEntries(sHome + kUserFolder);

  cGame second;
  second.Start(sData, sHome, {"-cwd"}, "second_copy");
  REQUIRE(second.WaitForEnd(60));
  INFO("terminal of the second copy: " << second.Terminal());
  CHECK(second.ExitedWith(false));
  CHECK(second.Terminal().find("already running") != std::string::npos);

  // The first copy's log only went on; its settings and the folder are as they were.
  const std::string sLogAfter = first.Log();
  CHECK(sLogAfter.compare(0, sLogBefore.size(), sLogBefore) == 0);
  CHECK(sLogAfter.find("already running") == std::string::npos);
  CHECK(Count(sLogAfter, "THE KES ENGINE LOG") == 1);
  CHECK(kestest::ReadFile(first.UserFile("settings.cfg")) == sSettingsBefore);
  CHECK(kestest::FolderEntries(sHome + kUserFolder) == vFilesBefore);
  // Nothing in the working directory either, where a log without a user folder would go.
  CHECK_FALSE(kestest::FileExists(sData + "/kes.log"));

  first.Quit();
  CHECK(first.ExitedWith(true));
  const std::string sLog = first.Log();
  CHECK(sLog.find("resetting configuration") == std::string::npos);
  CHECK(sLog.size() >= 20);
  CHECK(sLog.compare(sLog.size() - 20, 20, " Saving last config\n") == 0);
  // Once it has ended, the next start runs (its log, not the last one, must say so).
  REQUIRE(unlink(first.UserFile("kes.log").c_str()) == 0);
  cGame next;
  next.Start(sData, sHome, {"-cwd"}, "after_first");
  CHECK(next.WaitForLine("Game Running\n", 120));
  next.Quit();
  CHECK(next.ExitedWith(true));
}

TEST_CASE("a start that can't find its data names the folder, changes none of the user's files and fails") {
  const std::string sEmpty = kestest::MakeTempDir("no_data");
  const struct {
    const char* msName;
    std::string msDir;       // where the game is started
    bool mbKeepDir;          // started with "-cwd"
    std::string msLookedIn;  // the folder it must name
  } kCases[] = {
      {"an empty folder", sEmpty, true, sEmpty},
      {"a data folder without core/", DataFolderWithout("no_core", {"core"}), true, ""},
      // The program then looks in its own folder, which holds no data.
      {"another folder without -cwd", sEmpty, false, KES_BINARY_DIR},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msName);
    const std::string sLookedIn = RealPath(c.msLookedIn.empty() ? c.msDir : c.msLookedIn);
    const std::string sSettings = UserSettings();
    const std::string sHome = HomeWithSettings("no_data_home", sSettings);
    cGame game;
    game.Start(c.msDir, sHome, c.mbKeepDir ? std::vector<std::string>{"-cwd"} : std::vector<std::string>{},
               "no_data_game");
    REQUIRE(game.WaitForEnd(60));
    const std::string sLog = game.Log();
    INFO("terminal: " << game.Terminal() << "\nlog: " << sLog);
    CHECK(game.ExitedWith(false));
    const std::string sNamed = "can't find its data in the folder '" + sLookedIn + "'";
    CHECK(Count(game.Terminal(), sNamed) == 1);
    CHECK(sLog.find("ERROR: Gloamfen " + sNamed) != std::string::npos);
    CHECK(sLog.find("Message box 'Error!': Gloamfen " + sNamed) != std::string::npos);
    // Not a crash, nor a driver to blame: the settings are byte for byte the user's, nothing
    // is kept aside, and the next start has nothing to reset.
    CHECK(kestest::ReadFile(game.UserFile("settings.cfg")) == sSettings);
    for (const std::string& sFile : kestest::FolderEntries(sHome + kUserFolder)) {
      CAPTURE(sFile);
      CHECK(sFile.rfind("settings.cfg.", 0) == std::string::npos);
    }
    CHECK(sLog.find("Trying to load vertex program") == std::string::npos);
  }
}

TEST_CASE("a start names the arguments it doesn't know and a start map it can't load, and shows the main menu") {
  const std::string sLongName = std::string(10000, 'm') + ".dae";
  const struct {
    const char* msName;
    std::vector<std::string> mvLeftOut;  // data folder entries that are not there
    std::string msStartMap;
    std::string msReason;
  } kCases[] = {
      {"no maps folder",
       {"maps"},
       "map01_warehouse.dae",
       "Couldn't load map 'map01_warehouse.dae': no file of that name in the resource folders\n"},
      {"a name of 10,000 characters",
       {},
       sLongName,
       "Couldn't load map '" + std::string(200, 'm') +
           "... (10004 bytes)': its name is 10004 bytes long, longer "
           "than a file name can be (255)\n"},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msName);
    std::string sSettings = Replaced(UserSettings(), "map01_warehouse.dae", c.msStartMap);
    sSettings =
        Replaced(sSettings, "ShowPreMenu=\"true\" ShowMenu=\"true\"", "ShowPreMenu=\"false\" ShowMenu=\"false\"");
    const std::string sHome = HomeWithSettings("bad_start_map", sSettings);
    const std::string sData =
        c.mvLeftOut.empty() ? kestest::SourcePath("data") : DataFolderWithout("bad_map", c.mvLeftOut);
    cGame game;
    game.Start(sData, sHome, {"-cwd", "--windowed", "extra"}, "bad_start_map");
    const bool bRan = game.WaitForLine("Game Running\n", 120);
    game.Quit();
    const std::string sLog = game.Log();
    INFO("log: " << sLog);
    REQUIRE(bRan);
    CHECK(game.ExitedWith(true));
    CHECK(Count(sLog, "Unknown command-line arguments ignored: --windowed extra\n") == 1);
    CHECK(game.Terminal().find("Unknown command-line arguments ignored: --windowed extra\n") != std::string::npos);
    CHECK(sLog.find("ERROR: " + c.msReason) != std::string::npos);
    CHECK(sLog.find("the main menu is shown instead") != std::string::npos);
  }
}

TEST_CASE("a start where no window system runs says why on the terminal and fails") {
  // A display that no X server serves.
  int lDisplay = 93;
  while (kestest::FileExists("/tmp/.X11-unix/X" + std::to_string(lDisplay))) ++lDisplay;
  const struct {
    const char* msName;
    std::vector<std::string> mvEnv;
    const char* msWhy;  // after the reason's start
  } kCases[] = {
      {"x11 asked for, no X server", {"SDL_VIDEODRIVER=x11", "DISPLAY=:" + std::to_string(lDisplay)}, ""},
      // Over ssh or on a text console: SDL would fall back to a driver whose window no one sees.
      {"no display, no driver named", {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}, "no display answers"},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msName);
    const std::string sSettings = UserSettings();
    const std::string sHome = HomeWithSettings("no_display_home", sSettings);
    cGame game;
    game.Start(kestest::SourcePath("data"), sHome, {"-cwd"}, "no_display", c.mvEnv);
    REQUIRE(game.WaitForEnd(60));
    const std::string sLog = game.Log();
    INFO("terminal: " << game.Terminal() << "\nlog: " << sLog);
    CHECK(game.ExitedWith(false));
    // The box no one can see: its text in the log, and once on the terminal.
    const std::string sReason = std::string("Gloamfen can't open its window: ") + c.msWhy;
    CHECK(Count(game.Terminal(), sReason) == 1);
    CHECK(sLog.find("ERROR: " + sReason) != std::string::npos);
    CHECK(sLog.find("Message box 'Error!': " + sReason) != std::string::npos);
    CHECK(sLog.find("Initializing Gloamfen") == std::string::npos);
    // No crash for the next start to reset the settings for.
    CHECK(kestest::ReadFile(game.UserFile("settings.cfg")) == sSettings);
  }
}

TEST_CASE("a shipped picture that can't be read ends the start naming its path, the user's settings as they were") {
  // The black picture of the fades, menus and subtitles, emptied.
  const std::string sData = DataFolderWith("empty_picture", "interface/effect_black.bmp", "");
  const std::string sSettings = UserSettings();
  const std::string sHome = HomeWithSettings("empty_picture_home", sSettings);
  cGame game;
  game.Start(sData, sHome, {"-cwd"}, "empty_picture");
  REQUIRE(game.WaitForEnd(120));
  const std::string sLog = game.Log();
  INFO("terminal: " << game.Terminal() << "\nlog: " << sLog);
  CHECK(game.ExitedWith(false));
  const std::string sLine = "FATAL ERROR: Couldn't load image '" + RealPath(sData) + "/interface/effect_black.bmp'!\n";
  CHECK(Count(game.Terminal(), sLine) == 1);
  CHECK(sLog.find(sLine) != std::string::npos);
  CHECK(sLog.find("All set up done") == std::string::npos);
  // The crash guard's mark is taken back: the next start neither resets nor sets anything aside.
  CHECK(kestest::ReadFile(game.UserFile("settings.cfg")) == sSettings);
  for (const std::string& sFile : kestest::FolderEntries(sHome + kUserFolder)) {
    CAPTURE(sFile);
    CHECK(sFile.rfind("settings.cfg.", 0) == std::string::npos);
  }
}

TEST_CASE("a closed terminal's hang-up ends the game with its exit save, as the window system's quit does") {
  const struct {
    const char* msName;
    int mlSignal;
    const char* msSentAt;  // the log line after which the signal is sent
  } kCases[] = {
      {"SIGTERM in play", SIGTERM, "Game Running\n"},
      {"SIGHUP in play", SIGHUP, "Game Running\n"},
      {"SIGHUP while loading", SIGHUP, "Initializing Gloamfen: Cindervale\n"},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msName);
    const std::string sSettings = UserSettings();
    const std::string sHome = HomeWithSettings("hang_up_home", sSettings);
    cGame game;
    game.Start(kestest::SourcePath("data"), sHome, {"-cwd"}, "hang_up");
    REQUIRE(game.WaitForLine(c.msSentAt, 120));
    // Whatever the file holds now, only the exit save makes it the game's settings again.
    REQUIRE(kestest::WriteFile(game.UserFile("settings.cfg"), "not the game's"));
    game.Quit(c.mlSignal);
    const std::string sLog = game.Log();
    INFO("log: " << sLog);
    CHECK(game.ExitedWith(true));
    CHECK(sLog.find("Game Running\n") != std::string::npos);
    CHECK(sLog.size() >= 20);
    CHECK(sLog.compare(sLog.size() - 20, 20, " Saving last config\n") == 0);
    const std::string sSaved = kestest::ReadFile(game.UserFile("settings.cfg"));
    CHECK(sSaved.find("LastInitOK=\"true\"") != std::string::npos);
    CHECK(sSaved.find("Difficulty=\"2\"") != std::string::npos);
  }
}
