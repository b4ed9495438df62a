// The settings the game root reads and writes, without an engine: which file start-up opens and
// the crash guard, the coded defaults, the engine's setup variables, values out of range, and
// the keys the exit writes.
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

#include "GameSettings.h"
#include "Init.h"
#include "TestSupport.h"
#include "game/SetupVarContainer.h"
#include "graphics/Material.h"
#include "impl/CGProgram.h"
#include "system/ConfigFile.h"
#include "system/LowLevelSystem.h"
#include "system/Platform.h"
#include "system/SafeFileWrite.h"

namespace {

// A root whose settings paths point into a folder of the test's own.
struct cSettingsRoot {
  cInit mInit;
  std::string msDir;
  std::string msUser, msDefaults;
  explicit cSettingsRoot(const std::string& asTag) : msDir(kestest::MakeTempDir(asTag)) {
    msUser = msDir + "/settings.cfg";
    msDefaults = msDir + "/default_settings.cfg";
    gsUserSettingsPath = kestest::W(msUser);
    gsDefaultSettingsPath = kestest::W(msDefaults);
  }
  ~cSettingsRoot() {
    delete mInit.mpConfig;
    delete mInit.mpGameConfig;
    gsDefaultSettingsPath = L"config/default_settings.cfg";
  }
};

}  // namespace

TEST_CASE("start-up opens the user file, else the defaults, and a start that never finished resets everything") {
  struct cCase {
    const char* msName;
    const char* msUser;  // null: no user file
    bool mbUsingUser;
    int mlWidth;  // what the settings then say
    const char* msKeptAs;  // where the user's file is kept; null: not moved
    bool mbEarlierCopy;  // a copy kept by an earlier start is there already
  };
  const cCase vCases[] = {
      {"no user file", nullptr, false, 1024, nullptr, false},
      {"user file", "<Screen Width=\"640\" /><Game LastInitOK=\"true\" />", true, 640, nullptr, false},
      {"user file without the guard key", "<Screen Width=\"640\" />", true, 640, nullptr, false},
      // The coded defaults; the user's file is kept beside, ready to be put back.
      {"last start crashed", "<Screen Width=\"640\" /><Game LastInitOK=\"false\" />", false, 800,
       "settings.cfg.before_reset", false},
      {"crashed again", "<Screen Width=\"640\" /><Game LastInitOK=\"false\" />", false, 800,
       "settings.cfg.before_reset2", true},
      // A damaged file starts from the shipped defaults, as without one, and is never written over.
      {"damaged user file", "<Screen Width=\"640\" /><Game LastInitOK=\"true\" /", false, 1024, "settings.cfg.damaged",
       false},
      {"damaged again", "<Screen Width=\"640\" <<", false, 1024, "settings.cfg.damaged2", true},
  };
  for (const cCase& aCase : vCases) {
    CAPTURE(aCase.msName);
    cSettingsRoot root("open_settings");
    REQUIRE(kestest::WriteFile(root.msDefaults, "<Screen Width=\"1024\" />"));
    if (aCase.msUser != nullptr) REQUIRE(kestest::WriteFile(root.msUser, aCase.msUser));
    const bool bCrashed = std::string(aCase.msName).find("crashed") != std::string::npos;
    const std::string sEarlierCopy = root.msDir + (bCrashed ? "/settings.cfg.before_reset" : "/settings.cfg.damaged");
    if (aCase.mbEarlierCopy) REQUIRE(kestest::WriteFile(sEarlierCopy, "earlier"));
    kestest::cLogCapture log("open_settings");

    OpenSettings(&root.mInit);
    CHECK(gbUsingUserSettings == aCase.mbUsingUser);
    CHECK(root.mInit.mpConfig->GetInt("Screen", "Width", 800) == aCase.mlWidth);
    CHECK(root.mInit.mpGameConfig != nullptr);
    const std::string sKept = aCase.msKeptAs ? root.msDir + "/" + aCase.msKeptAs : std::string();
    CHECK(log.Has("Message box 'Info': Game did not end properly last run, resetting configuration\nYour settings "
                  "are kept in '" +
                  sKept + "'.") == bCrashed);
    if (aCase.msKeptAs) {
      CHECK(log.Has("WARNING: Settings file '" + root.msUser + "' " +
                    (bCrashed ? "is from a start-up that did not finish" : "does not load") + "; it is kept as '" +
                    sKept + "'"));
      CHECK_FALSE(kestest::FileExists(root.msUser));
      if (bCrashed) {
        // The user's values, marked as from a finished start: put back, they are used again.
        kes::cConfigFile kept(kestest::W(sKept));
        REQUIRE(kept.Load());
        CHECK(kept.GetInt("Screen", "Width", 0) == 640);
        CHECK(kept.GetBool("Game", "LastInitOK", false));
      } else {
        CHECK(kestest::ReadFile(sKept) == aCase.msUser);
      }
    }
    if (aCase.mbEarlierCopy) CHECK(kestest::ReadFile(sEarlierCopy) == "earlier");
    // The user file says "not finished" from here (written while the start goes on) until the
    // end of a successful start.
    kes::WaitForBackgroundSaves();
    kes::cConfigFile user(kestest::W(root.msUser));
    CHECK(user.Load() == (aCase.msUser != nullptr && aCase.msKeptAs == nullptr));
    if (aCase.mbUsingUser) CHECK_FALSE(user.GetBool("Game", "LastInitOK", true));
    CHECK(kestest::ReadFile(root.msDefaults) == "<Screen Width=\"1024\" />");

    FinishSettings(&root.mInit);
    CHECK(gbUsingUserSettings);
    if (aCase.mbUsingUser) {
      kes::WaitForBackgroundSaves();
      REQUIRE(user.Load());
      CHECK(user.GetBool("Game", "LastInitOK", false));
    } else {
      // A fresh, empty object at the user path: only what the exit writes goes in.
      CHECK(root.mInit.mpConfig->SaveToText().empty());
      root.mInit.mpConfig->SetInt("Screen", "Width", 320);
      REQUIRE(root.mInit.mpConfig->Save());
      REQUIRE(user.Load());
      CHECK(user.GetInt("Screen", "Width", 0) == 320);
      CHECK(user.GetBool("Game", "LastInitOK", true));
      CHECK(kestest::ReadFile(root.msUser).find("LastInitOK") == std::string::npos);
    }
    if (aCase.msKeptAs && !bCrashed) CHECK(kestest::ReadFile(sKept) == aCase.msUser);
  }
}

TEST_CASE("the end of a start-up is on disk when it returns, whatever the background writer is busy with") {
  cSettingsRoot root("finish_on_disk");
  REQUIRE(kestest::WriteFile(root.msUser, "<Screen Width=\"640\" /><Game LastInitOK=\"true\" />"));
  OpenSettings(&root.mInit);
  REQUIRE(gbUsingUserSettings);
  kes::WaitForBackgroundSaves();
  // The background writer held by other files (a first start's texture caches) until let go.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  kes::SaveCacheFileInBackground(root.msDir + "/busy.cache", [released](FILE*) {
    released.wait();
    return true;
  });

  FinishSettings(&root.mInit);
  // What a kill right now would leave for the next start.
  kes::cConfigFile onDisk(kestest::W(root.msUser));
  const bool bLoaded = onDisk.Load();
  release.set_value();
  kes::WaitForBackgroundSaves();
  CHECK(bLoaded);
  CHECK(onDisk.GetBool("Game", "LastInitOK", false));
  CHECK(onDisk.GetInt("Screen", "Width", 0) == 640);
}

TEST_CASE("settings the program wrote read without a word; a value no writer writes keeps its default, named") {
  cSettingsRoot root("strict_values");
  cInit& init = root.mInit;
  const int lOldQuality = kes::iMaterial::mQuality;
  kestest::cLogCapture log("strict_values");
  // The shipped defaults, and what an exit writes.
  init.mpConfig = new kes::cConfigFile(kestest::W(kestest::SourcePath("data/config/default_settings.cfg")));
  REQUIRE(init.mpConfig->Load());
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  WriteRootSettings(&init);
  REQUIRE(kestest::WriteFile(root.msUser, init.mpConfig->SaveToText()));
  delete init.mpConfig;
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msUser));
  REQUIRE(init.mpConfig->Load());
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  CHECK(log.Text().empty());

  REQUIRE(kestest::WriteFile(root.msUser,
                             "<Screen Width=\"0x400\" Height=\"768\" FullScreen=\"1\" />"
                             "<Debug LogResources=\"maybe\" /><Physics UpdatesPerSec=\"inf\" />"
                             "<Game Difficulty=\" 2\" ShowMenu=\"no\" />"));
  REQUIRE(init.mpConfig->Load());
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  kes::iMaterial::mQuality = lOldQuality;
  CHECK(init.mlScreenWidth == 800);
  CHECK(init.mlScreenHeight == 768);
  CHECK(init.mbFullScreen);
  CHECK_FALSE(init.mbLogResources);
  CHECK(init.mfPhysicsUpdatesPerSec == 60.0f);
  CHECK(init.mDifficulty == eGameDifficulty_Normal);
  CHECK(init.mbShowMenu);
  for (const std::string& sLine :
       {"Setting Screen/Width in '" + root.msUser + "': '0x400' is not a decimal integer; the default 800 is used",
        "Setting Screen/FullScreen in '" + root.msUser + "': '1' is neither true nor false; the default true is used",
        "Setting Debug/LogResources in '" + root.msUser + "': 'maybe' is neither true nor false; the default false",
        "Setting Physics/UpdatesPerSec in '" + root.msUser + "': 'inf' is not a decimal number; the default 60.0",
        "Setting Game/Difficulty in '" + root.msUser + "': ' 2' is not a decimal integer; the default 1 is used",
        "Setting Game/ShowMenu in '" + root.msUser + "': 'no' is neither true nor false; the default true is used"}) {
    CAPTURE(sLine);
    CHECK(log.Count(sLine) == 1);
  }
}

TEST_CASE("an empty settings file gives the coded defaults and the setup variables the engine starts with") {
  cSettingsRoot root("defaults");
  cInit& init = root.mInit;
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
  const int lOldQuality = kes::iMaterial::mQuality;
  ReadStartSettings(&init);
  ReadForcedProfiles(&init);
  ReadScreenSettings(&init);

  CHECK(init.mlScreenWidth == 800);
  CHECK(init.mlScreenHeight == 600);
  CHECK(init.mbFullScreen);
  CHECK_FALSE(init.mbVsync);
  CHECK(init.mbSubtitles);
  CHECK(init.mbFlashItems);
  CHECK_FALSE(init.mbShowCrossHair);
  CHECK(init.mbAskTutorial);
  CHECK(init.msGlobalScriptFile == "global_script.ksc");
  CHECK(init.msLanguageFile == "english.lang");
  CHECK(init.msCurrentUser == "default");
  CHECK(init.mDifficulty == eGameDifficulty_Normal);
  CHECK(init.msStartMap == "level00_01_boat_cabin.dae");
  CHECK(init.msStartPos == "link01");
  CHECK(init.mlMaxSoundChannels == 32);
  CHECK(init.mlFSAA == 0);
  CHECK(init.mbPostEffects);
  CHECK(kes::iMaterial::mQuality == 3);
  CHECK(init.mPhysicsAccuracy == kes::ePhysicsAccuracy_High);
  CHECK(init.mfPhysicsUpdatesPerSec == 60.0f);
  CHECK(init.mlStreamUpdateFreq == 10);
  CHECK(init.mbUseSoundThreading);
  CHECK(init.msDeviceName == "NULL");
  CHECK_FALSE(init.msWebPageOnExit.empty());
  CHECK(kes::cCGProgram::msForceFP == "AUTO");
  CHECK(kes::cCGProgram::msForceVP == "AUTO");
  CHECK(init.mbShowPreMenu);
  CHECK(init.mbShowMenu);
  CHECK(init.mbShowIntro);

  init.mpConfig->SetBool("Sound", "ForceGeneric", true);
  init.mpConfig->SetString("Sound", "DeviceName", "Loopback");
  init.mpConfig->SetFloat("Physics", "UpdatesPerSec", 30);
  ReadStartSettings(&init);
  kes::cSetupVarContainer vars;
  FillSetupVars(&init, vars);
  CHECK(vars.GetInt("ScreenWidth", 0) == 800);
  CHECK(vars.GetInt("ScreenHeight", 0) == 600);
  CHECK(vars.GetInt("ScreenBpp", 0) == 32);
  CHECK(vars.GetBool("Fullscreen", false));
  CHECK(vars.GetInt("Multisampling", -1) == 0);
  CHECK(vars.GetInt("LogicUpdateRate", 0) == 60);
  CHECK(vars.GetBool("ForceGeneric", false));
  CHECK(vars.GetString("DeviceName") == "Loopback");
  CHECK(vars.GetBool("UseSoundThreading", false));
  CHECK(vars.GetInt("MaxSoundChannels", 0) == 32);
  CHECK(vars.GetString("WindowCaption") == "Gloamfen Loading...");
  kes::iMaterial::mQuality = lOldQuality;
}

TEST_CASE("settings out of their range are named and replaced by the default") {
  cSettingsRoot root("ranges");
  cInit& init = root.mInit;
  REQUIRE(
      kestest::WriteFile(root.msDefaults, "<Game Difficulty=\"7\" /><Physics Accuracy=\"-1\" UpdatesPerSec=\"0\" />"));
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
  REQUIRE(init.mpConfig->Load());
  kestest::cLogCapture log("ranges");
  const int lOldQuality = kes::iMaterial::mQuality;
  ReadStartSettings(&init);
  kes::iMaterial::mQuality = lOldQuality;
  CHECK(init.mDifficulty == eGameDifficulty_Normal);
  CHECK(init.mPhysicsAccuracy == kes::ePhysicsAccuracy_High);
  CHECK(init.mfPhysicsUpdatesPerSec == 60.0f);
  CHECK(log.Has("Game/Difficulty is 7"));
  CHECK(log.Has("Physics/Accuracy is -1"));
  CHECK(log.Has("Physics/UpdatesPerSec is 0"));
}

TEST_CASE("the exit writes the root's settings where start-up reads them, accuracy included") {
  cSettingsRoot root("root_block");
  cInit& init = root.mInit;
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
  const int lOldQuality = kes::iMaterial::mQuality;
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  init.mlScreenWidth = 1280;
  init.mDifficulty = eGameDifficulty_Hard;
  init.mPhysicsAccuracy = kes::ePhysicsAccuracy_Low;
  init.mfPhysicsUpdatesPerSec = 45;
  init.mbShowMenu = false;
  init.msStartMap = "map02_vault.dae";
  WriteRootSettings(&init);
  REQUIRE(init.mpConfig->Save());

  cInit next;
  next.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
  REQUIRE(next.mpConfig->Load());
  ReadStartSettings(&next);
  ReadScreenSettings(&next);
  kes::iMaterial::mQuality = lOldQuality;
  CHECK(next.mlScreenWidth == 1280);
  CHECK(next.mDifficulty == eGameDifficulty_Hard);
  CHECK(next.mPhysicsAccuracy == kes::ePhysicsAccuracy_Low);
  CHECK(next.mfPhysicsUpdatesPerSec == 45.0f);
  CHECK_FALSE(next.mbShowMenu);
  CHECK(next.msStartMap == "map02_vault.dae");
  CHECK(kestest::ReadFile(root.msDefaults).find("PhysicsAccuracy") == std::string::npos);
  delete next.mpConfig;
}

TEST_CASE("a screen size that makes no sense is named, replaced by the default and not written back") {
  const struct {
    const char* msScreen;
    int mlWidth, mlHeight;
    const char* msWarning;  // null: no warning
  } vCases[] = {
      {"<Screen Width=\"1024\" Height=\"0\" />", 800, 600, "is 1024 x 0, outside"},
      {"<Screen Width=\"100000\" Height=\"768\" />", 800, 600, "is 100000 x 768, outside"},
      {"<Screen Width=\"-1\" Height=\"600\" />", 800, 600, "is -1 x 600, outside"},
      {"<Screen Height=\"7\" />", 800, 600, "is 800 x 7, outside"},
      {"<Screen Width=\"-1\" Height=\"-1\" />", -1, -1, nullptr},  // the desktop's size
      {"<Screen Width=\"64\" Height=\"64\" />", 64, 64, nullptr},
      {"<Screen Width=\"1920\" Height=\"1080\" />", 1920, 1080, nullptr},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msScreen);
    cSettingsRoot root("screen_size");
    cInit& init = root.mInit;
    REQUIRE(kestest::WriteFile(root.msDefaults, c.msScreen));
    init.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
    REQUIRE(init.mpConfig->Load());
    kestest::cLogCapture log("screen_size");
    const int lOldQuality = kes::iMaterial::mQuality;
    ReadStartSettings(&init);
    kes::iMaterial::mQuality = lOldQuality;
    CHECK(init.mlScreenWidth == c.mlWidth);
    CHECK(init.mlScreenHeight == c.mlHeight);
    CHECK(log.Has("Setting Screen/Width and Height is") == (c.msWarning != nullptr));
    if (c.msWarning) CHECK(log.Has(c.msWarning));
    WriteRootSettings(&init);
    CHECK(init.mpConfig->GetInt("Screen", "Width", 0) == c.mlWidth);
    CHECK(init.mpConfig->GetInt("Screen", "Height", 0) == c.mlHeight);
  }
}

TEST_CASE("a read-only user folder's settings are read, and nothing is written") {
  // Permission bits do not stop the superuser, so a child process drops to another user.
  char vTemplate[] = "/tmp/kes_readonly_settings_XXXXXX";
  REQUIRE(mkdtemp(vTemplate) != nullptr);
  const std::string sConfig = vTemplate;
  const std::string sUser = sConfig + "/Brassmoth/Gloamfen/Cindervale";
  REQUIRE(chmod(sConfig.c_str(), 0755) == 0);
  REQUIRE(kes::CreateFolderWithParents(sUser));
  const std::string sText = "<Screen Width=\"1024\" Height=\"768\" /><Game Difficulty=\"2\" LastInitOK=\"true\" />";
  REQUIRE(kestest::WriteFile(sUser + "/settings.cfg", sText));
  const bool bRoot = geteuid() == 0;
  for (const std::string sLevel : {"/Brassmoth", "/Brassmoth/Gloamfen", "/Brassmoth/Gloamfen/Cindervale"}) {
    if (bRoot) REQUIRE(chown((sConfig + sLevel).c_str(), 65534, 65534) == 0);
    REQUIRE(chmod((sConfig + sLevel).c_str(), 0500) == 0);
  }
  if (bRoot) REQUIRE(chown((sUser + "/settings.cfg").c_str(), 65534, 65534) == 0);
  REQUIRE(chmod((sUser + "/settings.cfg").c_str(), 0400) == 0);

  // The child answers with one bit per failed check.
  const pid_t lPid = fork();
  REQUIRE(lPid >= 0);
  if (lPid == 0) {
    if (bRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    setenv("XDG_CONFIG_HOME", sConfig.c_str(), 1);
    int lFailed = 0;
    gsUserSettingsPath = kes::PrepareUserFolder(kGameUserFolder);
    if (gsUserSettingsPath.empty()) _exit(1);
    gsUserSettingsPath += L"settings.cfg";
    if (kes::IsFileWritingEnabled()) lFailed |= 2;
    cInit init;
    OpenSettings(&init);
    if (!gbUsingUserSettings) lFailed |= 4;
    ReadStartSettings(&init);
    if (init.mlScreenWidth != 1024 || init.mDifficulty != eGameDifficulty_Hard) lFailed |= 8;
    FinishSettings(&init);
    init.mlScreenWidth = 640;
    WriteRootSettings(&init);
    init.mpConfig->Save();
    delete init.mpConfig;
    delete init.mpGameConfig;
    _exit(lFailed);
  }
  int lStatus = 0;
  REQUIRE(waitpid(lPid, &lStatus, 0) == lPid);
  REQUIRE(WIFEXITED(lStatus));
  CHECK(WEXITSTATUS(lStatus) == 0);
  CHECK(kestest::ReadFile(sUser + "/settings.cfg") == sText);
  kes::tWStringList lstFiles;
  kes::Platform::FindFileInDir(lstFiles, kestest::W(sUser + "/"), L"*");
  CHECK(lstFiles.size() == 1);
  for (const std::string sLevel : {"/Brassmoth", "/Brassmoth/Gloamfen", "/Brassmoth/Gloamfen/Cindervale"})
    chmod((sConfig + sLevel).c_str(), 0700);
  std::error_code error;
  std::filesystem::remove_all(sConfig, error);
}
