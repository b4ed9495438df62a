// The map-load text in the whole game: a map change with a text shows it at once, the map loads
// behind it, the continue label pulses until a key or a click returns to play; the pictures
// behind it leave the label's place free.
#include <doctest/doctest.h>

#include <algorithm>
#include <vector>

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

TEST_CASE("the load pictures carry no lettering where the continue label is written") {
  cScreenRig rig("maploadtext_label", {{"ShowPreMenu", "false"}, {"ShowMenu", "false"}});
  cMapLoadText* pText = rig.init.mpMapLoadText;
  for (const std::string sPicture : {"loadscreen_default.jpg", "other_mapchange.jpg"}) {
    CAPTURE(sPicture);
    pText->msLoadTextCat = "LoadTexts";
    pText->msLoadTextEntry = "Vault";
    pText->msLoadScreenFile = sPicture;
    pText->SetActive(true);
    rig.Step(2);
    const playrig::tPixels vFrame = rig.Frame();
    pText->SetActive(false);

    // The label as drawn: its green letters (the pulse takes red and blue between 0 and three
    // quarters of green; the picture and the rows of text above are grey or tinted).
    int lX0 = playrig::kScreenW, lY0 = playrig::kScreenH, lX1 = -1, lY1 = -1;
    for (int y = playrig::kScreenH / 2; y < playrig::kScreenH; ++y) {
      for (int x = 0; x < playrig::kScreenW; ++x) {
        const unsigned char* p = &vFrame[(static_cast<size_t>(y) * playrig::kScreenW + static_cast<size_t>(x)) * 3];
        if (p[1] < 120 || p[1] < p[0] + 40 || p[1] < p[2] + 40) continue;
        lX0 = std::min(lX0, x);
        lY0 = std::min(lY0, y);
        lX1 = std::max(lX1, x);
        lY1 = std::max(lY1, y);
      }
    }
    REQUIRE(lX1 - lX0 > 60);  // "Click to continue" was found
    REQUIRE(lY1 - lY0 > 6);

    // Under the label (and the few pixels its shadows reach) the picture, as drawn over the
    // whole screen, is plain backdrop, no brighter than a little above its middle shade there.
    const playrig::tPixels vPicture = playrig::PictureOnScreen(kestest::SourcePath("data/textures/" + sPicture));
    REQUIRE_FALSE(vPicture.empty());
    std::vector<int> vGrey;
    for (int y = std::max(0, lY0 - 12); y <= std::min(playrig::kScreenH - 1, lY1 + 12); ++y) {
      for (int x = std::max(0, lX0 - 12); x <= std::min(playrig::kScreenW - 1, lX1 + 12); ++x) {
        const unsigned char* p = &vPicture[(static_cast<size_t>(y) * playrig::kScreenW + static_cast<size_t>(x)) * 3];
        vGrey.push_back((p[0] + p[1] + p[2]) / 3);
      }
    }
    std::sort(vGrey.begin(), vGrey.end());
    const int lMiddle = vGrey[vGrey.size() / 2];
    CAPTURE(lMiddle);
    CHECK(vGrey.back() - lMiddle <= 40);
  }
}
