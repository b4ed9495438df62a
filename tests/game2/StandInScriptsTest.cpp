// The game's script functions the maps call: registered with the script host under the
// declarations the scripts are written against and callable from compiled scripts.
#include <doctest/doctest.h>

#include "FadeHandler.h"
#include "GameScripts.h"
#include "Player.h"
#include "StandInRig.h"
#include "resources/Resources.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

TEST_CASE("the game's own map scripts build against the registered game functions and run") {
  standinrig::cGameRig rig;
  cGameScripts::Init();
  CHECK_FALSE(rig.log.Has("Couldn't add func"));

  kes::cScriptManager* pScripts = rig.mpGame->GetResources()->GetScriptManager();
  for (const char* sFile : {"map01_warehouse.ksc", "map02_vault.ksc"}) {
    INFO(sFile);
    kes::iScript* pScript = pScripts->CreateScript(sFile);
    REQUIRE(pScript != nullptr);
    pScript->Run("OnStart()");
    pScript->Run("OnLoad()");
    pScripts->Destroy(pScript);
  }
  CHECK_FALSE(rig.log.Has("Collide Type"));
  // Without their maps loaded the links are not there to set up.
  CHECK(rig.log.Has("Couldn't find object entity 'ToVault'"));
  CHECK(rig.log.Has("Couldn't find object entity 'ToWarehouse'"));
}

TEST_CASE("game functions read every argument and refuse what they cannot act on") {
  standinrig::cGameRig rig;
  // What a map change asks of the other modules.
  cFadeHandler fade(&rig.init);
  cPlayer player(&rig.init);
  rig.init.mpFadeHandler = &fade;
  rig.init.mpPlayer = &player;
  cGameScripts::Init();
  rig.Create("crate.ent", "Crate1", kes::cMatrixf::Identity);

  const std::string sDir = kestest::MakeTempDir("standin_scripts");
  REQUIRE(kestest::WriteFile(
      sDir + "/standin_calls.ksc",
      "void Calls()\n"
      "{\n"
      "  CreateTimer(\"Tick\", 0.5f, \"OnTick\", true);\n"
      "  ChangeMap(\"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 1.0f, 1.0f, \"\", \"\", \"\");\n"
      "  PlayGameMusic(\"music_gloam.ogg\", 0.5f, 0.3f, true, 1);\n"
      "  AddEntityCollideCallback(\"Sideways\", \"Player\", \"Crate1\", \"OnHit\");\n"
      "  AddEntityCollideCallback(\"LEAVE\", \"Player\", \"Crate1\", \"OnLeave\");\n"
      "  SetLampLit(\"Crate1\", false, true);\n"
      "  SetLampLit(\"NoSuchLamp\", true, false);\n"
      "  Print(\"calls done\\n\");\n"
      "}\n"));
  kes::cResources* pResources = rig.mpGame->GetResources();
  pResources->AddResourceDir(sDir, "*");
  kes::iScript* pScript = pResources->GetScriptManager()->CreateScript("standin_calls.ksc");
  REQUIRE(pScript != nullptr);
  pScript->Run("Calls()");
  pResources->GetScriptManager()->Destroy(pScript);

  CHECK(rig.log.Has("calls done"));
  // An unknown collide kind stops the call; a known one in any letter case goes on.
  CHECK(rig.log.Has("Collide Type Sideways doesn't exist!"));
  REQUIRE(player.GetCollideScriptNum() == 1);
  REQUIRE(player.GetCollideScript("Crate1") != nullptr);
  CHECK(player.GetCollideScript("Crate1")->msFuncName[eGameCollideScriptType_Enter].empty());
  CHECK(player.GetCollideScript("Crate1")->msFuncName[eGameCollideScriptType_Leave] == "OnLeave");
  // A crate is no lamp, and a missing lamp is missing.
  CHECK(rig.log.Has("Couldn't find lamp 'Crate1'"));
  CHECK(rig.log.Has("Couldn't find lamp 'NoSuchLamp'"));
  // The change the script asked for is still pending; a reset drops it with the map and its
  // entities before the modules it needs go.
  rig.init.mpMapHandler->Reset();
  rig.mvEntities.clear();
  rig.init.mpFadeHandler = nullptr;
  rig.init.mpPlayer = nullptr;
}
