// The game's modules keep the updateable names and the input states the rest of the game
// relies on.
#include <doctest/doctest.h>

#include "ButtonHandler.h"
#include "ButtonHandlerRig.h"
#include "DeathMenu.h"
#include "Init.h"
#include "PlayerHands.h"

TEST_CASE("the game's modules answer to the names the updater logs them by") {
  cInit init;
  CHECK(gpInit == &init);
  CHECK(cDeathMenu(&init).GetName() == "NumericalPanel");
  CHECK(cPlayerHands(&init).GetName() == "FadeHandler");
}

TEST_CASE("the button handler starts in the game state") {
  kestest::cButtonRig rig;
  CHECK(rig.Handler().GetName() == "ButtonHandler");
  CHECK(rig.Handler().GetState() == eButtonHandlerState_Game);
}
