// The game root in a running headless engine: start-up from settings files of the test's own,
// the first screen it chooses, the graphics support check on a back end that answers as the
// test wants, and the script commands, resets and preloads it runs for the game's modules.
#include <SDL.h>
#include <doctest/doctest.h>
#include <unistd.h>

#include <string>

#include "ButtonHandler.h"
#include "CheckSupport.h"
#include "Init.h"
#include "RecordingGraphics.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "graphics/GpuProgram.h"
#include "graphics/Material.h"
#include "graphics/ParticleEmitterData3D_UserData.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystem3D.h"
#include "impl/SDLGameSetup.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/ConfigFile.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

namespace {

// A root with a headless engine but none of the game's modules.
struct cEngineRoot {
  cInit mInit;
  // A 64 by 64 window without a sound thread keeps the engine small. Only mpGame is set: the
  // root's other modules stay null, so a test has to supply what the code it calls will use.
  cEngineRoot() {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 64);
    vars.AddBool("UseSoundThreading", false);
    mInit.mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
  }
  // These roots are never shut down through Exit, so the two objects are freed here. A test may
  // put its own config into mpConfig and leaves it to this destructor; deleting a null one does
  // nothing.
  ~cEngineRoot() {
    delete mInit.mpGame;
    delete mInit.mpConfig;
  }
};

// A test program that loads or fails as told.
class cFakeProgram final : public kes::iGpuProgram {
 public:
  explicit cFakeProgram(bool abLoads) : iGpuProgram("Test", kes::eGpuProgramType_Vertex), mbLoads(abLoads) {}
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  // Notes what was asked for before answering, so a failing load can be checked for its file and
  // entry point too.
  bool CreateFromFile(const kes::tString& asFile, const kes::tString& asEntry) override {
    msFile = asFile + ":" + asEntry;
    return mbLoads;
  }
  void Bind() override {}
  void UnBind() override {}
  bool SetFloat(const kes::tString&, float) override { return false; }
  bool SetVec2f(const kes::tString&, float, float) override { return false; }
  bool SetVec3f(const kes::tString&, float, float, float) override { return false; }
  bool SetVec4f(const kes::tString&, float, float, float, float) override { return false; }
  bool SetMatrixf(const kes::tString&, const kes::cMatrixf&) override { return false; }
  bool SetMatrixf(const kes::tString&, kes::eGpuProgramMatrix, kes::eGpuProgramMatrixOp) override { return false; }
  bool SetTexture(const kes::tString&, kes::iTexture*, bool) override { return false; }
  bool SetTextureToUnit(int, kes::iTexture*) override { return false; }

  // Static, because the check gets its program from the factory and the test never holds the
  // object. The text lasts beyond the program and holds the latest load.
  static std::string msFile;

 private:
  bool mbLoads;
};
std::string cFakeProgram::msFile;

// Answers the capabilities and the test program's load as a test sets them.
class cCardGraphics : public kestest::cRecordingGraphics {
 public:
  int mlProgram = 1;  // 1 loads, 0 fails, -1 no program at all
  // The base class is called for its record of the call, which Count reads later; the program
  // handed out is the fake one.
  kes::iGpuProgram* CreateGpuProgram(const kes::tString& asName, kes::eGpuProgramType aType) override {
    cRecordingGraphics::CreateGpuProgram(asName, aType);
    return mlProgram < 0 ? nullptr : new cFakeProgram(mlProgram == 1);
  }
};

// Counts the resets that reach it, so a test can tell one that was missed from one that came
// twice.
class cResetCounter final : public kes::iUpdateable {
 public:
  cResetCounter() : iUpdateable("ResetCounter") {}
  void Reset() override { ++mlResets; }
  int mlResets = 0;
};

}  // namespace

TEST_CASE("start-up chooses the first screen: the shooter, else the logo sequence, else the menu, else the map") {
  // msFlags is added to a common settings text, msContainer is the updater's container expected to
  // run, and mState is what the button handler must report for the same screen.
  struct cCase {
    const char* msFlags;
    const char* msContainer;
    eButtonHandlerState mState;
  };
  // Each row switches off what won in the row before, which proves the order: the first has all
  // the menus on and still gives the shooter. The last two have every screen off and no map that
  // loads, and fall back to the menu.
  const cCase vCases[] = {
      {"<Debug StartShooter=\"true\" /><Game ShowPreMenu=\"true\" ShowMenu=\"true\" />", "Shooter",
       eButtonHandlerState_Shooter},
      {"<Game ShowPreMenu=\"true\" ShowMenu=\"true\" />", "PreMenu", eButtonHandlerState_PreMenu},
      {"<Game ShowPreMenu=\"false\" ShowMenu=\"true\" />", "MainMenu", eButtonHandlerState_MainMenu},
      {"<Game ShowPreMenu=\"false\" ShowMenu=\"false\" />"
       "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />",
       "Default", eButtonHandlerState_Game},
      // A start map that can't be loaded leaves no empty world: the main menu is shown.
      {"<Game ShowPreMenu=\"false\" ShowMenu=\"false\" /><Map File=\"nowhere.dae\" />", "MainMenu",
       eButtonHandlerState_MainMenu},
      {"<Game ShowPreMenu=\"false\" ShowMenu=\"false\" /><Map File=\"\" />", "MainMenu", eButtonHandlerState_MainMenu},
  };
  // Runs in the data folder, as the game runs.
  kestest::cWorkingDirGuard data(kestest::SourcePath("data"));
  for (const cCase& aCase : vCases) {
    CAPTURE(aCase.msContainer);
    // A fresh settings home for every case, so nothing saved by one start can steer the next, and
    // the tester's own settings are left alone.
    const std::string sConfigHome = kestest::MakeTempDir("first_screen");
    kestest::cEnvGuard env("XDG_CONFIG_HOME", sConfigHome.c_str());
    const std::string sUserFolder = sConfigHome + "/Brassmoth/Gloamfen/Cindervale/";
    // Checked before writing, since a settings file in any other folder would be passed over and
    // the start would quietly use the defaults.
    REQUIRE(kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/") == kestest::W(sUserFolder));
    REQUIRE(kestest::WriteFile(sUserFolder + "settings.cfg",
                               std::string("<Screen Width=\"64\" Height=\"64\" FullScreen=\"false\" />"
                                           "<Sound UseThreading=\"false\" /><Physics UpdatesPerSec=\"30\" />") +
                                   aCase.msFlags));

    cInit init;
    REQUIRE(init.Init());
    CHECK(gbUsingUserSettings);
    CHECK(init.mpGame->GetUpdater()->GetCurrentContainerName() == aCase.msContainer);
    CHECK(init.mpButtonHandler->GetState() == aCase.mState);
    // UpdatesPerSec is 30 in the file, and the longest physics step is its inverse, 1/30 s.
    CHECK(init.mfMaxPhysicsTimeStep == doctest::Approx(1.0f / 30.0f));
    CHECK(init.mpGlobalScript != nullptr);
    CHECK(init.mpDefaultFont != nullptr);
    CHECK(std::string(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow())) == "Gloamfen");
    // The end of the start-up is saved beside the first frames.
    kes::WaitForBackgroundSaves();
    // The flag must be on disk while the game is still running, before Exit, so a later crash is
    // not taken for a failed start.
    CHECK(kestest::ReadFile(sUserFolder + "settings.cfg").find("LastInitOK=\"true\"") != std::string::npos);
    init.Exit();
    CHECK(init.mpGame == nullptr);
    CHECK(init.mpConfig == nullptr);
    const std::string sSaved = kestest::ReadFile(sUserFolder + "settings.cfg");
    // The file was written with "30". Reading "30.0" shows that the number itself was saved again
    // and not the old text kept.
    CHECK(sSaved.find("UpdatesPerSec=\"30.0\"") != std::string::npos);
    // The start used the user's file, so the shooter's switch stays in it.
    CHECK((sSaved.find("StartShooter=\"true\"") != std::string::npos) == (std::string(aCase.msContainer) == "Shooter"));
  }
}

TEST_CASE("the graphics support check: capabilities, the test program and the shader quality") {
  // Runs in the data folder, as the game runs: a test program that isn't there is no driver's fault.
  kestest::cWorkingDirGuard data(kestest::SourcePath("data"));
  cEngineRoot root;
  cInit& init = root.mInit;
  // The message texts checked below come from the language file, so it has to be found and loaded
  // before the check can fail with words.
  init.mpGame->GetResources()->AddResourceDir(kestest::SourcePath("data/config"), "*");
  REQUIRE(init.mpGame->GetResources()->SetLanguageFile("english.lang"));
  const std::string sDir = kestest::MakeTempDir("support_check");
  const std::string sDefaults = sDir + "/default_settings.cfg";
  const std::string sDefaultText = "<Screen Width=\"640\" />\n<Graphics ShaderQuality=\"3\" />\n";
  REQUIRE(kestest::WriteFile(sDefaults, sDefaultText));
  // The check writes its lowered setting to this global path, so it is pointed at the test's
  // folder. doctest runs the body from the top for each subcase, which gives every one a new
  // folder, root and card.
  gsUserSettingsPath = kestest::W(sDir + "/settings.cfg");
  // The quality is one static value for the whole program. It is kept here and put back after the
  // subcases, so that later tests don't inherit a changed one.
  const int lOldQuality = kes::iMaterial::mQuality;

  cCardGraphics card;
  // The least that passes: vertex programs and two texture units. Each subcase then spoils one
  // thing.
  card.m_mapCaps[kes::eGraphicCaps_VertexProgram] = 1;
  card.m_mapCaps[kes::eGraphicCaps_MaxTextureImageUnits] = 2;

  SUBCASE("no vertex programs: fails before any profile, settings untouched") {
    card.m_mapCaps[kes::eGraphicCaps_VertexProgram] = 0;
    kestest::cLogCapture log("support_vp");
    init.mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    CHECK_FALSE(CheckSupport(&init, &card));
    CHECK(init.msErrorMessage ==
          L"Your graphics card does not support the programs this game needs.\n"
          L"Please check that the latest drivers for your graphics card are installed.\n"
          L"The game will try to start with simpler graphics.");
    // The capability is looked at first, so no profile is listed once it is known to be missing.
    CHECK_FALSE(log.Has("Checking Supported Profiles"));
    CHECK_FALSE(kestest::FileExists(sDir + "/settings.cfg"));
  }
  SUBCASE("one texture unit fails, two pass") {
    card.m_mapCaps[kes::eGraphicCaps_MaxTextureImageUnits] = 1;
    init.mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    CHECK_FALSE(CheckSupport(&init, &card));
    // rfind with position 0 can match only at the very start, so this tests how the message begins
    // and leaves the rest open.
    CHECK(init.msErrorMessage.rfind(L"Your graphics card has too few texture units for this game.\n", 0) == 0);
    card.m_mapCaps[kes::eGraphicCaps_MaxTextureImageUnits] = 2;
    CHECK(CheckSupport(&init, &card));
    CHECK(cFakeProgram::msFile == "core/programs/Fallback01_Diffuse_Light_p1_vp.cg:main");
    // One program for two checks: the one that failed on texture units stopped before it tried to
    // load anything.
    CHECK(card.Count("CreateGpuProgram(") == 1);
  }
  SUBCASE("a failing test program passes at the lowest quality") {
    card.mlProgram = 0;
    kes::iMaterial::mQuality = 0;
    kestest::cLogCapture log("support_q0");
    init.mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    // With quality 0 there is nothing left to lower, so the failed load is logged and the check
    // still passes. That is why the log shows "Did not succeed!" followed by "Success!".
    CHECK(CheckSupport(&init, &card));
    const std::string sLog = log.Text();
    CHECK(sLog.find("Trying to load vertex program!\nDid not succeed!\nSuccess!\n") != std::string::npos);
    CHECK_FALSE(kestest::FileExists(sDir + "/settings.cfg"));
  }
  SUBCASE("a test program that isn't there is missing data: the folder is named, no setting changes") {
    const std::string sEmpty = kestest::MakeTempDir("support_no_data");
    // Moves on from the data folder into an empty one for this subcase only; the guard goes back
    // when the block ends.
    kestest::cWorkingDirGuard empty(sEmpty);
    // The same answer as from a failing driver. Only the missing file tells the two apart, so the
    // check must look for the file before it blames the card.
    card.mlProgram = 0;
    kes::iMaterial::mQuality = 3;
    // 2 in the file and 3 in memory: two different values, so a change to either one would show.
    kestest::WriteFile(sDir + "/settings.cfg", "<Graphics ShaderQuality=\"2\" />\n");
    init.mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    REQUIRE(init.mpConfig->Load());
    gbUsingUserSettings = true;
    kestest::cLogCapture log("support_no_data");
    CHECK_FALSE(CheckSupport(&init, &card));
    CHECK(init.mStartFailure == eStartFailure_MissingData);
    const std::string sNamed = "can't find its data in the folder '" + sEmpty +
                               "' ('core/programs/Fallback01_Diffuse_Light_p1_vp.cg' is missing there)";
    CHECK(kes::cString::To8Char(init.msErrorMessage).find(sNamed) != std::string::npos);
    // The log carries the same sentence as the message to the player, so both are checked with one
    // text.
    CHECK(log.Has("ERROR: Gloamfen " + sNamed));
    CHECK_FALSE(log.Has("ShaderQuality"));
    CHECK(kestest::ReadFile(sDir + "/settings.cfg") == "<Graphics ShaderQuality=\"2\" />\n");
    CHECK(kes::iMaterial::mQuality == 3);
  }
  SUBCASE("a failing test program above the lowest quality lowers it in the user's file only") {
    kes::iMaterial::mQuality = 3;
    // The three ways a start gets its settings: from the user's file, from the shipped defaults
    // when there is no user file, or from nothing loaded at all after a start that did not finish.
    const char* vStarts[] = {"user file", "defaults", "crash reset"};
    for (const char* sStart : vStarts) {
      CAPTURE(sStart);
      // -1 hands back no program at all, which must be treated like one that fails to load.
      card.mlProgram = std::string(sStart) == "defaults" ? -1 : 0;
      const std::string sStartText = sStart;
      kestest::WriteFile(sDir + "/settings.cfg", "<Game LastInitOK=\"false\" Difficulty=\"2\" />\n");
      if (sStartText == "user file") {
        init.mpConfig = new kes::cConfigFile(gsUserSettingsPath);
        gbUsingUserSettings = true;
      } else {
        // Only the first way keeps the file written above. "defaults" goes on without one, and
        // "crash reset" gets one that holds nothing but the failed flag.
        unlink((sDir + "/settings.cfg").c_str());
        if (sStartText == "crash reset") kestest::WriteFile(sDir + "/settings.cfg", "<Game LastInitOK=\"false\" />");
        init.mpConfig = new kes::cConfigFile(kestest::W(sDefaults));
        gbUsingUserSettings = false;
      }
      // In the crash case the config object stays empty on purpose, so no key of the defaults can
      // find its way into the user's file.
      if (sStartText != "crash reset") init.mpConfig->Load();

      kestest::cLogCapture log("support_lowered");
      CHECK_FALSE(CheckSupport(&init, &card));
      CHECK(init.mStartFailure == eStartFailure_Graphics);
      // The quality is set to 3 once, before the loop, and each turn must report "from 3": the
      // check lowers the saved setting for the next start and not the value in memory.
      CHECK(
          log.Has("WARNING: The graphics driver could not run the test program: Graphics/ShaderQuality is lowered "
                  "from 3 to 0 in '" +
                  sDir + "/settings.cfg' for the next start\n"));
      CHECK(init.msErrorMessage ==
            L"A graphics program could not be set up.\n"
            L"Lower the shader quality in the settings file and start again.\n"
            L"If that does not help, update the drivers of your graphics card.\n"
            L"The game will now close.\n"
            L"The game will try to start with simpler graphics.");
      CHECK(kestest::ReadFile(sDefaults) == sDefaultText);
      // A fresh object reads the file from disk, so these checks see what was really written and
      // not what init.mpConfig holds.
      kes::cConfigFile user(gsUserSettingsPath);
      REQUIRE(user.Load());
      CHECK(user.GetInt("Graphics", "ShaderQuality", -1) == 0);
      // Every one of the three starts ends with the flag set, although the check failed. The
      // fallback is false, so it has to be in the file.
      CHECK(user.GetBool("Game", "LastInitOK", false));
      // What the start used stays: the user's keys, or the shipped defaults, or nothing.
      CHECK(user.GetInt("Game", "Difficulty", 1) == (sStartText == "user file" ? 2 : 1));
      // The shipped defaults hold a width of 640, so only the start from them carries it over. The
      // other two have no such key and get the fallback of 800.
      CHECK(user.GetInt("Screen", "Width", 800) == (sStartText == "defaults" ? 640 : 800));
      // The next turn puts in a new config, and the root's destructor deletes whatever is left, so
      // the pointer is cleared to avoid a second delete.
      delete init.mpConfig;
      init.mpConfig = nullptr;
    }
  }
  kes::iMaterial::mQuality = lOldQuality;
}

TEST_CASE("the check on the real back end lists the profiles it runs and loads the test program") {
  // Runs in the data folder, as the game runs.
  kestest::cWorkingDirGuard data(kestest::SourcePath("data"));
  cEngineRoot root;
  kestest::cLogCapture log("support_real");
  root.mInit.mpConfig = new kes::cConfigFile(L"unused.cfg");
  // Without a second argument the check uses the engine's own graphics instead of a card made for
  // the test.
  CHECK(CheckSupport(&root.mInit));
  CHECK(
      log.Has("Checking Supported Profiles\n  Profile CG_PROFILE_GLSLV is supported\n"
              "  Profile CG_PROFILE_GLSLF is supported\nTrying to load vertex program!\nSuccess!\n"));
  // Counted as well, because the text above would still be found if a further profile were listed
  // somewhere else in the log.
  CHECK(log.Count("is supported") == 2);
}

TEST_CASE("script commands, resets and preloads") {
  cEngineRoot root;
  cInit& init = root.mInit;
  kes::cResources* pResources = init.mpGame->GetResources();
  const std::string sDir = kestest::MakeTempDir("root_scripts");
  // Both scripts have a Hello that prints its own prefix, so the log shows which of the two a
  // command reached.
  REQUIRE(kestest::WriteFile(sDir + "/global.ksc",
                             "void OnInit() { Print(\"global OnInit\\n\"); }\n"
                             "void OnUpdate() { Print(\"global OnUpdate\\n\"); }\n"
                             "void Hello(string s) { Print(\"global Hello \" + s + \"\\n\"); }\n"));
  REQUIRE(kestest::WriteFile(sDir + "/map.ksc", "void Hello(string s) { Print(\"map Hello \" + s + \"\\n\"); }\n"));
  pResources->AddResourceDir(sDir, "*");
  // Opened after the setup, so the log holds only the lines of the subcase; the preload test
  // relies on that when it expects an empty one.
  kestest::cLogCapture log("root_scripts");

  SUBCASE("without a global script or a world nothing runs, and one line says why") {
    // The "@" command is dropped without a word. Of the two map commands after it only the first
    // is reported, so a script command repeated every frame can't flood the log.
    init.RunScriptCommand("@Hello(\"a\")");
    init.RunScriptCommand("Hello(\"b\")");
    init.RunScriptCommand("Hello(\"c\")");
    // An update without a global script must simply pass.
    init.Update(1.0f / 60.0f);
    CHECK_FALSE(log.Has("global Hello"));
    CHECK_FALSE(log.Has("map Hello"));
    CHECK(log.Count("No map is loaded: script command 'Hello(\"b\")' skipped") == 1);
    CHECK(log.Count("skipped") == 1);
  }
  SUBCASE("\"@\" runs in the global script, anything else in the map's") {
    init.mpGlobalScript = pResources->GetScriptManager()->CreateScript("global.ksc");
    REQUIRE(init.mpGlobalScript != nullptr);
    kes::cWorld3D* pWorld = new kes::cWorld3D("room", init.mpGame->GetGraphics(), pResources, init.mpGame->GetSound(),
                                              init.mpGame->GetPhysics(), init.mpGame->GetScene(),
                                              init.mpGame->GetSystem(), init.mpGame->GetAI(), nullptr);
    init.mpGame->GetScene()->SetWorld3D(pWorld);
    init.RunScriptCommand("Hello(\"x\")");
    // A world without a script is a case of its own, with a message that names the map instead of
    // saying that none is loaded.
    CHECK(log.Count("Map 'room' has no script") == 1);
    pWorld->SetScript(pResources->GetScriptManager()->CreateScript("map.ksc"));
    REQUIRE(pWorld->GetScript() != nullptr);

    init.RunScriptCommand("@Hello(\"one\")");
    init.RunScriptCommand("Hello(\"two\")");
    init.Update(1.0f / 60.0f);
    // Searched as one text, which fixes the order and also shows that nothing was printed in
    // between.
    CHECK(log.Has("global Hello one\nmap Hello two\nglobal OnUpdate\n"));

    // The scene lets go of the world before it is deleted, or it would keep a pointer to freed
    // memory until the root is torn down.
    init.mpGame->GetScene()->SetWorld3D(nullptr);
    delete pWorld;
  }
  SUBCASE("a reset reaches every updateable and runs OnInit only when asked") {
    init.mpGlobalScript = pResources->GetScriptManager()->CreateScript("global.ksc");
    cResetCounter inMenu, global;
    init.mpGame->GetUpdater()->AddGlobalUpdate(&global);
    init.mpGame->GetUpdater()->AddContainer("MainMenu");
    // One counter is global and the other sits in a container that this test never makes the
    // current one, so a reset that went only to the running container would miss it.
    init.mpGame->GetUpdater()->AddUpdate("MainMenu", &inMenu);
    init.ResetGame(false);
    CHECK(global.mlResets == 1);
    CHECK(inMenu.mlResets == 1);
    CHECK_FALSE(log.Has("global OnInit"));
    init.ResetGame(true);
    CHECK(inMenu.mlResets == 2);
    // One line after two resets: the first, called with false, did not run OnInit.
    CHECK(log.Count("global OnInit") == 1);
  }
  SUBCASE("preloads: empty names do nothing; a particle system built in code is kept by name") {
    init.PreloadSoundEntityData("");
    init.PreloadParticleSystem("");
    // An empty name must not even give a warning, as maps and entities may leave such keys blank.
    CHECK(log.Text().empty());
    init.PreloadParticleSystem("no_such_system");
    CHECK(log.Has("no_such_system"));

    auto* pEmitter = new kes::cParticleEmitterData3D_UserData("sparks", pResources, init.mpGame->GetGraphics());
    // Registers the emitter under its own name, "sparks". The test does not delete the emitter
    // afterwards, only the system made from it.
    init.CreateHardCodedPS(pEmitter);
    // No file named "sparks" was written for this test, so the system can only come from the
    // emitter just registered.
    kes::cParticleSystem3D* pSystem =
        pResources->GetParticleManager()->CreatePS3D("one", "sparks", kes::cVector3f(1, 1, 1), kes::cMatrixf::Identity);
    CHECK(pSystem != nullptr);
    delete pSystem;
  }
}
