// The game's script functions called from scripts in a running game on the warehouse map (its
// lamp, crates, door, script, mess and save areas and link): each family changes the game, every
// function that takes a name logs its line for a missing name and for one of the wrong kind, and
// nothing crashes.
#include <doctest/doctest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "EffectHandler.h"
#include "Effect_DepthOfField.h"
#include "Effect_SubTitle.h"
#include "Effect_WaveGravity.h"
#include "FadeHandler.h"
#include "GameArea.h"
#include "GameButton.h"
#include "GameDamageArea.h"
#include "GameEnemy.h"
#include "GameForceArea.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "GameLadder.h"
#include "GameLamp.h"
#include "GameLever.h"
#include "GameLink.h"
#include "GameLiquidArea.h"
#include "GameMessageHandler.h"
#include "GameObject.h"
#include "GameSaveArea.h"
#include "GameSecurityCamera.h"
#include "GameStickArea.h"
#include "GameSwingDoor.h"
#include "GameWheel.h"
#include "GameTypes.h"
#include "Init.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "RadioHandler.h"
#include "Player.h"
#include "SaveHandler.h"
#include "ScriptGameRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkinFont.h"
#include "gui/WidgetListBox.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "system/LowLevelSystem.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

using scriptgame::cScriptGame;
using scriptgame::Count;
using scriptgame::Has;

// Each row is run with a name that no entity has and, where the row gives one, with the name of an
// existing entity of another kind. The two failures leave different traces: a missing name brings
// the general "Couldn't find game entity" line besides the function's own, a wrong kind the
// function's own alone.
TEST_CASE("every function that takes a name logs its line for a missing name and one of the wrong kind") {
  struct cCase {
    // The "%" must be there, since the name is put in its place: without it find gives npos and
    // replace throws. The first one is the one replaced, so a call can carry a single name under
    // test and spells out its other names.
    const char* msCall;  // "%" stands for the name
    // The text up to the quoted name. The checks append the name themselves, so "Couldn't find
    // lamp" becomes "Couldn't find lamp 'NoSuchThing'" in one call and "Couldn't find lamp
    // 'Crate1'" in the other.
    const char* msWarning;
    const char* msWrongKind;  // an entity of the warehouse of another kind (or class); null: any kind counts
  };
  // Several functions come twice with different wrong kinds. The near relatives matter most:
  // SavePoint is refused as an "area entity", Pool as a damage area and Vent as a force area, so
  // being some sort of area is not enough. Getters are written as assignments so that their result
  // has a place to go in the script.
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
      {"SetButtonOn(\"%\", false, false);", "Couldn't find button", "WorksLever"},
      {"SetLeverCallback(\"%\", \"enter\", \"f\");", "Couldn't find lever", "WorksWheel"},
      {"SetLeverStuck(\"%\", 1);", "Couldn't find lever", "WorksButton"},
      {"SetWheelCallback(\"%\", \"enter\", \"f\");", "Couldn't find wheel", "WorksLever"},
      {"ConnectWheelToController(\"%\", \"Crate1\", \"c\", 0, 1);", "Couldn't find wheel", "WorksLever"},
      {"ConnectWheelToJoint(\"%\", \"j\", 0, 1, 1);", "Couldn't find wheel", "Lamp1"},
      {"int i = GetWheelState(\"%\");", "Couldn't find wheel", "WorksButton"},
      {"SetWheelStuck(\"%\", 1);", "Couldn't find wheel", "WorksLever"},
      {"float f = GetWheelSpeed(\"%\");", "Couldn't find wheel", "Crate1"},
      {"DetachBodyFromStickArea(\"%\");", "Couldn't find stick area", "Fire"},
      {"SetupLadder(\"%\", \"a\", \"b\", \"c\");", "Couldn't find ladder", "Socket"},
      {"SetupDamageArea(\"%\", 1, 1, 1, false, false, \"ice\", \"\");", "Couldn't find damage area", "Pool"},
      {"SetupForceArea(\"%\", 1, 1, 1, 1, false, false, true, true);", "Couldn't find force area", "Vent"},
      {"SetupLiquidArea(\"%\", 1, 1, 1, \"\", 1, 1, 1, false);", "Couldn't find liquid area", "Draught"},
      {"SetupSecurityCamera(\"%\", -30, 30, 2, 2, 0.5f, \"\", \"\");", "Couldn't find camera entity",
       "WorksLamp"},
      {"ClearEnemyPatrolNodes(\"%\");", "Couldn't find enemy entity", "Crate1"},
      {"SetEnemyStopAtLastPatrolNode(\"%\", true);", "Couldn't find enemy entity", "Lamp1"},
      {"SetEnemyDeathCallback(\"%\", \"f\");", "Couldn't find enemy entity", "Crate1"},
      {"SetEnemyAttackCallback(\"%\", \"f\");", "Couldn't find enemy entity", "Crate1"},
      {"SetEnemyHuntCallback(\"%\", \"f\");", "Couldn't find enemy entity", "Crate1"},
      {"SetEnemyAnimOverCallback(\"%\", \"f\");", "Couldn't find enemy entity", "Crate1"},
      {"SetEnemyPatrolOverCallback(\"%\", \"f\");", "Couldn't find enemy entity", "Crate1"},
      {"SetEnemyUseTriggers(\"%\", false);", "Couldn't find enemy entity", "Crate1"},
      {"ShowEnemyPlayer(\"%\");", "Couldn't find enemy entity", "WorksCamera"},
      {"SetEnemyPenDoor(\"%\", \"Door1\");", "Couldn't find enemy entity", "Crate1"},
      {"PlayEnemyAnim(\"%\", \"Idle\", false);", "Couldn't find enemy entity", "Crate1"},
      {"AddInfectedFlashlight(\"%\");", "Couldn't find enemy entity", "Crate1"},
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
  // One game serves all the rows, which is possible because the calls are meant to be refused and
  // leave the map as it was. A row that did change an entity would be felt by the rows after it.
  cScriptGame game;
  for (const cCase& c : vCases) {
    CAPTURE(c.msCall);
    // Returns what the log gained from this one call, so lines of earlier rows can't satisfy a
    // check. For the first row and "Crate1" the script becomes SetLampLit("Crate1", true, false);
    auto Call = [&](const std::string& asName) {
      std::string sCall = c.msCall;
      sCall.replace(sCall.find('%'), 1, asName);
      return game.Run(sCall);
    };
    const std::string sMissing = Call("NoSuchThing");
    // The map may have refused the node that made it: the lines name the map.
    CHECK(Has(sMissing, "Couldn't find game entity 'NoSuchThing' in 'map01_warehouse.dae'"));
    CHECK(Has(sMissing, std::string(c.msWarning) + " 'NoSuchThing'"));
    // The lines starting with "Couldn't find entity" are held to the name alone, the others to the
    // name and the map. The conversion to std::string is needed for comparing the text; two plain
    // pointers would be compared by address.
    if (std::string(c.msWarning) != "Couldn't find entity")
      CHECK(Has(sMissing, std::string(c.msWarning) + " 'NoSuchThing' in 'map01_warehouse.dae'"));
    // The guard also protects the calls below, since building a std::string from a null pointer is
    // undefined.
    if (c.msWrongKind) {
      const std::string sWrong = Call(c.msWrongKind);
      CHECK(Has(sWrong, std::string(c.msWarning) + " '" + c.msWrongKind + "'"));
      // The name was found and refused for its kind, so the general line must be absent. This also
      // guards the table itself: if an entity were renamed in the map, the row would turn into a
      // second missing name and fail here instead of passing unnoticed.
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
  // HallTrigger is in the map, yet its lower-case name is not found here, because this function
  // looks among the map areas. Lookups of game entities take any case, as the "crate1" and
  // "CRATE1" calls in a later test show.
  CHECK(Has(game.Run("CreateLightFlashAtArea(\"halltrigger\", 1, 1, 1, 1, 1, 0.1f, 0.1f);"),
            "Could not find area 'halltrigger'"));
  // A radio message from a missing entity is logged twice and still queued.
  const std::string sRadio = game.Run("AddRadioMessageAtPos(\"a\", \"b\", \"voice.ogg\", \"Nobody\", 2, 6);");
  CHECK(Has(sRadio, "Could not find game entity Nobody"));
  // SetDoorState reads its arguments and nothing else.
  CHECK(game.Run("SetDoorState(\"NoSuchThing\", \"open\");").empty());
}

// The temp string is followed through its uses. "a" and "b" are joined to "ab", the first message
// takes that and empties it, and the second message is therefore an empty text. The subtitle
// "line" is then offered three times, the last time by way of the temp string, and stays one
// entry.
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
  // An unknown action gives a readable word instead of an empty text or an aborted script; the
  // calls after it in the same script still run.
  CHECK(Has(sLog, "key=ActionNotFound"));
  CHECK(Has(sLog, "code refused"));
  CHECK(game.init.mpGameMessageHandler->GetOnMessagesOverCallback() == "Over");
  // The temp string starts empty again.
  game.Run("AddMessageTempString();");
  // The newest message tells what the temp string held when this second script began. It is empty
  // because the refused subtitle consumed "line" all the same; otherwise that word would turn up
  // here. The temp string outlives a single script, so the separate Run makes no difference to it.
  CHECK(game.init.mpGameMessageHandler->GetMessages().back()->msText.empty());
}

// The warehouse variable HallTriggered is the tracer: it is set to a value a fresh map doesn't
// have, the map is left and so stored, the store is cleared, and the value found on return tells
// whether the map came from the store or was started anew.
TEST_CASE("ResetGame leaves the running map for the menu; ClearSavedMaps forgets every map but the current one") {
  cScriptGame game;
  kes::cScene* pScene = game.init.mpGame->GetScene();
  cSavedGame* pSaved = game.init.mpSaveHandler->GetSavedGame();
  REQUIRE(pScene->GetLocalVar("HallTriggered") != nullptr);
  // Any value but 0 would do, since 0 is what the freshly entered map is expected to show further
  // down.
  pScene->GetLocalVar("HallTriggered")->mlVal = 5;
  // Changing maps is what stores the warehouse, so without this load there would be nothing for
  // ClearSavedMaps to forget. Load takes the file name with its ending, while saved worlds and
  // loaded maps are found under the name without ".dae".
  REQUIRE(game.init.mpMapHandler->Load("map02_vault.dae", "FromWarehouse"));
  REQUIRE(pSaved->FindSavedWorld("map01_warehouse") != nullptr);
  CHECK(pScene->GetLoadedMaps() == std::set<std::string>{"map01_warehouse", "map02_vault"});

  const std::string sClear = game.Run("ClearSavedMaps();");
  CHECK(Has(sClear, "Clearing all previously saved maps..."));
  CHECK(pSaved->FindSavedWorld("map01_warehouse") == nullptr);
  // The vault stays in the set because the player is in it. The warehouse has to leave both the
  // saved worlds and this set.
  CHECK(pScene->GetLoadedMaps() == std::set<std::string>{"map02_vault"});
  // The warehouse counts as never visited: it is entered fresh, its first-visit calls run again.
  REQUIRE(game.init.mpMapHandler->Load("map01_warehouse.dae", "PlayerStart"));
  REQUIRE(pScene->GetLocalVar("HallTriggered") != nullptr);
  // A warehouse restored from a saved world would bring back the 5.
  CHECK(pScene->GetLocalVar("HallTriggered")->mlVal == 0);
  // Clearing is a single act and does not switch storing off: leaving the vault afterwards stored
  // it as usual.
  CHECK(pSaved->FindSavedWorld("map02_vault") != nullptr);

  const std::string sReset = game.Run("ResetGame();");
  CHECK(game.init.mpMapHandler->GetCurrentMapName().empty());
  CHECK(game.init.mpMainMenu->IsActive());
  CHECK_FALSE(Has(sReset, "not available"));
  // With no current map, the next map load stores nothing for the map that was left.
  REQUIRE(game.init.mpMapHandler->Load("map02_vault.dae", "FromWarehouse"));
  // The warehouse's saved world was cleared earlier and the map was then entered again, so a world
  // found here would have been stored on the way out through the reset or by the load just above.
  CHECK(pSaved->FindSavedWorld("map01_warehouse") == nullptr);
}

// The functions run in one script although the numerical panel opens in the middle of it: the
// panel does not hold up the calls that follow, which is why the fade line can still be expected
// in the log.
TEST_CASE("map, notebook, panel, fade and effect functions") {
  cScriptGame game;
  const std::string sLog = game.Run(
      "SetMapGameName(\"Old Store\");\n"
      "AddNotebookTaskText(\"find\", \"Find the key\"); AddNotebookTaskText(\"find\", \"again\");\n"
      "StartNumericalPanel(\"Keypad\", 1, 2, 3, 4, 9.5f, \"OnCode\");\n"
      "FadeOut(0); if(!IsFading()) Print(\"faded at once\\n\");\n"
      "SetupWaveGravity(30, 2, 9.8f, \"X\");");
  CHECK(game.init.mpMapHandler->GetMapGameName() == L"Old Store");
  // A notebook task is known by its first argument. The second "find" is refused with a log line
  // and "again" does not become a task.
  CHECK(game.init.mpNotebook->GetTasks().size() == 1);
  CHECK(Has(sLog, "Notebook task 'find' already exists"));
  CHECK(game.init.mpNumericalPanel->IsActive());
  CHECK(Has(sLog, "faded at once"));
  // A fade time of 0 is finished inside the call: IsFading is already false on the next script
  // statement and the alpha stands at 1, fully faded out. No game step is needed in between.
  CHECK(game.init.mpFadeHandler->GetAlpha() == doctest::Approx(1.0f));
  // A file that is no picture is named in the log; the game goes on.
  CHECK(Has(game.Run("StartImageFlash(0.1f, 0.1f, 0.1f, \"music_gloam.ogg\", false, false); Print(\"on\\n\");"),
            "Couldn't load image 'music_gloam.ogg'!"));
}

// Works through the life of a screen GUI: calls made before one is open, a second one opened over
// the first, changes to a list box inside it, and the closing. The two files are written by the
// test, so the item count and the starting selection are known here.
TEST_CASE("screen GUI functions: one GUI at a time, nothing without one, selections in range") {
  cScriptGame game;
  // The two prints make opening and closing countable in the log. The GUI file below ties this
  // script to itself through its ScriptFile attribute.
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
  // The 0 is the getter's default, not the list's state: the list box in the file starts with item
  // 1 selected. The print also shows that the calls before it, aimed at a GUI that isn't there,
  // did not end the script.
  CHECK(Has(sNone, "sel=0"));

  // A second GUI opened over the first closes it first, running its "OnExit()".
  const std::string sOpen = game.Run("OpenScreenGui(\"script_list.gui\"); OpenScreenGui(\"script_list.gui\");");
  // Two starts against one exit is the mark of a replaced GUI: the first has been closed and the
  // second is still open. Two exits would mean that nothing is left for the checks below.
  CHECK(Count(sOpen, "gui start") == 2);
  CHECK(Count(sOpen, "gui exit") == 1);
  // The second GUI shares the skin the first loaded, which is nothing to report.
  CHECK_FALSE(Has(sOpen, "already loaded"));
  REQUIRE(game.init.mpGameGuiHandler->HasOpenScreenGui());
  // The static_cast does not test the type. It is right because the file written above declares
  // "list" as a ListBox, and the null check that follows covers a missing name. The pointer
  // belongs to the open GUI and is used while that GUI stays open.
  auto* pList = static_cast<kes::cWidgetListBox*>(
      game.init.mpGameGuiHandler->GetScreenGui()->GetSet()->GetWidgetFromName("list"));
  REQUIRE(pList != nullptr);

  // Selections outside the items are refused.
  struct cCase {
    int mlValue;
    int mlSelected;
  };
  // The items are numbered 0 and 1, and 1 is selected at the start. 5, 2 and -2 are refused and
  // leave 1 standing, with 2 as the first number past the end; 0 is taken, and so is -1, which
  // means no selection. The order counts, because each row starts from the selection the row
  // before it left.
  for (const cCase& c : {cCase{5, 1}, cCase{2, 1}, cCase{-2, 1}, cCase{0, 0}, cCase{-1, -1}}) {
    CAPTURE(c.mlValue);
    // Here the property is written "SelectedItem" and further down "selecteditem"; both reach the
    // same value, so the case of property names does not matter.
    game.Run("SetWidgetInt(\"list\", \"SelectedItem\", " + std::to_string(c.mlValue) + ");");
    CHECK(pList->GetSelectedItem() == c.mlSelected);
  }
  CHECK(Has(game.Run("SetWidgetInt(\"list\", \"maxshownitems\", 3);"), "Int property 'maxshownitems' does not exist"));
  // Removing item 9 of two must neither stop the script nor move the selection. The -1 expected is
  // the one left by the last row of the loop above, so this check depends on that row staying
  // last.
  CHECK(Has(game.Run("RemoveWidgetItem(\"list\", 9); Print(\"n=\" + GetWidgetInt(\"list\", \"selecteditem\") + \"\\n\");"),
            "n=-1"));
  game.Run("CloseScreenGui();");
  // The GUI is checked for being gone after an update of the handler. Its time step is 0, so the
  // closing needs no time to pass.
  game.init.mpGameGuiHandler->Update(0);
  CHECK_FALSE(game.init.mpGameGuiHandler->HasOpenScreenGui());
}

// Setting the callback and losing it are kept apart: the setting script must log nothing, and the
// end of the messages then logs one line or none. The two setter functions share one callback, so
// an empty name given to either takes back a GUI callback set before.
TEST_CASE("a radio end callback for the screen GUI is named in the log only when it is dropped at the end") {
  cScriptGame game;
  const struct {
    const char* msScript;
    bool mbDropped;
  } kCases[] = {
      {"SetRadioOnEndCallbackGui(\"RadioDone\");", true},
      // Replaced before the messages end: nothing was ever lost.
      {"SetRadioOnEndCallbackGui(\"RadioDone\"); SetRadioOnEndCallback(\"\");", false},
      {"SetRadioOnEndCallbackGui(\"RadioDone\"); SetRadioOnEndCallbackGui(\"\");", false},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msScript);
    CHECK(game.Run(c.msScript).empty());
    // The messages end with no screen GUI open.
    const std::string sBefore = game.mpLog->Text();
    // Moving on with no message queued is what ends the radio messages, so the callback comes due
    // here without waiting for a sound to play.
    game.init.mpRadioHandler->NextMessage();
    // Cuts off the text that was in the log before NextMessage, which works because the log grows
    // at its end. What remains belongs to this step alone.
    const std::string sEnd = game.mpLog->Text().substr(sBefore.size());
    // The whole remainder is compared, newline included, and not searched. A second warning would
    // fail the first row, and any line at all would fail the other two.
    CHECK(sEnd == (c.mbDropped ? "WARNING: No screen GUI is open when the radio messages end: end callback "
                                 "'RadioDone()' skipped\n"
                               : ""));
  }
}

// A font named in the GUI file carries three things, a font, a colour and a size, and choosing it
// by name has to hand all three to the widget. The values in the file are picked to be
// recognisable afterwards: red and 20 by 22.
TEST_CASE("screen GUI widgets take a font of the GUI by name and a list box its background depth") {
  cScriptGame game;
  game.Write("script_fonts.gui",
             "<Gui><Main SkinFile=\"default_skin.xml\" IsFullScreen=\"false\" />"
             "<Fonts><Font Name=\"screen\" File=\"font_computer.fnt\" Size=\"20 22\" Color=\"1 0 0 1\" /></Fonts>"
             "<Images/><Widgets><Label Name=\"label\" Size=\"100 20\" /><ListBox Name=\"list\" Size=\"100 60\" />"
             "</Widgets></Gui>");
  game.Run("OpenScreenGui(\"script_fonts.gui\");");
  REQUIRE(game.init.mpGameGuiHandler->HasOpenScreenGui());
  cGameGui* pGui = game.init.mpGameGuiHandler->GetScreenGui();
  kes::iWidget* pLabel = pGui->GetSet()->GetWidgetFromName("label");
  auto* pList = static_cast<kes::cWidgetListBox*>(pGui->GetSet()->GetWidgetFromName("list"));
  REQUIRE(pLabel != nullptr);
  REQUIRE(pList != nullptr);
  const kes::cGuiSkinFont* pFont = pGui->GetFont("screen");
  REQUIRE(pFont != nullptr);
  // The label must not have the font already, or the comparison after the script would hold even
  // if SetWidgetString did nothing.
  REQUIRE(pFont->mpFont != pLabel->GetDefaultFontType());

  game.Run("SetWidgetString(\"label\", \"Font\", \"screen\"); SetWidgetFloat(\"list\", \"BackgroundZ\", -2);");
  CHECK(pLabel->GetDefaultFontType() == pFont->mpFont);
  CHECK(pLabel->GetDefaultFontColor() == kes::cColor(1, 0, 0, 1));
  CHECK(pLabel->GetDefaultFontSize() == kes::cVector2f(20, 22));
  CHECK(pList->GetBackgroundZ() == doctest::Approx(-2.0f));

  // An unknown font is named twice, and the widget keeps the font it has.
  const std::string sLog = game.Run("SetWidgetString(\"label\", \"font\", \"nope\");");
  CHECK(Has(sLog, "Could not find font 'nope'"));
  CHECK(Has(sLog, "Could not find gui font nope!"));
  // A failed lookup changes nothing: the label still has the "screen" font and its size from the
  // successful call, rather than falling back to the skin's font.
  CHECK(pLabel->GetDefaultFontType() == pFont->mpFont);
  CHECK(pLabel->GetDefaultFontSize() == kes::cVector2f(20, 22));
}

// Two timers named "T" are made, with 5 and 7 seconds. AddTimerTime reaches the first and makes it
// 6, and DestroyTimer marks that same one. It stays in the list, so the time read afterwards is
// still 6; had it been removed at once, the 7 of the second timer would be printed.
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
  // Adds 1 when the name fits and the timer is marked, the && being evaluated before the ?:. Of
  // the two timers called "T" one may be marked; a count of 2 would mean that DestroyTimer took
  // both.
  for (const cGameTimer* pTimer : lstTimers) lMarked += pTimer->msName == "T" && pTimer->mbDeleteMe ? 1 : 0;
  CHECK(lMarked == 1);
  CHECK(Has(sLog, "Damage type Acid does not exist!"));
  CHECK(Has(sLog, "Player pose mode 'lying' does not exist"));
  CHECK(Has(sLog, "no item"));
  // The health is set outright and after the damage call of the first script, so the 40 checked
  // next doesn't depend on what that call took away.
  game.Run("SetPlayerHealth(40); SetNoFallDamage(true);");
  CHECK(game.init.mpPlayer->GetHealth() == doctest::Approx(40.0f));
  CHECK(game.init.mpPlayer->GetNoFallDamage());
}

// One script touches crates, an area and a link, and its effects are read from the entities
// afterwards. The variable shows the rules in numbers: it is created as 3, the second creation
// with 9 leaves it alone, and adding 2 makes 5. An overwriting creation would have given 11.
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
  // The mode word is taken in any case, so "GRAB" works. The unknown word "spin" on the third
  // crate is logged, and that crate is Static afterwards.
  CHECK(dynamic_cast<cGameObject*>(game.Entity("Crate2"))->GetInteractMode() == eObjectInteractMode_Grab);
  CHECK(dynamic_cast<cGameObject*>(game.Entity("Crate3"))->GetInteractMode() == eObjectInteractMode_Static);
  CHECK(Has(sLog, "Invalid object interact mode 'spin'"));
  auto* pLink = dynamic_cast<cGameLink*>(game.Entity("ToVault"));
  REQUIRE(pLink != nullptr);
  CHECK(pLink->msLoadTextCat == "c");
  // The two times are given as 1 and 2, and the fade-in is the second. Different numbers are used
  // so that a mix-up of the two would be seen.
  CHECK(pLink->mfFadeInTime == doctest::Approx(2.0f));
  CHECK(pLink->msLockedSound == "locked");
  CHECK(pLink->mbLocked);
  CHECK(Has(sLog, "Icon type ladder not found!"));
  // The unknown icon name is logged, yet the area is switched to a custom icon all the same. A
  // script that misspells an icon therefore still changes how the area is marked.
  CHECK(dynamic_cast<cGameArea*>(game.Entity("HallTrigger"))->GetUseCustomIcon());

  // Plain setup of a link empties the loading text again.
  game.Run("SetupLink(\"ToVault\", \"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 1, 1, \"\");");
  CHECK(pLink->msLoadTextCat.empty());
}

// Type words and entity names are given in mixed case throughout to show where case counts.
// "lamp1" finds Lamp1 and "PlayerLook" and "Enter" are understood, while the child name of a
// collide callback has to match as it was written.
TEST_CASE("door, lamp, area and callback functions") {
  cScriptGame game;
  auto* pLamp = dynamic_cast<cGameLamp*>(game.Entity("Lamp1"));
  REQUIRE(pLamp != nullptr);
  // The lamp is put out before its change callback is set, so this script's own SetLampLit cannot
  // set off "OnLit". The calls with unknown words stand among valid ones and must not stop those
  // after them.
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
  // Type words are not trimmed: the blank at the end of "onbreak " is enough to make it unknown,
  // and the quoted text in the log keeps the blank visible.
  CHECK(Has(sLog, "Script type 'onbreak ' doesn't exist!"));
  // The child key is the name as written.
  CHECK(Has(sLog, "Entity 'CRATE2' callback doesn't exist in 'Crate1'"));
  CHECK(Has(sLog, "Collide Type Sideways doesn't exist!"));
}

// The music calls are given -3 as their last argument, and the focus is set, cleared with an empty
// name and set elsewhere. For this first script the one demand is that it reaches its last line,
// which the printed "done" proves.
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
  // The entity is looked up at the moment of removal and no pointer to it is kept in the test. The
  // effect is left with the name "Crate2", which no longer leads to anything.
  game.init.mpMapHandler->RemoveGameEntity(game.Entity("Crate2"));
  // The effect is stepped by itself, without a step of the whole game, so what happens here comes
  // from its own search for the missing entity. Several steps are made because the first one after
  // the removal might differ from those that follow.
  for (int i = 0; i < 5; ++i) pDoF->Update(1.0f / 60.0f);
  // The end of the focus is not the end of the effect: the depth of field keeps its amount and
  // remains switched on.
  CHECK(pDoF->GetAmount() > 0);
}

// The order inside the script matters. The button's callback and affected entities are set up
// first and the button is switched in the last call, so that one switch shows both at work. The
// failing connections of the wheel stand in between and must leave the wheel as it was.
TEST_CASE("button, lever, wheel and security camera functions") {
  cScriptGame game;
  auto* pButton = dynamic_cast<cGameButton*>(game.Entity("WorksButton"));
  auto* pLever = dynamic_cast<cGameLever*>(game.Entity("WorksLever"));
  auto* pWheel = dynamic_cast<cGameWheel*>(game.Entity("WorksWheel"));
  auto* pCamera = dynamic_cast<cGameCamera*>(game.Entity("WorksCamera"));
  auto* pLamp = dynamic_cast<cGameLamp*>(game.Entity("WorksLamp"));
  // The second pair of brackets makes one bool of the condition, because doctest takes a plain
  // expression apart to print it and does not accept && in that form.
  REQUIRE((pButton && pLever && pWheel && pCamera && pLamp));
  // SetupButton adds to the affected entities the map already gave the button and does not replace
  // them. The count from before is therefore needed to find the two new names at the end.
  const size_t lAffected = pButton->GetAffectedEntities().size();
  const std::string sLog = game.Run(
      "SetupButton(\"WorksButton\", \"WorksButtonSwitched\", \" WorksLamp,,\\tCrate1 \");\n"
      "SetLeverCallback(\"WorksLever\", \"ENTER\", \"In\"); SetLeverCallback(\"WorksLever\", \"sideways\", \"x\");\n"
      "SetLeverStuck(\"WorksLever\", 1); SetLeverStuck(\"WorksLever\", 2);\n"
      "SetWheelCallback(\"WorksWheel\", \"During\", \"Turning\"); SetWheelStuck(\"WorksWheel\", -1);\n"
      "ConnectWheelToJoint(\"WorksWheel\", \"NoJoint\", 0, 1, 1);\n"
      "ConnectWheelToController(\"WorksWheel\", \"NoEntity\", \"c\", 0, 1);\n"
      "Print(\"wheel=\" + GetWheelState(\"WorksWheel\") + \",\" + GetWheelAngle(\"WorksWheel\") + \"\\n\");\n"
      "SetupSecurityCamera(\"WorksCamera\", -15, 15, 1, 1, 0.3f, \"A\", \"B\");\n"
      "SetSecurityCameraAlerted(\"WorksCamera\", true);\n"
      "SetButtonOn(\"WorksButton\", false, false);");
  // The list is split at blanks, tabs and commas, without empty names.
  REQUIRE(pButton->GetAffectedEntities().size() == lAffected + 2);
  CHECK(pButton->GetAffectedEntities()[lAffected] == "WorksLamp");
  CHECK(pButton->GetAffectedEntities()[lAffected + 1] == "Crate1");
  CHECK(pButton->msCallbackFunc == "WorksButtonSwitched");
  // Switched off: the map script's callback hears of it and the affected lamp goes out.
  CHECK_FALSE(pButton->IsOn());
  CHECK(Has(sLog, "Button WorksButton off"));
  CHECK_FALSE(pLamp->IsLit());
  // What switching off means depends on the entity: the lamp goes dark, while a crate, which has
  // no light to lose, becomes inactive.
  CHECK_FALSE(game.Entity("Crate1")->IsActive());
  CHECK(pLever->GetCallback(eGameLeverAction_Enter) == "In");
  // The refused word "sideways" must not end up under some other action. "Leave" was never set and
  // is looked at as the witness.
  CHECK(pLever->GetCallback(eGameLeverAction_Leave).empty());
  CHECK(pLever->IsStuck());
  CHECK(pWheel->GetCallback(eGameLeverAction_During) == "Turning");
  // For the wheel -1 counts as stuck, as 1 and 2 do for the lever above; the lever is freed with 0
  // at the end.
  CHECK(pWheel->IsStuck());
  CHECK(Has(sLog, "Couldn't find joint 'NoJoint'"));
  CHECK(Has(sLog, "Couldn't find controller entity 'NoEntity'"));
  // State and angle are both 0: the two failed connections and the stuck setting have not turned
  // the wheel. Both values are printed without decimals, so the float appears as "0" too.
  CHECK(Has(sLog, "wheel=0,0"));
  CHECK(pCamera->IsAlerted());

  // Freed again, the lever moves between its ends.
  game.Run("SetLeverStuck(\"WorksLever\", 0);");
  CHECK_FALSE(pLever->IsStuck());
}

// Each set-up function is given values that differ from one another or alternate, and these are
// then read back from the entity's fields. An argument stored in the wrong place shows up as a
// wrong number or text.
TEST_CASE("stick area, ladder and area set-ups") {
  cScriptGame game;
  auto* pSocket = dynamic_cast<cGameStickArea*>(game.Entity("Socket"));
  auto* pLadder = dynamic_cast<cGameLadder*>(game.Entity("WorkLadder"));
  auto* pFire = dynamic_cast<cGameDamageArea*>(game.Entity("Fire"));
  auto* pDraught = dynamic_cast<cGameForceArea*>(game.Entity("Draught"));
  auto* pPool = dynamic_cast<cGameLiquidArea*>(game.Entity("Pool"));
  iGameEntity* pFuse = game.Entity("Fuse1");
  REQUIRE((pSocket && pLadder && pFire && pDraught && pPool && pFuse && !pFuse->GetBodies().empty()));
  // The entity must have a body before the first is taken, which the last condition above makes
  // sure of. The body's name is read here because AttachBodyToStickArea goes by body names, not by
  // the entity's name "Fuse1".
  kes::iPhysicsBody* pFuseBody = pFuse->GetBodies()[0];
  // The flag is static, shared by all stick areas and kept from one test to the next. It is
  // cleared first so that finding it true afterwards is the work of this script's AllowAttachment.
  cGameStickArea::mbAllowAttachment = false;
  const std::string sLog = game.Run(
      "SetupStickArea(\"Socket\", false, true, false, false, 0.5f, \"as\", \"ds\", \"aps\", \"dps\", \"af\", \"df\");\n"
      "AllowAttachment();\n"
      "AttachBodyToStickArea(\"Socket\", \"" + pFuseBody->GetName() + "\"); AttachBodyToStickArea(\"Socket\", \"NoBody\");\n"
      "SetupLadder(\"WorkLadder\", \"on\", \"up\", \"down\");\n"
      "SetupDamageArea(\"Fire\", 3, 2, 4, true, false, \"ICE\", \"hurt\");\n"
      "SetupForceArea(\"Draught\", 5, 6, 7, 8, false, true, false, true);\n"
      "SetupLiquidArea(\"Pool\", 50, 2, 3, \"\", 0.1f, 0.2f, 0.3f, false);");
  CHECK(cGameStickArea::mbAllowAttachment);
  CHECK_FALSE(pSocket->mbCanDeatch);
  CHECK(pSocket->mbMoveBody);
  CHECK_FALSE(pSocket->mbRotateBody);
  CHECK_FALSE(pSocket->mbCheckCenterInArea);
  CHECK(pSocket->mfPoseTime == doctest::Approx(0.5f));
  CHECK(pSocket->msAttachSound == "as");
  CHECK(pSocket->msDetachPS == "dps");
  CHECK(pSocket->msAttachFunction == "af");
  CHECK(pSocket->msDetachFunction == "df");
  // The second attach call names a body that doesn't exist. It is logged, and the fuse attached
  // just before it stays in the socket.
  CHECK(pSocket->GetAttachedBody() == pFuseBody);
  CHECK(Has(sLog, "Couldn't find body 'NoBody'"));
  CHECK(pLadder->msAttachSound == "on");
  CHECK(pLadder->msClimbUpSound == "up");
  CHECK(pLadder->msClimbDownSound == "down");
  CHECK(pFire->GetDamage() == doctest::Approx(3.0f));
  CHECK(pFire->GetUpdatesPerSec() == doctest::Approx(2.0f));
  CHECK(pFire->GetStrength() == 4);
  CHECK(pFire->GetDisableObjects());
  CHECK_FALSE(pFire->GetDisableEnemies());
  // The damage kind is read in any case, so "ICE" gives Ice. This value also prepares the unknown
  // kind tried at the end of the test.
  CHECK(pFire->GetDamageType() == ePlayerDamageType_Ice);
  CHECK(pFire->GetDamageSound() == "hurt");
  // The last four in the scripts' order: mass, point, bodies, characters.
  CHECK(pDraught->GetMaxForce() == doctest::Approx(5.0f));
  CHECK(pDraught->GetMaxMass() == doctest::Approx(8.0f));
  CHECK_FALSE(pDraught->GetMulWithMass());
  CHECK(pDraught->GetForceAtPoint());
  CHECK_FALSE(pDraught->GetAffectBodies());
  // The switches go in as false, true, false, true, so two neighbours that changed places would
  // each fail their check.
  CHECK(pDraught->GetAffectCharacters());
  CHECK(pPool->GetDensity() == doctest::Approx(50.0f));
  CHECK(pPool->GetAngularViscosity() == doctest::Approx(3.0f));
  CHECK(pPool->GetColor().b == doctest::Approx(0.3f));
  // A script gives red, green and blue alone; the alpha is filled in as 1.
  CHECK(pPool->GetColor().a == doctest::Approx(1.0f));
  CHECK_FALSE(pPool->GetHasWaves());

  // Released by script; an unknown damage kind is the blood splash, with the text as written.
  const std::string sLog2 = game.Run("DetachBodyFromStickArea(\"Socket\"); DetachBodyFromStickArea(\"Socket\");\n"
                                     "SetupDamageArea(\"Fire\", 1, 1, 1, false, false, \"Lava\", \"\");");
  // The socket is released twice in a row, and the second call finds it empty. It must leave the
  // area empty and let the script go on to the damage area.
  CHECK(pSocket->GetAttachedBody() == nullptr);
  CHECK(Has(sLog2, "Damage type Lava does not exist!"));
  // The area was set to Ice before, so the blood splash was put there by the failed lookup and is
  // not merely what was left. An unknown kind changes the area, unlike an unknown interact type or
  // font, which is refused.
  CHECK(pFire->GetDamageType() == ePlayerDamageType_BloodSplash);
}

TEST_CASE("enemy functions on the kennel's dog") {
  // The path nodes' edge cache is written beside the map; the data set does not ship it.
  struct cRemoveNodeCache {
    ~cRemoveNodeCache() { std::remove(kestest::SourcePath("data/maps/map_kennel_dog.nodes").c_str()); }
  } removeNodeCache;
  cScriptGame game("map_kennel.dae", "KennelStart");
  auto* pDog = dynamic_cast<iGameEnemy*>(game.Entity("Dog1"));
  REQUIRE(pDog != nullptr);
  // The dog may come from the map with patrol nodes of its own. The new node is appended, so the
  // earlier count plus one is what to expect, with the new node at the back.
  const size_t lNodes = pDog->mvPatrolNodes.size();
  // The calls stay on one dog and include an animation it doesn't have and two functions for
  // another kind of enemy. The getter's value is printed so that it can be compared with the dog's
  // own health outside the script.
  const std::string sLog = game.Run(
      "AddEnemyPatrolNode(\"dog1\", \"K0_0\", 2, \"Sniff\"); SetEnemyStopAtLastPatrolNode(\"Dog1\", true);\n"
      "SetEnemyDeathCallback(\"Dog1\", \"Died\"); SetEnemyAttackCallback(\"Dog1\", \"Bit\");\n"
      "SetEnemyHuntCallback(\"Dog1\", \"Hunts\"); SetEnemyAnimOverCallback(\"Dog1\", \"AnimDone\");\n"
      "SetEnemyPatrolOverCallback(\"Dog1\", \"Walked\"); SetEnemyUseTriggers(\"Dog1\", false);\n"
      "Print(\"health=\" + GetEnemyHealth(\"Dog1\") + \"\\n\");\n"
      "PlayEnemyAnim(\"Dog1\", \"NoSuchAnimation\", false);\n"
      "SetInfectedWeapon(\"Dog1\", \"w.dae\", 1, 0, 0, 0, 0, 0, 0); AddInfectedFlashlight(\"Dog1\");");
  REQUIRE(pDog->mvPatrolNodes.size() == lNodes + 1);
  CHECK(pDog->mvPatrolNodes.back().msNodeName == "K0_0");
  CHECK(pDog->mvPatrolNodes.back().mfWaitTime == doctest::Approx(2.0f));
  CHECK(pDog->mvPatrolNodes.back().msAnimation == "Sniff");
  CHECK(pDog->mbStopAtLastPathNode);
  CHECK(pDog->msOnDeathCallback == "Died");
  CHECK(pDog->msOnAttackCallback == "Bit");
  CHECK(pDog->msOnHuntCallback == "Hunts");
  CHECK(pDog->msAnimOverCallback == "AnimDone");
  CHECK(pDog->msPatrolOverCallback == "Walked");
  CHECK_FALSE(pDog->GetUsesTriggers());
  const size_t lHealth = sLog.find("health=");
  REQUIRE(lHealth != std::string::npos);
  // The number starts 7 characters after the match, the length of "health=". stof stops at the
  // first character that is no part of a number, so the rest of the log behind it does no harm.
  CHECK(std::stof(sLog.substr(lHealth + 7)) == doctest::Approx(pDog->GetHealth()));
  // The dog is not the kind that carries gear: both functions refuse it by name.
  CHECK(Count(sLog, "Couldn't find enemy entity 'Dog1'") == 2);
  CHECK_FALSE(Has(sLog, "Couldn't find game entity"));

  // Shown the player, the dog hunts towards a point just above the player's feet.
  game.Run("ClearEnemyPatrolNodes(\"Dog1\"); ShowEnemyPlayer(\"Dog1\");");
  CHECK(pDog->mvPatrolNodes.empty());
  // The position in the patrol goes back to 0 together with the emptying; an old number would
  // point past the end of the list as soon as the dog looked for its next node.
  CHECK(pDog->mlCurrentPatrolNode == 0);
  CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Hunt);
  const kes::cVector3f vFeet = game.init.mpPlayer->GetCharacterBody()->GetFeetPosition();
  // The height is expected 0.1 above the feet, while x is taken over unchanged. The feet are read
  // after the script and without a game step in between, so the player has not moved since the dog
  // was shown him.
  CHECK(pDog->mvLastPlayerPos.y == doctest::Approx(vFeet.y + 0.1f));
  CHECK(pDog->mvLastPlayerPos.x == doctest::Approx(vFeet.x));
}
