#pragma once
// A running game on a map of the data set, with its log from after the start, for tests that run
// scripts in it.

#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "resources/Resources.h"
#include "system/LowLevelSystem.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

namespace scriptgame {

/// A running game on the warehouse map, its log from after the start, and scripts to run in it.
/// asMap and asStart choose another map of the data set. One at a time: the sound device is the
/// process's, and a second game's start finds it taken and ends the process.
struct cScriptGame {
  /// Refuses a game while another is running, before it starts.
  struct cOnlyOne {
    static int& Live() {
      static int slLive = 0;
      return slLive;
    }
    cOnlyOne() {
      REQUIRE_MESSAGE(Live() == 0, "a script game is already running: end it before starting another");
      ++Live();
    }
    ~cOnlyOne() { --Live(); }
  } mOnlyOne;
  kestest::cWorkingDirGuard mData{kestest::SourcePath("data")};
  std::string msDir = kestest::MakeTempDir("script_functions");
  kestest::cEnvGuard mConfigHome{"XDG_CONFIG_HOME", msDir.c_str()};
  cInit init;
  std::unique_ptr<kestest::cLogCapture> mpLog;
  int mlScripts = 0;

  explicit cScriptGame(const std::string& asMap = "map01_warehouse.dae", const std::string& asStart = "PlayerStart") {
    const kes::tWString sUser = kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/");
    REQUIRE(kestest::WriteFile(kes::cString::To8Char(sUser) + "settings.cfg",
                               "<Screen Width=\"64\" Height=\"64\" FullScreen=\"false\" />"
                               "<Sound UseThreading=\"false\" />"
                               "<Game ShowPreMenu=\"false\" ShowMenu=\"false\" />"
                               "<Map File=\"" +
                                   asMap + "\" StartPos=\"" + asStart + "\" />"));
    REQUIRE(init.Init());
    mpLog = std::make_unique<kestest::cLogCapture>("script_functions_log");
  }
  ~cScriptGame() { init.Exit(); }

  iGameEntity* Entity(const std::string& asName) { return init.mpMapHandler->GetGameEntity(asName, false); }

  /// Writes a file into a new folder of the game's resource folders (a folder is indexed when
  /// it is added).
  void Write(const std::string& asFile, const std::string& asText) {
    const std::string sDir = kestest::MakeTempDir("script_functions_files");
    REQUIRE(kestest::WriteFile(sDir + "/" + asFile, asText));
    init.mpGame->GetResources()->AddResourceDir(sDir, "*");
  }

  /// Runs the statements as one script function; answers what they logged.
  std::string Run(const std::string& asBody) {
    const std::string sFile = "script_test_" + std::to_string(mlScripts++) + ".ksc";
    Write(sFile, "void Test()\n{\n" + asBody + "\n}\n");
    const std::string sBefore = mpLog->Text();
    kes::cScriptManager* pScripts = init.mpGame->GetResources()->GetScriptManager();
    kes::iScript* pScript = pScripts->CreateScript(sFile);
    INFO(mpLog->Text().substr(sBefore.size()));
    REQUIRE(pScript != nullptr);
    pScript->Run("Test()");
    pScripts->Destroy(pScript);
    return mpLog->Text().substr(sBefore.size());
  }
};

inline bool Has(const std::string& asLog, const std::string& asText) { return asLog.find(asText) != std::string::npos; }

inline int Count(const std::string& asLog, const std::string& asText) {
  int lCount = 0;
  for (size_t lPos = asLog.find(asText); lPos != std::string::npos; lPos = asLog.find(asText, lPos + 1)) ++lCount;
  return lCount;
}

}  // namespace scriptgame
