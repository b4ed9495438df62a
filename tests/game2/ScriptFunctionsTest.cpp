// The game's script functions called from scripts in a running game on the warehouse map (its
// lamp, crates, door, script, mess and save areas and link): each family changes the game, every
// function that takes a name logs its line for a missing name and for one of the wrong kind, and
// nothing crashes.
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "EffectHandler.h"
#include "Effect_DepthOfField.h"
#include "Effect_SubTitle.h"
#include "Effect_WaveGravity.h"
#include "FadeHandler.h"
#include "GameArea.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "GameLamp.h"
#include "GameLink.h"
#include "GameMessageHandler.h"
#include "GameObject.h"
#include "GameSaveArea.h"
#include "GameSwingDoor.h"
#include "GameTypes.h"
#include "Init.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "gui/GuiSet.h"
#include "gui/WidgetListBox.h"
#include "resources/Resources.h"
#include "system/LowLevelSystem.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

namespace {

/// A running game on the warehouse map, its log from after the start, and scripts to run in it.
struct cScriptGame {
  kestest::cWorkingDirGuard mData{kestest::SourcePath("data")};
  std::string msDir = kestest::MakeTempDir("script_functions");
  kestest::cEnvGuard mConfigHome{"XDG_CONFIG_HOME", msDir.c_str()};
  cInit init;
  std::unique_ptr<kestest::cLogCapture> mpLog;
  int mlScripts = 0;

  cScriptGame() {
    const kes::tWString sUser = kes::PrepareUserFolder(L"Brassmoth/Gloamfen/Cindervale/");
    REQUIRE(kestest::WriteFile(kes::cString::To8Char(sUser) + "settings.cfg",
                               "<Screen Width=\"64\" Height=\"64\" FullScreen=\"false\" />"
                               "<Sound UseThreading=\"false\" />"
                               "<Game ShowPreMenu=\"false\" ShowMenu=\"false\" />"
                               "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />"));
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

bool Has(const std::string& asLog, const std::string& asText) { return asLog.find(asText) != std::string::npos; }

int Count(const std::string& asLog, const std::string& asText) {
  int lCount = 0;
  for (size_t lPos = asLog.find(asText); lPos != std::string::npos; lPos = asLog.find(asText, lPos + 1)) ++lCount;
  return lCount;
}

}  // namespace

TEST_CASE("every function that takes a name logs its line for a missing name and one of the wrong kind") {
  struct cCase {
    const char* msCall;  // "%" stands for the name
    const char* msWarning;
    const char* msWrongKind;  // an entity of the warehouse of another kind (or class); null: any kind counts
  };
  const cCase vCases[] = {
      {"SetLampLit(\"%\", true, false);", "Couldn't find lamp", "Crate1"},
      {"SetLampLitChangeCallback(\"%\", \"f\");", "Couldn't find lamp", "OfficeDoor"},
      {"SetLampFlicker(\"%\", true);", "Couldn't find lamp", "HallTrigger"},
      {"SetDoorLocked(\"%\", true);", "Couldn't find swing door entity", "Lamp1"},
      {"SetDoorLockedProperties(\"%\", \"a\", \"b\", \"s\", true);", "Couldn't find swing door entity", "Crate1"},
      {"SetupSaveArea(\"%\", \"a\", \"b\", \"s\");", "Couldn't find save area", "HallTrigger"},
      {"SetupLink(\"%\", \"m.dae\", \"p\", \"\", \"\", 1, 1, \"\");", "Couldn't find object entity", "HallTrigger"},
      {"SetupLinkLoadText(\"%\", \"m\", \"p\", \"\", \"\", 1, 1, \"c\", \"e\", \"\");", "Couldn't find object entity",
       "SavePoint"},
      {"SetupLinkLockedProp(\"%\", \"s\", \"\", \"\");", "Couldn't find object entity", "Lamp1"},
      {"SetLinkLocked(\"%\", true);", "Couldn't find object entity", "Crate1"},
      {"SetObjectInteractMode(\"%\", \"grab\");", "Couldn't find object entity", "ToVault"},
      {"SetAreaCustomIcon(\"%\", \"grab\");", "Couldn't find area entity", "Mess_Stains"},
      {"SetAreaCustomIcon(\"%\", \"grab\");", "Couldn't find area entity", "SavePoint"},
      {"TeleportPlayerToArea(\"%\");", "Couldn't find area entity", "Crate1"},
      {"CreateSplashDamage(\"%\", 1, 1, 2, 1, 2, 1, 1);", "Couldn't find area entity", "Lamp1"},
      {"MoveEntityToArea(\"Crate1\", \"%\", 1, 1, 1, \"\");", "Couldn't find area entity", "Crate2"},
      {"TeleportEntityToArea(\"Crate1\", \"%\", true, false, 0, 0, 0);", "Couldn't find area entity", "Lamp1"},
      {"SetupSecurityCamera(\"%\", -30, 30, 2, 2, 0.5f, \"\", \"\");", "Couldn't find camera entity", "Crate1"},
      {"SetSecurityCameraAlerted(\"%\", true);", "Couldn't find camera entity", "Lamp1"},
      {"AddEnemyPatrolNode(\"%\", \"n\", 1, \"\");", "Couldn't find enemy entity", "Crate1"},
      {"float f = GetEnemyHealth(\"%\");", "Couldn't find enemy entity", "Lamp1"},
      {"SetInfectedWeapon(\"%\", \"w.dae\", 1, 0, 0, 0, 0, 0, 0);", "Couldn't find enemy entity", "Crate1"},
      {"SetupStickArea(\"%\", true, true, true, true, 0.2f, \"\", \"\", \"\", \"\", \"\", \"\");",
       "Couldn't find stick area", "HallTrigger"},
      {"AttachBodyToStickArea(\"%\", \"b\");", "Couldn't find stick area", "Crate1"},
      {"SetupLadder(\"%\", \"a\", \"b\", \"c\");", "Couldn't find ladder", "Crate1"},
      {"SetupDamageArea(\"%\", 1, 1, 1, false, false, \"ice\", \"\");", "Couldn't find damage area", "HallTrigger"},
      {"SetupForceArea(\"%\", 1, 1, 1, 1, false, false, true, true);", "Couldn't find force area", "HallTrigger"},
      {"SetupLiquidArea(\"%\", 1, 1, 1, \"\", 1, 1, 1, false);", "Couldn't find liquid area", "HallTrigger"},
      {"SetupButton(\"%\", \"f\", \"a\");", "Couldn't find button", "Crate1"},
      {"int i = GetLeverState(\"%\");", "Couldn't find lever", "Crate1"},
      {"float f = GetWheelAngle(\"%\");", "Couldn't find wheel", "Crate1"},
      {"SetGameEntityActive(\"%\", false);", "Couldn't find game entity", nullptr},
      {"int i = GetGameEntityVar(\"%\", \"v\");", "Couldn't find game entity", nullptr},
      {"SetGameEntityDescription(\"%\", \"d\");", "Couldn't find game entity", nullptr},
      {"DamageEntity(\"%\", 1, 1);", "Couldn't find game entity", nullptr},
      {"ReplaceEntity(\"%\", \"\", \"n\", \"crate.ent\");", "Couldn't find game entity", nullptr},
      {"FocusOnEntity(\"%\");", "Couldn't find game entity", nullptr},
      {"AddEntityCallback(\"onupdate\", \"%\", \"f\");", "Couldn't find entity", nullptr},
      {"AddEntityCollideCallback(\"enter\", \"%\", \"Crate1\", \"f\");", "Couldn't find entity", nullptr},
      {"StartPlayerLookAt(\"%\", 1, 1);", "Couldn't find entity", nullptr},
      {"CreateSoundEntityAt(\"entity\", \"%\", \"s\", \"impact_metal\");", "Couldn't find entity", nullptr},
  };
  cScriptGame game;
  for (const cCase& c : vCases) {
    CAPTURE(c.msCall);
    auto Call = [&](const std::string& asName) {
      std::string sCall = c.msCall;
      sCall.replace(sCall.find('%'), 1, asName);
      return game.Run(sCall);
    };
    const std::string sMissing = Call("NoSuchThing");
    CHECK(Has(sMissing, "Couldn't find game entity 'NoSuchThing'"));
    CHECK(Has(sMissing, std::string(c.msWarning) + " 'NoSuchThing'"));
    if (c.msWrongKind) {
      const std::string sWrong = Call(c.msWrongKind);
      CHECK(Has(sWrong, std::string(c.msWarning) + " '" + c.msWrongKind + "'"));
      CHECK_FALSE(Has(sWrong, "Couldn't find game entity"));
    }
  }
  // Names of other registries: timers, items, bodies, sectors and map areas, case exact.
  CHECK(Has(game.Run("DestroyTimer(\"NoTimer\");"), "Couldn't find timer 'NoTimer'"));
  CHECK(Has(game.Run("RemoveItem(\"NoItem\");"), "Cannot find item 'NoItem' in inventory"));
  CHECK(Has(game.Run("TeleportBodyToArea(\"NoBody\", \"HallTrigger\", true, false, 0, 0, 0);"),
            "Couldn't find body 'NoBody'"));
  CHECK(Has(game.Run("CreateSoundEntityAt(\"joint\", \"NoJoint\", \"s\", \"x\");"), "Body 'NoJoint' coudln't be found!"));
  CHECK(Has(game.Run("CreateSoundEntityAt(\"Bone\", \"x\", \"s\", \"x\");"),
            "Cannot find type 'Bone' for sound entity position."));
  CHECK(Has(game.Run("LinkSoundEnvToSector(\"NoSector\", \"env\", 1, 0);"), "Sector 'NoSector' does not exist!"));
  CHECK(Has(game.Run("CreateLightFlashAtArea(\"halltrigger\", 1, 1, 1, 1, 1, 0.1f, 0.1f);"),
            "Could not find area 'halltrigger'"));
  // A radio message from a missing entity is logged twice and still queued.
  const std::string sRadio = game.Run("AddRadioMessageAtPos(\"a\", \"b\", \"voice.ogg\", \"Nobody\", 2, 6);");
  CHECK(Has(sRadio, "Could not find game entity Nobody"));
  // SetDoorState reads its arguments and nothing else.
  CHECK(game.Run("SetDoorState(\"NoSuchThing\", \"open\");").empty());
}

TEST_CASE("text, message and game-flow functions") {
  cScriptGame game;
  const std::string sLog = game.Run(
      "AddToTempString(\"a\"); AddToTempString(\"b\"); AddMessageTempString(); AddMessageTempString();\n"
      "AddSubTitle(\"line\", 2); AddSubTitle(\"line\", 2);\n"
      "AddToTempString(\"line\"); AddSubTitleTempString(1);\n"
      "Print(\"key=\" + GetActionKeyString(\"NoSuchAction\") + \"\\n\");\n"
      "if(!StartSchmup(\"KEL738\")) Print(\"code refused\\n\");\n"
      "SetMessagesOverCallback(\"Over\");");
  std::vector<std::wstring> vMessages;
  for (const cGameMessage* pMessage : game.init.mpGameMessageHandler->GetMessages()) vMessages.push_back(pMessage->msText);
  CHECK(vMessages == std::vector<std::wstring>{L"ab", L""});
  // A queued line is not added twice, and the temp string is emptied all the same.
  CHECK(game.init.mpEffectHandler->GetSubTitle()->GetSubTitles().size() == 1);
  CHECK(Has(sLog, "key=ActionNotFound"));
  CHECK(Has(sLog, "code refused"));
  CHECK(game.init.mpGameMessageHandler->GetOnMessagesOverCallback() == "Over");
  // The temp string starts empty again.
  game.Run("AddMessageTempString();");
  CHECK(game.init.mpGameMessageHandler->GetMessages().back()->msText.empty());
}

TEST_CASE("map, notebook, panel, fade and effect functions") {
  cScriptGame game;
  const std::string sLog = game.Run(
      "SetMapGameName(\"Old Store\");\n"
      "AddNotebookTaskText(\"find\", \"Find the key\"); AddNotebookTaskText(\"find\", \"again\");\n"
      "StartNumericalPanel(\"Keypad\", 1, 2, 3, 4, 9.5f, \"OnCode\");\n"
      "FadeOut(0); if(!IsFading()) Print(\"faded at once\\n\");\n"
      "SetupWaveGravity(30, 2, 9.8f, \"X\");");
  CHECK(game.init.mpMapHandler->GetMapGameName() == L"Old Store");
  CHECK(game.init.mpNotebook->GetTasks().size() == 1);
  CHECK(Has(sLog, "Notebook task 'find' already exists"));
  CHECK(game.init.mpNumericalPanel->IsActive());
  CHECK(Has(sLog, "faded at once"));
  CHECK(game.init.mpFadeHandler->GetAlpha() == doctest::Approx(1.0f));
  // A file that is no picture is named in the log; the game goes on.
  CHECK(Has(game.Run("StartImageFlash(0.1f, 0.1f, 0.1f, \"music_gloam.ogg\", false, false); Print(\"on\\n\");"),
            "Couldn't load image 'music_gloam.ogg'!"));
}

TEST_CASE("screen GUI functions: one GUI at a time, nothing without one, selections in range") {
  cScriptGame game;
  game.Write("script_gui.ksc", "void OnStart() { Print(\"gui start\\n\"); }\nvoid OnExit() { Print(\"gui exit\\n\"); }\n");
  game.Write("script_list.gui",
             "<Gui><Main ScriptFile=\"script_gui.ksc\" SkinFile=\"default_skin.xml\" IsFullScreen=\"true\" />"
             "<Fonts/><Images/><Widgets><ListBox Name=\"list\" Size=\"100 60\" Items=\"a|b\" SelectedItem=\"1\" />"
             "</Widgets></Gui>");
  // Without a screen GUI the functions that need one do nothing and getters give their defaults.
  const std::string sNone = game.Run(
      "SetWidgetInt(\"list\", \"selecteditem\", 0); CreateGuiPopUp(\"c\", \"t\", \"ok\", \"\", \"f\");\n"
      "CreateGuiTextView(\"a\", \"b\", \"c\", \"d\", \"\"); SetWidgetCallback(\"list\", \"mousedown\", \"f\");\n"
      "Print(\"sel=\" + GetWidgetInt(\"list\", \"selecteditem\") + \"\\n\");");
  CHECK(Has(sNone, "sel=0"));

  // A second GUI opened over the first closes it first, running its "OnExit()".
  const std::string sOpen = game.Run("OpenScreenGui(\"script_list.gui\"); OpenScreenGui(\"script_list.gui\");");
  CHECK(Count(sOpen, "gui start") == 2);
  CHECK(Count(sOpen, "gui exit") == 1);
  REQUIRE(game.init.mpGameGuiHandler->HasOpenScreenGui());
  auto* pList = static_cast<kes::cWidgetListBox*>(
      game.init.mpGameGuiHandler->GetScreenGui()->GetSet()->GetWidgetFromName("list"));
  REQUIRE(pList != nullptr);

  // Selections outside the items are refused.
  struct cCase {
    int mlValue;
    int mlSelected;
  };
  for (const cCase& c : {cCase{5, 1}, cCase{2, 1}, cCase{-2, 1}, cCase{0, 0}, cCase{-1, -1}}) {
    CAPTURE(c.mlValue);
    game.Run("SetWidgetInt(\"list\", \"SelectedItem\", " + std::to_string(c.mlValue) + ");");
    CHECK(pList->GetSelectedItem() == c.mlSelected);
  }
  CHECK(Has(game.Run("SetWidgetInt(\"list\", \"maxshownitems\", 3);"), "Int property 'maxshownitems' does not exist"));
  CHECK(Has(game.Run("RemoveWidgetItem(\"list\", 9); Print(\"n=\" + GetWidgetInt(\"list\", \"selecteditem\") + \"\\n\");"),
            "n=-1"));
  game.Run("CloseScreenGui();");
  game.init.mpGameGuiHandler->Update(0);
  CHECK_FALSE(game.init.mpGameGuiHandler->HasOpenScreenGui());
}

TEST_CASE("timer, player and inventory functions") {
  cScriptGame game;
  const std::string sLog = game.Run(
      "CreateTimer(\"T\", 5, \"OnT\", false); CreateTimer(\"T\", 7, \"OnT\", false);\n"
      "AddTimerTime(\"T\", 1); DestroyTimer(\"T\"); Print(\"t=\" + GetTimerTime(\"T\") + \"\\n\");\n"
      "GivePlayerDamage(5, \"Acid\"); SetPlayerPose(\"lying\", true);\n"
      "if(!HasItem(\"NoItem\")) Print(\"no item\\n\");");
  // The oldest timer of a name is the one reached; it is only marked until the next step.
  CHECK(Has(sLog, "t=6"));
  const tGameTimerList& lstTimers = game.init.mpMapHandler->GetTimerList();
  int lMarked = 0;
  for (const cGameTimer* pTimer : lstTimers) lMarked += pTimer->msName == "T" && pTimer->mbDeleteMe ? 1 : 0;
  CHECK(lMarked == 1);
  CHECK(Has(sLog, "Damage type Acid does not exist!"));
  CHECK(Has(sLog, "Player pose mode 'lying' does not exist"));
  CHECK(Has(sLog, "no item"));
  game.Run("SetPlayerHealth(40); SetNoFallDamage(true);");
  CHECK(game.init.mpPlayer->GetHealth() == doctest::Approx(40.0f));
  CHECK(game.init.mpPlayer->GetNoFallDamage());
}

TEST_CASE("game entity and interaction functions") {
  cScriptGame game;
  const std::string sLog = game.Run(
      "CreateGameEntityVar(\"crate1\", \"v\", 3); CreateGameEntityVar(\"Crate1\", \"v\", 9);\n"
      "AddGameEntityVar(\"Crate1\", \"v\", 2); Print(\"v=\" + GetGameEntityVar(\"CRATE1\", \"v\") + \"\\n\");\n"
      "SetGameEntityDescription(\"Crate1\", \"A crate\"); SetGameEntityMaxInteractDist(\"Crate1\", 3);\n"
      "ChangeEntityAnimation(\"HallTrigger\", \"Open\", false);\n"
      "SetObjectInteractMode(\"Crate2\", \"GRAB\"); SetObjectInteractMode(\"Crate3\", \"spin\");\n"
      "SetupLinkLoadText(\"ToVault\", \"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 1, 2, \"c\", \"e\", \"i\");\n"
      "SetupLinkLockedProp(\"ToVault\", \"locked\", \"\", \"\"); SetLinkLocked(\"ToVault\", true);\n"
      "SetAreaCustomIcon(\"HallTrigger\", \"ladder\");");
  CHECK(Has(sLog, "v=5"));
  iGameEntity* pCrate = game.Entity("Crate1");
  REQUIRE(pCrate != nullptr);
  CHECK(pCrate->msDescription == L"A crate");
  CHECK(pCrate->mfMaxInteractDist == doctest::Approx(3.0f));
  // An area has no model to animate.
  CHECK(Has(sLog, "Entity 'HallTrigger' has no model to animate"));
  CHECK(dynamic_cast<cGameObject*>(game.Entity("Crate2"))->GetInteractMode() == eObjectInteractMode_Grab);
  CHECK(dynamic_cast<cGameObject*>(game.Entity("Crate3"))->GetInteractMode() == eObjectInteractMode_Static);
  CHECK(Has(sLog, "Invalid object interact mode 'spin'"));
  auto* pLink = dynamic_cast<cGameLink*>(game.Entity("ToVault"));
  REQUIRE(pLink != nullptr);
  CHECK(pLink->msLoadTextCat == "c");
  CHECK(pLink->mfFadeInTime == doctest::Approx(2.0f));
  CHECK(pLink->msLockedSound == "locked");
  CHECK(pLink->mbLocked);
  CHECK(Has(sLog, "Icon type ladder not found!"));
  CHECK(dynamic_cast<cGameArea*>(game.Entity("HallTrigger"))->GetUseCustomIcon());

  // Plain setup of a link empties the loading text again.
  game.Run("SetupLink(\"ToVault\", \"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 1, 1, \"\");");
  CHECK(pLink->msLoadTextCat.empty());
}

TEST_CASE("door, lamp, area and callback functions") {
  cScriptGame game;
  auto* pLamp = dynamic_cast<cGameLamp*>(game.Entity("Lamp1"));
  REQUIRE(pLamp != nullptr);
  const std::string sLog = game.Run(
      "SetLampLit(\"lamp1\", false, false); SetLampLitChangeCallback(\"Lamp1\", \"OnLit\");\n"
      "SetDoorLocked(\"OfficeDoor\", true); SetDoorLockedProperties(\"OfficeDoor\", \"\", \"\", \"rattle\", true);\n"
      "SetupSaveArea(\"SavePoint\", \"Cat\", \"Entry\", \"chime\");\n"
      "AddEntityCallback(\"PlayerLook\", \"Crate1\", \"Looked\"); AddEntityCallback(\"onbreak \", \"Crate1\", \"x\");\n"
      "AddEntityCollideCallback(\"Enter\", \"Crate1\", \"Crate2\", \"In\");\n"
      "RemoveEntityCollideCallback(\"enter\", \"Crate1\", \"CRATE2\");\n"
      "AddEntityCollideCallback(\"Sideways\", \"PLAYER\", \"Crate1\", \"In\");");
  CHECK_FALSE(pLamp->IsLit());
  CHECK(pLamp->msLitChangeCallback == "OnLit");
  auto* pDoor = dynamic_cast<cGameSwingDoor*>(game.Entity("OfficeDoor"));
  REQUIRE(pDoor != nullptr);
  CHECK(pDoor->GetLocked());
  CHECK(pDoor->msLockedSound == "rattle");
  auto* pSave = dynamic_cast<cGameSaveArea*>(game.Entity("SavePoint"));
  CHECK(pSave->msMessageCat == "Cat");
  CHECK(pSave->msSound == "chime");
  CHECK(game.Entity("Crate1")->HasScript(eGameEntityScriptType_PlayerLook));
  CHECK(Has(sLog, "Script type 'onbreak ' doesn't exist!"));
  // The child key is the name as written.
  CHECK(Has(sLog, "Entity 'CRATE2' callback doesn't exist in 'Crate1'"));
  CHECK(Has(sLog, "Collide Type Sideways doesn't exist!"));
}

TEST_CASE("focus, music and splash functions keep to their ranges") {
  cScriptGame game;
  const std::string sLog = game.Run(
      "PlayGameMusic(\"music_gloam.ogg\", 0.5f, 1, true, -3); StopGameMusic(1, -3);\n"
      "SetConstantFocusOnEntity(\"Crate1\"); SetConstantFocusOnEntity(\"\"); FocusOnEntity(\"ToVault\");\n"
      "CreateSplashDamage(\"HallTrigger\", 2, 1, 5, 1, 5, 10, 1);\n"
      "Print(\"done\\n\");");
  CHECK(Has(sLog, "done"));

  // The constant focus follows the entity by name: one removed from the map ends it, and no step
  // reads its body after that.
  game.Run("SetDepthOfFieldActive(true, 0); SetConstantFocusOnEntity(\"Crate2\");");
  cEffect_DepthOfField* pDoF = game.init.mpEffectHandler->GetDepthOfField();
  CHECK(pDoF->GetFocusEntity() == "Crate2");
  game.init.mpMapHandler->RemoveGameEntity(game.Entity("Crate2"));
  for (int i = 0; i < 5; ++i) pDoF->Update(1.0f / 60.0f);
  CHECK(pDoF->GetAmount() > 0);
}
