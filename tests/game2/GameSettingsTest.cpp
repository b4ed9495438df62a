// The settings the game root reads and writes, without an engine: which file start-up opens and
// the crash guard, the shipped values (one table for the reads, the reset and the shipped file),
// the engine's setup variables, values out of range (and the user's file kept before they are
// written over), and the keys the exit writes; and the whole game's exit writing every shipped
// setting over a refused one.
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <string>

#include "GameSettings.h"
#include "Init.h"
#include "MenuRig.h"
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
  // The destructor deletes this root's mpConfig and mpGameConfig, so a test may only hand it
  // configs made with new, never the address of a local one.
  cInit mInit;
  std::string msDir;
  std::string msUser, msDefaults;
  // Points the two global settings paths into a fresh folder, so a test has to build its root
  // before it calls OpenSettings. The files themselves are not created here: a test that wants a
  // user file or a defaults file writes it to msUser or msDefaults first.
  explicit cSettingsRoot(const std::string& asTag) : msDir(kestest::MakeTempDir(asTag)) {
    msUser = msDir + "/settings.cfg";
    msDefaults = msDir + "/default_settings.cfg";
    gsUserSettingsPath = kestest::W(msUser);
    gsDefaultSettingsPath = kestest::W(msDefaults);
  }
  // The defaults path is a global that outlives the root, so it is put back here; otherwise later
  // code would still look for the defaults in this test's folder.
  ~cSettingsRoot() {
    delete mInit.mpConfig;
    delete mInit.mpGameConfig;
    gsDefaultSettingsPath = L"config/default_settings.cfg";
  }
};

// What the game takes from a settings object for each shipped setting ("Level/Key"), in the
// settings file's own text: the start-up's reads as the exit writes them back, the engine's
// settings, and the reads that the button handler, the player, its noise filter and the
// first screen make for themselves.
std::map<std::string, std::string> Taken(kes::cConfigFile* apConfig) {
  // A bare root that borrows apConfig for the length of the call. It is not a cSettingsRoot, whose
  // destructor would delete a config the caller still owns.
  cInit init;
  init.mpConfig = apConfig;
  // ReadStartSettings stores the shader quality in this static member, not in the root, so the old
  // value is saved here and put back once the new one has been noted. Without that, one test's
  // quality would leak into the next.
  const int lOldQuality = kes::iMaterial::mQuality;
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  ReadForcedProfiles(&init);
  // The setup variables are a second way for settings to reach the engine. ForceGeneric is taken
  // from them below, and DeviceName is compared with the root's own copy.
  kes::cSetupVarContainer vars;
  FillSetupVars(&init, vars);
  const cEngineSettings engine = ReadEngineSettings(apConfig);
  // Collects the results in memory and is neither loaded nor saved here. WriteRootSettings writes
  // to init.mpConfig, so the pointer is switched to this object after the last read through init;
  // switching earlier would make the reads look at an empty config and also lose apConfig's
  // values.
  kes::cConfigFile taken(L"taken.cfg");
  init.mpConfig = &taken;
  WriteRootSettings(&init);
  // The object it points to is a local declared after init and so is destroyed before it; clearing
  // the pointer keeps init from holding a dead address.
  init.mpConfig = nullptr;
  taken.SetInt("Graphics", "ShaderQuality", kes::iMaterial::mQuality);
  kes::iMaterial::mQuality = lOldQuality;
  // Values go in through the setter of their type so that they get the text form the writer gives
  // them: a float 1 becomes "1.0", which is what the later comparison by text expects. A value
  // stored with the wrong setter would fail there even if the number were right.
  taken.SetFloat("Sound", "Volume", ReadSoundVolume(apConfig));
  taken.SetString("Sound", "DeviceName", init.msDeviceName);
  CHECK(vars.GetString("DeviceName") == init.msDeviceName);
  taken.SetBool("Sound", "UseSoundHardware", init.mbUseSoundHardware);
  taken.SetBool("Sound", "UseEnvironmentalAudio", init.mbUseEnvironmentalAudio);
  taken.SetInt("Sound", "MaxSoundChannels", init.mlMaxSoundChannels);
  taken.SetInt("Sound", "StreamUpdateFreq", init.mlStreamUpdateFreq);
  taken.SetBool("Sound", "UseThreading", init.mbUseSoundThreading);
  taken.SetInt("Sound", "MaxMonoChannelsHint", init.mlMaxMonoChannelsHint);
  taken.SetInt("Sound", "MaxStereoChannelsHint", init.mlMaxStereoChannelsHint);
  taken.SetBool("Sound", "LowLevelSoundLogging", init.mbLowLevelSoundLogging);
  taken.SetBool("Sound", "ForceGeneric", vars.GetBool("ForceGeneric", false));
  taken.SetInt("Graphics", "FSAA", init.mlFSAA);
  taken.SetBool("Graphics", "PostEffects", init.mbPostEffects);
  taken.SetInt("Graphics", "TextureSizeLevel", engine.mlTextureSizeLevel);
  taken.SetInt("Graphics", "TextureFilter", engine.mlTextureFilter);
  taken.SetFloat("Graphics", "TextureAnisotropy", engine.mfTextureAnisotropy);
  taken.SetFloat("Graphics", "Gamma", engine.mfGamma);
  taken.SetInt("Graphics", "Shadows", engine.mlShadows);
  taken.SetBool("Graphics", "Bloom", engine.mbBloom);
  taken.SetBool("Graphics", "MotionBlur", engine.mbMotionBlur);
  taken.SetFloat("Graphics", "MotionBlurAmount", engine.mfMotionBlurAmount);
  taken.SetBool("Graphics", "Refractions", engine.mbRefractions);
  taken.SetBool("Graphics", "DepthOfField", engine.mbDepthOfField);
  taken.SetBool("Graphics", "LimitFPS", engine.mbLimitFPS);
  taken.SetString("Graphics", "ForceFP", kes::cCGProgram::msForceFP);
  taken.SetString("Graphics", "ForceVP", kes::cCGProgram::msForceVP);
  taken.SetFloat("Controls", "MouseSensitivity", ReadMouseSensitivity(apConfig));
  taken.SetBool("Debug", "DebugInteraction", init.mbDebugInteraction);
  for (const auto& read : {std::make_pair("Graphics", "NoiseFilter"), std::make_pair("Controls", "ToggleCrouch"),
                           std::make_pair("Controls", "InvertMouseY"), std::make_pair("Debug", "ShowHealth"),
                           std::make_pair("Debug", "ShowSoundsPlaying"), std::make_pair("Debug", "StartShooter")})
    taken.SetBool(read.first, read.second, SettingBool(apConfig, read.first, read.second));

  // Gets one entry for each row of the shipped table. A setting that nothing above stored shows up
  // as "(not read)", so a new table row without a matching line in this function fails the
  // comparison under its own key.
  std::map<std::string, std::string> mapTaken;
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    const char* sText = taken.GetCharArray(setting.msLevel, setting.msName);
    mapTaken[std::string(setting.msLevel) + "/" + setting.msName] = sText ? sText : "(not read)";
  }
  return mapTaken;
}

// Compares text, not numbers, so "1" and "1.0" count as different. The lookup with at() throws on
// a missing key, so the map has to come from Taken, which fills in every row of the same table.
void CheckTakenAsShipped(const std::map<std::string, std::string>& amapTaken) {
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    const std::string sKey = std::string(setting.msLevel) + "/" + setting.msName;
    CAPTURE(sKey);
    CHECK(amapTaken.at(sKey) == setting.msText);
  }
}

}  // namespace

// The width tells which source was used: 640 comes from the user file, 1024 from the defaults
// file, and 800 is the coded default. Each case runs a whole start, OpenSettings and then
// FinishSettings, in a folder of its own and looks at the disk after each step.
TEST_CASE("start-up opens the user file, else the defaults, and a start that never finished resets everything") {
  struct cCase {
    const char* msName;
    const char* msUser;  // null: no user file
    bool mbUsingUser;
    int mlWidth;  // what the settings then say
    const char* msKeptAs;  // where the user's file is kept; null: not moved
    bool mbEarlierCopy;  // a copy kept by an earlier start is there already
  };
  // The names matter to the code below: a case counts as a crashed start when its name contains
  // "crashed", and that choice decides the copy's file name, the message box and the expected
  // contents of the copy.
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
    // With a first copy already in place the new one has to take the next free name,
    // "settings.cfg.before_reset2" for instance, and the text "earlier" must survive.
    if (aCase.mbEarlierCopy) REQUIRE(kestest::WriteFile(sEarlierCopy, "earlier"));
    kestest::cLogCapture log("open_settings");

    OpenSettings(&root.mInit);
    CHECK(gbUsingUserSettings == aCase.mbUsingUser);
    CHECK(root.mInit.mpConfig->GetInt("Screen", "Width", 800) == aCase.mlWidth);
    CHECK(root.mInit.mpGameConfig != nullptr);
    const std::string sKept = aCase.msKeptAs ? root.msDir + "/" + aCase.msKeptAs : std::string();
    // Comparing with bCrashed checks both directions: the message has to appear after a crash and
    // must be absent in the other cases, the damaged files included.
    CHECK(log.Has("Message box 'Info': Game did not end properly last run, resetting configuration\nYour settings "
                  "are kept in '" +
                  sKept + "'.") == bCrashed);
    if (aCase.msKeptAs) {
      CHECK(log.Has("WARNING: Settings file '" + root.msUser + "' " +
                    (bCrashed ? "is from a start-up that did not finish" : "does not load") + "; it is kept as '" +
                    sKept + "'"));
      // The file is moved, not copied, so no user file is left for the following start to stumble
      // over.
      CHECK_FALSE(kestest::FileExists(root.msUser));
      if (bCrashed) {
        // The user's values, marked as from a finished start: put back, they are used again.
        kes::cConfigFile kept(kestest::W(sKept));
        REQUIRE(kept.Load());
        CHECK(kept.GetInt("Screen", "Width", 0) == 640);
        CHECK(kept.GetBool("Game", "LastInitOK", false));
      } else {
        // A damaged file cannot be parsed and marked as finished like the crashed one, so its copy
        // has to match the original byte for byte.
        CHECK(kestest::ReadFile(sKept) == aCase.msUser);
      }
    }
    if (aCase.mbEarlierCopy) CHECK(kestest::ReadFile(sEarlierCopy) == "earlier");
    // The user file says "not finished" from here (written while the start goes on) until the
    // end of a successful start.
    kes::WaitForBackgroundSaves();
    // A separate object that reads the disk, so the checks see what was really written and not
    // what mpConfig holds in memory.
    kes::cConfigFile user(kestest::W(root.msUser));
    // Loading succeeds only where a user file was given and left in place. In the other cases
    // OpenSettings must not have created one yet.
    CHECK(user.Load() == (aCase.msUser != nullptr && aCase.msKeptAs == nullptr));
    // The fallback is true, so a guard key that was never written fails this check as surely as
    // one that says true.
    if (aCase.mbUsingUser) CHECK_FALSE(user.GetBool("Game", "LastInitOK", true));
    CHECK(kestest::ReadFile(root.msDefaults) == "<Screen Width=\"1024\" />");

    // After this call every case uses the user file, even those that started from the defaults or
    // were reset; the config then belongs to the user path.
    FinishSettings(&root.mInit);
    CHECK(gbUsingUserSettings);
    if (aCase.mbUsingUser) {
      kes::WaitForBackgroundSaves();
      REQUIRE(user.Load());
      CHECK(user.GetBool("Game", "LastInitOK", false));
    } else {
      // A fresh, empty object at the user path: only what the exit writes goes in.
      CHECK(root.mInit.mpConfig->SaveToText().empty());
      // Stands in for the exit's writes. Because the object was empty, the saved file holds this
      // width and none of the 1024 or 800 the start was using.
      root.mInit.mpConfig->SetInt("Screen", "Width", 320);
      REQUIRE(root.mInit.mpConfig->Save());
      REQUIRE(user.Load());
      CHECK(user.GetInt("Screen", "Width", 0) == 320);
      // The fallback is true and the next check shows that the key is absent, so the file counts
      // as coming from a finished start, like the case without the guard key above.
      CHECK(user.GetBool("Game", "LastInitOK", true));
      CHECK(kestest::ReadFile(root.msUser).find("LastInitOK") == std::string::npos);
    }
    // Checked again because a save to the user path has happened since; the damaged original must
    // not be touched by it.
    if (aCase.msKeptAs && !bCrashed) CHECK(kestest::ReadFile(sKept) == aCase.msUser);
  }
}

// Blocks the background writer with a job that waits for the test, then calls FinishSettings. A
// call that only queued its write would leave LastInitOK false on disk, and a call that waited for
// the whole queue would hang here, since the job is released only afterwards.
TEST_CASE("the end of a start-up is on disk when it returns, whatever the background writer is busy with") {
  cSettingsRoot root("finish_on_disk");
  REQUIRE(kestest::WriteFile(root.msUser, "<Screen Width=\"640\" /><Game LastInitOK=\"true\" />"));
  OpenSettings(&root.mInit);
  REQUIRE(gbUsingUserSettings);
  // Lets the "not finished" mark written by OpenSettings reach the disk first, so the blocking job
  // is the only background work when FinishSettings runs.
  kes::WaitForBackgroundSaves();
  // The background writer held by other files (a first start's texture caches) until let go.
  std::promise<void> release;
  // A shared_future can be copied, so the job holds its own copy and stays copyable itself; a
  // plain future could only be moved.
  std::shared_future<void> released = release.get_future().share();
  kes::SaveCacheFileInBackground(root.msDir + "/busy.cache", [released](FILE*) {
    released.wait();
    return true;
  });

  FinishSettings(&root.mInit);
  // What a kill right now would leave for the next start.
  kes::cConfigFile onDisk(kestest::W(root.msUser));
  // The result is kept and checked further down, so the writer is released and has drained before
  // a check can report a failure.
  const bool bLoaded = onDisk.Load();
  release.set_value();
  kes::WaitForBackgroundSaves();
  CHECK(bLoaded);
  CHECK(onDisk.GetBool("Game", "LastInitOK", false));
  CHECK(onDisk.GetInt("Screen", "Width", 0) == 640);
}

// Runs the readers three times with one log: on the shipped file, on the text an exit would write
// from it, and on a file of malformed values. The first two must be silent, which is checked
// before the third begins.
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
  // Saves the text after WriteRootSettings has put the root's values back, so the next reads test
  // whether the writer's own number and switch formats are accepted by the readers.
  REQUIRE(kestest::WriteFile(root.msUser, init.mpConfig->SaveToText()));
  // The root deletes only the config it holds at the end, so the first one has to go before the
  // pointer is replaced.
  delete init.mpConfig;
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msUser));
  REQUIRE(init.mpConfig->Load());
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  CHECK(log.Text().empty());

  // The values look usable but are written in forms no writer produces: hexadecimal, 1 for true, a
  // leading space, inf. Height is the one good value among them and has to be kept at 768 although
  // the width beside it falls back to 800.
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
  CHECK_FALSE(init.mbFullScreen);
  CHECK_FALSE(init.mbLogResources);
  CHECK(init.mfPhysicsUpdatesPerSec == 60.0f);
  // The text is ' 2' with a space, so it is refused and the default 1, normal, applies; a lenient
  // parser would have returned 2 here.
  CHECK(init.mDifficulty == eGameDifficulty_Normal);
  CHECK(init.mbShowMenu);
  for (const std::string& sLine :
       {"Setting Screen/Width in '" + root.msUser + "': '0x400' is not a decimal integer; the default 800 is used",
        "Setting Screen/FullScreen in '" + root.msUser + "': '1' is neither true nor false; the default false is used",
        "Setting Debug/LogResources in '" + root.msUser + "': 'maybe' is neither true nor false; the default false",
        "Setting Physics/UpdatesPerSec in '" + root.msUser + "': 'inf' is not a decimal number; the default 60.0",
        "Setting Game/Difficulty in '" + root.msUser + "': ' 2' is not a decimal integer; the default 1 is used",
        "Setting Game/ShowMenu in '" + root.msUser + "': 'no' is neither true nor false; the default true is used"}) {
    CAPTURE(sLine);
    CHECK(log.Count(sLine) == 1);
  }
}

// Three configs go through Taken and must give identical text: one with no keys, the shipped file,
// and one filled by SetShippedSettings. This ties the readers' fallbacks, the file and the reset
// to the same table, so a default changed in one place only shows up here.
TEST_CASE("every setting reads as shipped when the settings hold none: empty, the shipped file and a reset alike") {
  cSettingsRoot root("defaults");
  kestest::cLogCapture log("defaults");
  kes::cConfigFile empty(kestest::W(root.msDefaults));
  kes::cConfigFile shipped(kestest::W(kestest::SourcePath("data/config/default_settings.cfg")));
  REQUIRE(shipped.Load());
  // Shares its path with the empty object. That does no harm, because this test neither loads nor
  // saves either of them and both get their contents in memory.
  kes::cConfigFile reset(kestest::W(root.msDefaults));
  SetShippedSettings(&reset);
  for (kes::cConfigFile* pConfig : {&empty, &shipped, &reset}) {
    CAPTURE(pConfig == &empty ? "empty" : pConfig == &shipped ? "shipped file" : "reset");
    CheckTakenAsShipped(Taken(pConfig));
  }
  // Nothing refused, and no read of a setting the table lacks.
  CHECK(log.Text().empty());

  cInit& init = root.mInit;
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
  // These three values differ from the shipped ones, so the checks below can tell values that were
  // passed on from the container's fallbacks. The screen size is left out and has to arrive as the
  // default 800 x 600.
  init.mpConfig->SetBool("Sound", "ForceGeneric", true);
  init.mpConfig->SetString("Sound", "DeviceName", "Loopback");
  init.mpConfig->SetFloat("Physics", "UpdatesPerSec", 30);
  const int lOldQuality = kes::iMaterial::mQuality;
  ReadStartSettings(&init);
  kes::iMaterial::mQuality = lOldQuality;
  kes::cSetupVarContainer vars;
  FillSetupVars(&init, vars);
  CHECK(vars.GetInt("ScreenWidth", 0) == 800);
  CHECK(vars.GetInt("ScreenHeight", 0) == 600);
  CHECK(vars.GetInt("ScreenBpp", 0) == 32);
  CHECK_FALSE(vars.GetBool("Fullscreen", true));
  CHECK(vars.GetInt("Multisampling", -1) == 0);
  // Stays at 60 although the physics rate was set to 30 above: the logic rate does not follow the
  // physics setting.
  CHECK(vars.GetInt("LogicUpdateRate", 0) == 60);
  CHECK(vars.GetBool("ForceGeneric", false));
  CHECK(vars.GetString("DeviceName") == "Loopback");
  CHECK(vars.GetBool("UseSoundThreading", false));
  CHECK(vars.GetInt("MaxSoundChannels", 0) == 32);
  CHECK(vars.GetString("WindowCaption") == "Gloamfen Loading...");
}

TEST_CASE("the shipped settings file holds the table's settings, key by key, both ways") {
  TiXmlDocument doc;
  // Parsed with TinyXML directly and not through cConfigFile, so that repeated and unexpected keys
  // stay visible. The levels are sibling elements at the top of the document, which is why the
  // loop walks the document's own children.
  REQUIRE(doc.LoadFile(kestest::SourcePath("data/config/default_settings.cfg")));
  std::map<std::string, std::string> mapFile;
  for (TiXmlElement* pLevel = doc.FirstChildElement(); pLevel; pLevel = pLevel->NextSiblingElement()) {
    for (TiXmlAttribute* pKey = pLevel->FirstAttribute(); pKey; pKey = pKey->Next()) {
      const std::string sKey = pLevel->ValueStr() + "/" + pKey->Name();
      // A level element written twice with the same key would otherwise pass unnoticed, the later
      // value replacing the earlier one in the map.
      CHECK_MESSAGE(mapFile.count(sKey) == 0, sKey << " is in the file twice");
      mapFile[sKey] = pKey->ValueStr();
    }
  }
  std::map<std::string, std::string> mapTable;
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    const std::string sKey = std::string(setting.msLevel) + "/" + setting.msName;
    CHECK_MESSAGE(mapTable.count(sKey) == 0, sKey << " is in the table twice");
    mapTable[sKey] = setting.msText;
  }
  for (const auto& entry : mapTable) {
    CAPTURE(entry.first);
    // Has to stop the test before the next line, because operator[] would insert an empty entry
    // for a missing key.
    REQUIRE(mapFile.count(entry.first) == 1);
    CHECK(mapFile[entry.first] == entry.second);
  }
  // The opposite direction: a key that is in the file but not in the table is found only by this
  // loop, since the one above starts from the table.
  for (const auto& entry : mapFile)
    CHECK_MESSAGE(mapTable.count(entry.first) == 1, entry.first << " is not in the table");

  // A setting the table lacks is a fault of the reader's, named.
  kestest::cLogCapture log("shipped_unknown");
  CHECK(ShippedSettingText("Game", "FirstStart") == nullptr);
  // The key differs from the real FullScreen only in the case of one letter, so this also shows
  // that names are matched exactly. An unknown switch reads as false and logs an error, while the
  // text lookup above returns null.
  CHECK_FALSE(ShippedBool("Screen", "Fullscreen"));
  CHECK(log.Count("ERROR: Setting Screen/Fullscreen has no shipped value") == 1);
}

// Each case changes or drops one attribute of the shipped file, then requires everything Taken
// collects to equal the table. That covers the faulty key, which must fall back to its shipped
// value, and all the others, which must not be disturbed.
TEST_CASE("a refused or missing value takes the shipped one, and the exit writes that back") {
  const struct {
    const char* msLevel;
    const char* msKey;
    const char* msText;  // null: the key is left out
  } vCases[] = {
      {"Screen", "FullScreen", "no"},
      {"Graphics", "Shadows", "9"},
      {"Graphics", "TextureFilter", "9"},
      {"Graphics", "PostEffects", "off"},
      {"Graphics", "Refractions", "no"},
      {"Game", "ShowCrossHair", "on"},
      {"Graphics", "NoiseFilter", "1"},
      {"Graphics", "DepthOfField", "yes"},
      {"Controls", "MouseSensitivity", "0"},
      {"Physics", "Accuracy", "3"},
      {"Map", "File", nullptr},
      {"Map", "StartPos", nullptr},
      {"Screen", "FullScreen", nullptr},
      {"Sound", "DeviceName", nullptr},
      {"Graphics", "Bloom", nullptr},
      {"Demo", "WebPageOnExit", nullptr},
  };
  const std::string sShipped = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  for (const auto& c : vCases) {
    CAPTURE(c.msKey);
    CAPTURE(c.msText ? c.msText : "(missing)");
    cSettingsRoot root("refused_shipped");
    // The shipped file with the one value changed or left out.
    std::string sUser = sShipped;
    // The leading space and the trailing equals sign keep a key from matching the end of a longer
    // name. The search ignores the level and takes the first hit in the file, so a key added to
    // the table above has to occur first under its own level.
    const std::string sAttribute = std::string(" ") + c.msKey + "=\"";
    const size_t lAt = sUser.find(sAttribute);
    REQUIRE(lAt != std::string::npos);
    // One past the closing quote of the value. For Shadows="2" the attribute text with its space
    // and opening quote is 10 characters, the closing quote sits at lAt + 11, and the 12
    // characters from lAt are replaced. A null text removes all of them, leading space included.
    const size_t lEnd = sUser.find('"', lAt + sAttribute.size()) + 1;
    sUser.replace(lAt, lEnd - lAt, c.msText ? sAttribute + c.msText + "\"" : "");
    REQUIRE(kestest::WriteFile(root.msUser, sUser));
    kes::cConfigFile config(kestest::W(root.msUser));
    REQUIRE(config.Load());
    kestest::cLogCapture log("refused_shipped");
    CheckTakenAsShipped(Taken(&config));
    if (c.msText) {
      CHECK(log.Count(std::string("Setting ") + c.msLevel + "/" + c.msKey + " in '" + root.msUser + "': '" + c.msText +
                      "' is ") == 1);
      CHECK(log.Count(std::string("; the default ") + ShippedSettingText(c.msLevel, c.msKey) + " is used") == 1);
    }
    // A refused value gives exactly one warning, even though several readers ran on the file; a
    // missing key takes the default silently.
    CHECK(log.Count("WARNING") == (c.msText ? 1 : 0));
  }
}

// The table pairs the limits of a range with values just outside them: 4096 sound channels are
// taken, 4097 gives the default 32. Each row is written as a file with that one setting, so any
// warning in the log belongs to it.
TEST_CASE("every number the game reads is taken within its range and refused outside it, by name") {
  const struct {
    const char* msLevel;
    const char* msKey;
    const char* msText;
    double mfValue;     // what the game then uses
    const char* msWhy;  // null: taken
  } vCases[] = {
      {"Game", "Difficulty", "0", 0, nullptr},
      {"Game", "Difficulty", "2", 2, nullptr},
      {"Game", "Difficulty", "7", 1, "outside 0 to 2"},
      {"Game", "Difficulty", "-1", 1, "outside 0 to 2"},
      {"Sound", "MaxSoundChannels", "1", 1, nullptr},
      {"Sound", "MaxSoundChannels", "4096", 4096, nullptr},
      {"Sound", "MaxSoundChannels", "0", 32, "outside 1 to 4096"},
      {"Sound", "MaxSoundChannels", "-0", 32, "outside 1 to 4096"},
      {"Sound", "MaxSoundChannels", "-5", 32, "outside 1 to 4096"},
      {"Sound", "MaxSoundChannels", "4097", 32, "outside 1 to 4096"},
      {"Sound", "MaxSoundChannels", "1e30", 32, "not a decimal integer"},
      {"Graphics", "FSAA", "0", 0, nullptr},
      {"Graphics", "FSAA", "16", 16, nullptr},
      {"Graphics", "FSAA", "-1", 0, "outside 0 to 16"},
      {"Graphics", "FSAA", "17", 0, "outside 0 to 16"},
      {"Graphics", "ShaderQuality", "0", 0, nullptr},
      {"Graphics", "ShaderQuality", "3", 3, nullptr},
      {"Graphics", "ShaderQuality", "4", 3, "outside 0 to 3"},
      {"Graphics", "ShaderQuality", "-1", 3, "outside 0 to 3"},
      {"Physics", "Accuracy", "0", 0, nullptr},
      {"Physics", "Accuracy", "-1", 2, "outside 0 to 2"},
      {"Physics", "Accuracy", "3", 2, "outside 0 to 2"},
      {"Physics", "UpdatesPerSec", "1", 1, nullptr},
      {"Physics", "UpdatesPerSec", "1000", 1000, nullptr},
      {"Physics", "UpdatesPerSec", "0", 60, "outside 1.0 to 1000.0"},
      {"Physics", "UpdatesPerSec", "0.99", 60, "outside 1.0 to 1000.0"},
      {"Physics", "UpdatesPerSec", "-60", 60, "outside 1.0 to 1000.0"},
      {"Physics", "UpdatesPerSec", "1e30", 60, "outside 1.0 to 1000.0"},
      {"Physics", "UpdatesPerSec", "nan", 60, "not a decimal number"},
      {"Physics", "UpdatesPerSec", "inf", 60, "not a decimal number"},
      {"Sound", "StreamUpdateFreq", "1", 1, nullptr},
      {"Sound", "StreamUpdateFreq", "100", 100, nullptr},
      {"Sound", "StreamUpdateFreq", "0", 10, "outside 1 to 100"},
      {"Sound", "StreamUpdateFreq", "101", 10, "outside 1 to 100"},
      {"Sound", "MaxMonoChannelsHint", "4096", 4096, nullptr},
      {"Sound", "MaxMonoChannelsHint", "-1", 0, "outside 0 to 4096"},
      {"Sound", "MaxStereoChannelsHint", "0", 0, nullptr},
      {"Sound", "MaxStereoChannelsHint", "4097", 0, "outside 0 to 4096"},
      {"Sound", "Volume", "0", 0, nullptr},
      {"Sound", "Volume", "-0", 0, nullptr},
      {"Sound", "Volume", "1", 1, nullptr},
      {"Sound", "Volume", "-3", 1, "outside 0.0 to 1.0"},
      {"Sound", "Volume", "1.01", 1, "outside 0.0 to 1.0"},
      {"Graphics", "MotionBlurAmount", "0", 0, nullptr},
      {"Graphics", "MotionBlurAmount", "1", 1, nullptr},
      {"Graphics", "MotionBlurAmount", "-0.1", 0.3, "outside 0.0 to 1.0"},
      {"Graphics", "MotionBlurAmount", "1e30", 0.3, "outside 0.0 to 1.0"},
      {"Graphics", "TextureSizeLevel", "2", 2, nullptr},
      {"Graphics", "TextureSizeLevel", "3", 0, "outside 0 to 2"},
      {"Graphics", "TextureSizeLevel", "-1", 0, "outside 0 to 2"},
      {"Graphics", "TextureFilter", "1", 1, nullptr},
      {"Graphics", "TextureFilter", "2", 1, "outside 0 to 1"},
      {"Graphics", "TextureAnisotropy", "1", 1, nullptr},
      {"Graphics", "TextureAnisotropy", "16", 16, nullptr},
      {"Graphics", "TextureAnisotropy", "0", 1, "outside 1.0 to 16.0"},
      {"Graphics", "TextureAnisotropy", "-1", 1, "outside 1.0 to 16.0"},
      {"Graphics", "TextureAnisotropy", "1e30", 1, "outside 1.0 to 16.0"},
      {"Graphics", "Gamma", "0.1", 0.1, nullptr},
      {"Graphics", "Gamma", "3", 3, nullptr},
      {"Graphics", "Gamma", "0", 1, "outside 0.1 to 3.0"},
      {"Graphics", "Gamma", "-0", 1, "outside 0.1 to 3.0"},
      {"Graphics", "Gamma", "-7", 1, "outside 0.1 to 3.0"},
      {"Graphics", "Gamma", "1e30", 1, "outside 0.1 to 3.0"},
      {"Graphics", "Shadows", "2", 2, nullptr},
      {"Graphics", "Shadows", "3", 2, "outside 0 to 2"},
      {"Controls", "MouseSensitivity", "0.2", 0.2, nullptr},
      {"Controls", "MouseSensitivity", "5", 5, nullptr},
      {"Controls", "MouseSensitivity", "0", 1, "outside 0.2 to 5.0"},
      {"Controls", "MouseSensitivity", "-3", 1, "outside 0.2 to 5.0"},
  };
  const int lOldQuality = kes::iMaterial::mQuality;
  for (const auto& c : vCases) {
    CAPTURE(c.msKey);
    CAPTURE(c.msText);
    cSettingsRoot root("ranges");
    cInit& init = root.mInit;
    REQUIRE(kestest::WriteFile(root.msUser, std::string("<") + c.msLevel + " " + c.msKey + "=\"" + c.msText + "\" />"));
    init.mpConfig = new kes::cConfigFile(kestest::W(root.msUser));
    REQUIRE(init.mpConfig->Load());
    kestest::cLogCapture log("ranges");
    // Every reader of the user's numbers, as the start-up and the button handler run them.
    ReadStartSettings(&init);
    const cEngineSettings engine = ReadEngineSettings(init.mpConfig);
    // Keyed by the setting's name without its level, so two settings of the same name in different
    // levels could not both be listed. A new row in the table above needs an entry here as well,
    // or the REQUIRE below stops the test.
    const std::map<std::string, double> mapRead = {
        {"Difficulty", init.mDifficulty},
        {"MaxSoundChannels", init.mlMaxSoundChannels},
        {"FSAA", init.mlFSAA},
        {"ShaderQuality", kes::iMaterial::mQuality},
        {"Accuracy", init.mPhysicsAccuracy},
        {"UpdatesPerSec", init.mfPhysicsUpdatesPerSec},
        {"StreamUpdateFreq", init.mlStreamUpdateFreq},
        {"MaxMonoChannelsHint", init.mlMaxMonoChannelsHint},
        {"MaxStereoChannelsHint", init.mlMaxStereoChannelsHint},
        {"Volume", ReadSoundVolume(init.mpConfig)},
        {"MotionBlurAmount", engine.mfMotionBlurAmount},
        {"TextureSizeLevel", engine.mlTextureSizeLevel},
        {"TextureFilter", engine.mlTextureFilter},
        {"TextureAnisotropy", engine.mfTextureAnisotropy},
        {"Gamma", engine.mfGamma},
        {"Shadows", engine.mlShadows},
        {"MouseSensitivity", ReadMouseSensitivity(init.mpConfig)},
    };
    kes::iMaterial::mQuality = lOldQuality;
    REQUIRE(mapRead.count(c.msKey) == 1);
    // Approximate because the settings are floats compared as doubles: 0.3 stored as a float is
    // not exactly the 0.3 of the table.
    CHECK(mapRead.at(c.msKey) == doctest::Approx(c.mfValue));
    if (c.msWhy == nullptr) {
      CHECK(log.Text().empty());
    } else {
      // Stops after "the default " because the default's text differs from key to key; the value
      // itself is checked through mfValue above.
      CHECK(log.Count(std::string("Setting ") + c.msLevel + "/" + c.msKey + " in '" + root.msUser + "': '" + c.msText +
                      "' is " + c.msWhy + "; the default ") == 1);
      CHECK(log.Count("WARNING") == 1);
    }
    // The inverse of the rate is a step length, and a rate of 0 would make it infinite. With 0
    // refused, the step is 1/60.
    if (c.msKey == std::string("UpdatesPerSec")) CHECK(std::isfinite(1.0f / init.mfPhysicsUpdatesPerSec));
  }
}

// Follows a whole run on a file with two refused values. The start-up's saves must keep those
// texts and make no copy; the copy is due only at the first save after values in use have been set
// over them.
TEST_CASE("a value the reads refused is kept in a copy of the user's file before the exit writes over it") {
  cSettingsRoot root("keep_refused");
  const std::string sUser = "<Graphics Gamma=\"1,3\" />\n<Game AllowQuickSave=\"yes\" LastInitOK=\"true\" />\n";
  REQUIRE(kestest::WriteFile(root.msUser, sUser));
  // A copy of an earlier run is never written over.
  REQUIRE(kestest::WriteFile(root.msUser + ".before_refused", "earlier"));
  // The plain name is already taken by the earlier copy, so the new one gets the suffix 2.
  const std::string sKept = root.msUser + ".before_refused2";
  kestest::cLogCapture log("keep_refused");
  cInit& init = root.mInit;
  const int lOldQuality = kes::iMaterial::mQuality;
  OpenSettings(&init);
  REQUIRE(gbUsingUserSettings);
  ReadStartSettings(&init);
  kes::iMaterial::mQuality = lOldQuality;
  CHECK(ReadEngineSettings(init.mpConfig).mfGamma == 1.0f);
  CHECK_FALSE(init.mbAllowQuickSave);
  // The start-up's own saves leave the refused texts as they are.
  FinishSettings(&init);
  kes::WaitForBackgroundSaves();
  // By now the start has saved the file to update its guard key, but the refused texts went back
  // unchanged, so nothing has been lost and no copy is needed.
  CHECK_FALSE(kestest::FileExists(sKept));

  // The exit's values over the refused ones.
  init.mpConfig->SetFloat("Graphics", "Gamma", 1.0f);
  // Sets AllowQuickSave to the false in use, over the refused 'yes'. Together with the gamma set
  // above, both refused texts are now about to disappear from the file.
  WriteRootSettings(&init);
  REQUIRE(init.mpConfig->Save());
  // Equal to the original as a whole: the start-up's saves preserved the refused texts, and the
  // guard key is back at true after FinishSettings.
  CHECK(kestest::ReadFile(sKept) == sUser);
  CHECK(kestest::ReadFile(root.msUser + ".before_refused") == "earlier");
  CHECK(log.Has("Setting Graphics/Gamma in '" + root.msUser +
                "': '1,3' is not a decimal number; the default 1.0 is used, and the file is kept aside before the "
                "value is written over"));
  // Both refused settings are named in a single line, Game before Graphics although the file has
  // them the other way round.
  CHECK(log.Count("Settings file '" + root.msUser + "' is kept as '" + sKept +
                  "' before the values in use are written over the refused Game/AllowQuickSave 'yes', Graphics/Gamma "
                  "'1,3'") == 1);
  const std::string sAfter = kestest::ReadFile(root.msUser);
  CHECK(sAfter.find("AllowQuickSave=\"false\"") != std::string::npos);
  CHECK(sAfter.find("Gamma=\"1.0\"") != std::string::npos);
  // Once: later saves write without another copy.
  REQUIRE(init.mpConfig->Save());
  CHECK_FALSE(kestest::FileExists(root.msUser + ".before_refused3"));
}

// Writes changed values with one root and reads them with a second one, so a value can only arrive
// through the file. If writer and reader disagreed on a level or key name, the second root would
// get the default instead.
TEST_CASE("the exit writes the root's settings where start-up reads them, accuracy included") {
  cSettingsRoot root("root_block");
  cInit& init = root.mInit;
  init.mpConfig = new kes::cConfigFile(kestest::W(root.msDefaults));
  const int lOldQuality = kes::iMaterial::mQuality;
  ReadStartSettings(&init);
  ReadScreenSettings(&init);
  // Every value set from here on differs from its default, such as 1280 against 800 and 45 against
  // 60; otherwise a setting that was never written would still pass.
  init.mlScreenWidth = 1280;
  init.mDifficulty = eGameDifficulty_Hard;
  init.mPhysicsAccuracy = kes::ePhysicsAccuracy_Low;
  init.mfPhysicsUpdatesPerSec = 45;
  init.mbShowMenu = false;
  init.msStartMap = "map02_vault.dae";
  WriteRootSettings(&init);
  REQUIRE(init.mpConfig->Save());

  // A plain root without the helper's destructor, so its config is deleted by hand at the end.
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
  // The reader looks for the key Accuracy in the Physics level; a value saved under a
  // PhysicsAccuracy key would never be read back.
  CHECK(kestest::ReadFile(root.msDefaults).find("PhysicsAccuracy") == std::string::npos);
  delete next.mpConfig;
}

// Width and height are judged as a pair. One bad side replaces both, so 1024 x 0 becomes 800 x 600
// and not 1024 x 600. The value -1 is valid only when both sides have it, and the limits
// themselves are allowed, as 64 x 64 shows.
TEST_CASE("a screen size that makes no sense is named, replaced by the default and not written back") {
  const struct {
    const char* msScreen;
    int mlWidth, mlHeight;
    const char* msWarning;  // null: no warning
  } vCases[] = {
      {"<Screen Width=\"1024\" Height=\"0\" />", 800, 600, "Height in '%s': '0' is outside"},
      {"<Screen Width=\"100000\" Height=\"768\" />", 800, 600, "Width in '%s': '100000' is outside"},
      {"<Screen Width=\"-1\" Height=\"600\" />", 800, 600, "Width in '%s': '-1' is outside"},
      {"<Screen Height=\"7\" />", 800, 600, "Height in '%s': '7' is outside"},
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
    CHECK(log.Count("WARNING") == (c.msWarning != nullptr ? 1 : 0));
    if (c.msWarning) {
      char vLine[256];
      // Fills the config's path into the case's text. A path too long for the buffer is cut off
      // instead of overrunning it, and the search below would then fail.
      std::snprintf(vLine, sizeof(vLine), c.msWarning, root.msDefaults.c_str());
      const std::string sRange = " 64 to 16384 (or -1 with the other side -1 for the desktop)";
      CHECK(log.Has(std::string("Setting Screen/") + vLine + sRange + "; the default size 800 x 600 is used"));
    }
    WriteRootSettings(&init);
    // The config was loaded with the bad size, so reading the replacement here shows that the
    // write-back overwrote it and the next start will not warn again.
    CHECK(init.mpConfig->GetInt("Screen", "Width", 0) == c.mlWidth);
    CHECK(init.mpConfig->GetInt("Screen", "Height", 0) == c.mlHeight);
  }
}

TEST_CASE("a read-only user folder's settings are read, and nothing is written") {
  // Permission bits do not stop the superuser, so a child process drops to another user.
  char vTemplate[] = "/tmp/kes_readonly_settings_XXXXXX";
  // mkdtemp writes the chosen name into its argument, so the template has to be a writable array
  // and not a string literal.
  REQUIRE(mkdtemp(vTemplate) != nullptr);
  const std::string sConfig = vTemplate;
  // Has to be the folder that kGameUserFolder names below XDG_CONFIG_HOME, because the child finds
  // the settings through that variable and nothing else.
  const std::string sUser = sConfig + "/Brassmoth/Gloamfen/Cindervale";
  // mkdtemp creates the folder for its owner alone; the child may run as another user and must be
  // able to pass through it.
  REQUIRE(chmod(sConfig.c_str(), 0755) == 0);
  REQUIRE(kes::CreateFolderWithParents(sUser));
  const std::string sText = "<Screen Width=\"1024\" Height=\"768\" /><Game Difficulty=\"2\" LastInitOK=\"true\" />";
  REQUIRE(kestest::WriteFile(sUser + "/settings.cfg", sText));
  const bool bRoot = geteuid() == 0;
  for (const std::string sLevel : {"/Brassmoth", "/Brassmoth/Gloamfen", "/Brassmoth/Gloamfen/Cindervale"}) {
    if (bRoot) REQUIRE(chown((sConfig + sLevel).c_str(), 65534, 65534) == 0);
    // Mode 0500 lets the owner list and enter the folder but not create, rename or delete anything
    // in it. A new file beside the settings is therefore refused too, not just a change to the
    // file itself.
    REQUIRE(chmod((sConfig + sLevel).c_str(), 0500) == 0);
  }
  if (bRoot) REQUIRE(chown((sUser + "/settings.cfg").c_str(), 65534, 65534) == 0);
  REQUIRE(chmod((sUser + "/settings.cfg").c_str(), 0400) == 0);

  // The child answers with one bit per failed check.
  const pid_t lPid = fork();
  REQUIRE(lPid >= 0);
  if (lPid == 0) {
    // The group has to be dropped first, since a process that has given up the superuser may no
    // longer change its group. The exit codes 126 and 127 cannot be confused with the failure
    // bits, whose sum is at most 14.
    if (bRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    setenv("XDG_CONFIG_HOME", sConfig.c_str(), 1);
    int lFailed = 0;
    gsUserSettingsPath = kes::PrepareUserFolder(kGameUserFolder);
    // Leaves at once with code 1, because the remaining steps need a path to work on.
    if (gsUserSettingsPath.empty()) _exit(1);
    gsUserSettingsPath += L"settings.cfg";
    // PrepareUserFolder is expected to have noticed that the folder cannot be written and to have
    // switched file writing off; bit 2 reports that it did not.
    if (kes::IsFileWritingEnabled()) lFailed |= 2;
    cInit init;
    OpenSettings(&init);
    if (!gbUsingUserSettings) lFailed |= 4;
    ReadStartSettings(&init);
    if (init.mlScreenWidth != 1024 || init.mDifficulty != eGameDifficulty_Hard) lFailed |= 8;
    FinishSettings(&init);
    // Changes the width before the exit's writes, so a save that got through would turn the 1024
    // in the file into 640 and be caught by the parent.
    init.mlScreenWidth = 640;
    WriteRootSettings(&init);
    init.mpConfig->Save();
    delete init.mpConfig;
    delete init.mpGameConfig;
    // Ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent, and without returning into the test runner, which would otherwise go on twice.
    _exit(lFailed);
  }
  int lStatus = 0;
  REQUIRE(waitpid(lPid, &lStatus, 0) == lPid);
  // A child killed by a signal has no exit code to read, so a crash is reported here.
  REQUIRE(WIFEXITED(lStatus));
  CHECK(WEXITSTATUS(lStatus) == 0);
  CHECK(kestest::ReadFile(sUser + "/settings.cfg") == sText);
  kes::tWStringList lstFiles;
  kes::Platform::FindFileInDir(lstFiles, kestest::W(sUser + "/"), L"*");
  // Only settings.cfg itself may be there: no temporary file, no copy kept aside.
  CHECK(lstFiles.size() == 1);
  // The folders need their write permission back before their contents can be removed. The
  // overload of remove_all with an error code does not throw, so a failed clean-up does not fail
  // the test.
  for (const std::string sLevel : {"/Brassmoth", "/Brassmoth/Gloamfen", "/Brassmoth/Gloamfen/Cindervale"})
    chmod((sConfig + sLevel).c_str(), 0700);
  std::error_code error;
  std::filesystem::remove_all(sConfig, error);
}

// Unlike the tests above, this one runs the whole game through the menu rig. Every switch is
// spoiled in the user file, the game is started and quit, and the file it leaves must match the
// table again.
TEST_CASE("the exit writes every shipped setting, each switch the reads refused as it was used") {
  // The shipped file with "no", which no writer writes, for every switch; from a finished start.
  const std::string sShipped = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  std::string sUser = sShipped;
  std::vector<std::string> vSwitches;
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    const std::string sText = setting.msText;
    if (sText != "true" && sText != "false") continue;
    vSwitches.push_back(std::string(setting.msLevel) + "/" + setting.msName);
    // Searching for the name together with its shipped value turns FullScreen="false" into
    // FullScreen="no". If two levels shared a name and a value, the second turn would find the one
    // still unchanged.
    const std::string sAttribute = std::string(" ") + setting.msName + "=\"" + sText + "\"";
    const size_t lAt = sUser.find(sAttribute);
    REQUIRE_MESSAGE(lAt != std::string::npos, sAttribute);
    sUser.replace(lAt, sAttribute.size(), std::string(" ") + setting.msName + "=\"no\"");
  }
  // The 6 is the length of "<Game ", which is written back with the guard key after it. If the
  // element were missing, find would return npos and replace would throw.
  sUser.replace(sUser.find("<Game "), 6, "<Game LastInitOK=\"true\" ");
  // Guards against an empty or shrunken list, with which the loop over the switches below would
  // check little or nothing.
  CHECK(vSwitches.size() >= 30);

  menurig::cMenuRun run("", "refused_switches");
  run.WriteSettings(sUser);
  run.Run([](menurig::cMenuDriver& d) { d.Quit(); });
  const std::string sPath = run.UserFolder() + "settings.cfg";
  for (const std::string& sSwitch : vSwitches) {
    CAPTURE(sSwitch);
    CHECK(run.LogHas("WARNING: Setting " + sSwitch + " in '" + sPath + "': 'no' is neither true nor false"));
  }
  // The copy holds the user's file exactly as it was before the run, with every "no" still in it.
  CHECK(kestest::ReadFile(sPath + ".before_refused") == sUser);
  for (size_t i = 0; i < glShippedSettingCount; ++i) {
    const cShippedSetting& setting = gvShippedSettings[i];
    CAPTURE(std::string(setting.msLevel) + "/" + setting.msName);
    const char* sWritten = run.mSettings->GetCharArray(setting.msLevel, setting.msName);
    // Has to stop on a key the exit did not write, because building a std::string from null on the
    // next line is undefined.
    REQUIRE(sWritten != nullptr);
    CHECK(std::string(sWritten) == setting.msText);
  }
  CHECK(run.mSettings->GetBool("Game", "LastInitOK", false));

  // The next start reads them without a word.
  menurig::cMenuRun next("", "refused_switches_next");
  // Feeds the file written by the first run to a second one. No setting may be refused this time,
  // and since nothing was refused, no copy may appear either.
  next.WriteSettings(kestest::ReadFile(sPath));
  next.Run([](menurig::cMenuDriver& d) { d.Quit(); });
  CHECK_FALSE(next.LogHas("WARNING: Setting "));
  CHECK_FALSE(next.Exists("settings.cfg.before_refused"));
}
