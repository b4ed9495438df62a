// The shipped language file names every key and mouse button the engine can bind, so that the
// options page and the subtitles never show a bare input name or log a missing entry.
#include <doctest/doctest.h>

#include <string>

#include "ButtonHandler.h"
#include "DefaultActions.h"
#include "ScriptGameRig.h"
#include "game/Game.h"
#include "input/ActionKeyboard.h"
#include "input/ActionMouseButton.h"
#include "input/Input.h"
#include "input/InputTypes.h"

using scriptgame::cScriptGame;

TEST_CASE("every key, every mouse button and every default binding has a name in the language file") {
  cScriptGame game;
  kes::cInput* pInput = game.init.mpGame->GetInput();
  kes::cResources* pResources = game.init.mpGame->GetResources();
  const std::string sBefore = game.mpLog->Text();
  int lNamed = 0;
  auto check = [&](kes::iAction& aAction) {
    CAPTURE(aAction.GetInputName());
    CHECK_FALSE(cButtonHandler::InputDisplayName(pResources, aAction.GetInputName()).empty());
    ++lNamed;
  };
  for (int lKey = 0; lKey < kes::eKey_LastEnum; ++lKey) {
    kes::cActionKeyboard key("Probe", pInput, lKey);
    check(key);
  }
  for (int lButton = 0; lButton < kes::eMButton_LastEnum; ++lButton) {
    kes::cActionMouseButton button("Probe", pInput, lButton);
    check(button);
  }
  // The defaults as a reset of the options binds them, modifiers included.
  game.init.mpButtonHandler->SetDefaultKeys();
  for (int i = 0; !gvDefaultActions[i].msName.empty(); ++i) {
    kes::iAction* pAction = pInput->GetAction(gvDefaultActions[i].msName);
    REQUIRE(pAction != nullptr);
    check(*pAction);
  }
  CHECK(lNamed > kes::eKey_LastEnum);
  const std::string sLog = game.mpLog->Text().substr(sBefore.size());
  CHECK(sLog.find("Could not find language file entry") == std::string::npos);
}
