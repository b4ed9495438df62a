// The map-load text in the whole game: a map change with a text shows it at once, the map loads
// behind it, the continue label pulses until a key or a click returns to play.
#include <doctest/doctest.h>

#include "MapHandler.h"
#include "MapLoadText.h"
#include "ScreenRig.h"

using screenrig::cScreenRig;

TEST_CASE("a map change with a text shows it over its picture until a key or a click") {
  cScreenRig rig("maploadtext", {{"ShowPreMenu", "false"}, {"ShowMenu", "false"}});
  cMapLoadText* pText = rig.init.mpMapLoadText;
  REQUIRE(rig.init.mpMapHandler->GetCurrentMapName() == "map01_warehouse");

  // Also in the same step as the change: the screen opens with its rows while the map loads.
  rig.init.mpMapHandler->ChangeMap("map02_vault.dae", "FromWarehouse", "", "", 0, 0, "LoadTexts", "Vault", "");
  rig.Step(2);
  REQUIRE(pText->IsActive());
  CHECK(rig.init.mpMapHandler->GetCurrentMapName() == "map02_vault");
  CHECK(rig.Container() == "MapLoadText");
  CHECK(rig.InputState() == eButtonHandlerState_MapLoadText);
  CHECK(pText->GetRows().size() == 1);

  // The pulse goes up to 1 in a second and back in the next; it is not reset by a new opening.
  rig.StepUntil([&] { return pText->GetPulse() >= 1; }, 200);
  CHECK(std::abs(pText->GetPulse() - 1) < 1e-4);
  rig.Step(30);
  CHECK(pText->GetPulse() == doctest::Approx(0.5).epsilon(0.05));
  screenrig::CheckShot(rig.Frame(), "maploadtext");

  // Escape and a click in one step close it once.
  rig.Press(true, true);
  CHECK_FALSE(pText->IsActive());
  CHECK(rig.Container() == "Default");
  CHECK(rig.InputState() == eButtonHandlerState_Game);
  const float fKept = pText->GetPulse();

  // A background that does not load leaves the screen dark behind the text, not white.
  const size_t lLogBefore = rig.Log().size();
  pText->msLoadTextCat = "LoadTexts";
  pText->msLoadTextEntry = "Warehouse";
  pText->msLoadScreenFile = "nothere.jpg";
  pText->SetActive(true);
  CHECK(rig.Log().substr(lLogBefore).find("nothere.jpg") != std::string::npos);
  CHECK(pText->GetPulse() == fKept);
  const playrig::tPixels vFrame = rig.Frame();
  CHECK(screenrig::MeanBrightness(vFrame, 0, 0, 800, 600) < 40);
  CHECK(screenrig::MeanBrightness(vFrame, 20, 220, 780, 280) > 2);
  pText->SetActive(false);
}
