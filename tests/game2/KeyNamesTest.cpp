// The name a player reads for each key the game's actions are bound to: the options page's key
// text and the tutorial's subtitles (the scripts' action text) give the same one, from the
// language file, while the settings keep the bindings as numbers.
#include <doctest/doctest.h>

#include <string>

#include "ButtonHandler.h"
#include "DefaultActions.h"
#include "GameScriptsCommon.h"
#include "MainMenuActions.h"
#include "MainMenuWidgets.h"
#include "ScriptGameRig.h"
#include "input/Action.h"
#include "input/Input.h"

using scriptgame::cScriptGame;

namespace {

/// What the subtitles show for the action, through the script function the tutorial calls.
kes::tWString ScriptText(cScriptGame& aGame, const std::string& asAction) {
  GenericScript::TempString().clear();
  aGame.Run("AddToTempStringAction(\"" + asAction + "\");");
  kes::tWString sText = GenericScript::TempString();
  GenericScript::TempString().clear();
  return sText;
}

/// What the options page's key row shows for the action.
kes::tWString OptionsText(cInit* apInit, const std::string& asAction) {
  cMainMenuWidget_Text keyText(apInit, kes::cVector3f(0, 0, 0), L"", kes::cVector2f(17, 17), kes::eFontAlign_Left);
  cMainMenuWidget_KeyButton button(apInit, kes::cVector3f(0, 0, 0), L"Key", kes::cVector2f(17, 17),
                                   kes::eFontAlign_Right, &keyText, asAction);
  return keyText.msText;
}

}  // namespace

TEST_CASE("every bound key shows under one name on the options page and in the tutorial's subtitles") {
  cScriptGame game;
  // The names the language file gives the keys that have one; the rest show as the input.
  const struct {
    const char* msAction;
    const wchar_t* msShown;
  } kNamed[] = {
      {"Run", L"Left Shift"},
      {"Crouch", L"Left Ctrl"},
      {"Jump", L"Space"},
      {"Interact", L"Left mouse button"},
      {"Examine", L"Right mouse button"},
      {"Inventory", L"Tab"},
      {"Forward", L"W"},
      {"QuitGame", L"Command Q"},
  };
  for (const auto& row : kNamed) {
    CAPTURE(row.msAction);
    CHECK(ScriptText(game, row.msAction) == row.msShown);
  }
  for (int i = 0; !gvDefaultActions[i].msName.empty(); ++i) {
    const std::string& sAction = gvDefaultActions[i].msName;
    CAPTURE(sAction);
    const kes::tWString sScript = ScriptText(game, sAction);
    CHECK_FALSE(sScript.empty());
    CHECK(OptionsText(&game.init, sAction) == sScript);
    kes::iAction* pAction = game.init.mpGame->GetInput()->GetAction(sAction);
    REQUIRE(pAction != nullptr);
    CHECK(cButtonHandler::InputDisplayName(game.init.mpGame->GetResources(), pAction->GetInputName()) == sScript);
  }
}

TEST_CASE("the tutorial names its keys through the action text, not the bare input name") {
  const std::string sScript = kestest::ReadFile(kestest::SourcePath("data/maps/level00_tutorial.ksc"));
  REQUIRE_FALSE(sScript.empty());
  CHECK(sScript.find("GetActionKeyString") == std::string::npos);
  // Every line with a key is told through one function, which adds the action's text.
  CHECK(sScript.find("AddToTempStringAction(asAction)") != std::string::npos);
  CHECK(sScript.find("Tell(\"Run\", \"Run\")") != std::string::npos);
}
