// The map-load text in the whole game: a map change with a text shows it at once, the map loads
// behind it, the continue label pulses until a key or a click returns to play; the pictures
// behind it leave the text's and the label's places free. Every way on of the shipped maps carries
// the load text of the map it leads to.
#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MapHandler.h"
#include "MapLoadText.h"
#include "ScreenRig.h"
#include "resources/Resources.h"

using screenrig::cScreenRig;

namespace {

/// The load texts (category and entry) and the pictures that the shipped scripts give their map
/// changes, with the picture a change without one of its own gets.
struct cShippedLoadScreens {
  std::set<std::pair<std::string, std::string>> mTexts;
  std::set<std::string> mPictures{"loadscreen_default.jpg"};
};

cShippedLoadScreens ShippedLoadScreens() {
  cShippedLoadScreens shipped;
  // A change with a text ends in its category, entry and picture; a link without one in its
  // picture.
  const std::regex call(R"(\b(ChangeMap|SetupLinkLoadText|SetupLink)\(([^;]*)\);)");
  const std::regex literal(R"re("([^"]*)")re");
  for (const auto& file : std::filesystem::recursive_directory_iterator(kestest::SourcePath("data"))) {
    if (file.path().extension() != ".ksc") continue;
    const std::string sScript = kestest::ReadFile(file.path().string());
    for (std::sregex_iterator it(sScript.begin(), sScript.end(), call), end; it != end; ++it) {
      std::vector<std::string> vArgs;
      const std::string sArgs = (*it)[2];
      for (std::sregex_iterator arg(sArgs.begin(), sArgs.end(), literal); arg != end; ++arg) vArgs.push_back((*arg)[1]);
      if (vArgs.empty()) continue;
      if (!vArgs.back().empty()) shipped.mPictures.insert(vArgs.back());
      if ((*it)[1] != "SetupLink" && vArgs.size() >= 3)
        shipped.mTexts.insert({vArgs[vArgs.size() - 3], vArgs[vArgs.size() - 2]});
    }
  }
  return shipped;
}

struct cLettersOnArt {
  size_t mlArt = 0, mlLetters = 0, mlOver = 0;
  /// The first letter pixel on the art, in the screen's virtual 800 x 600.
  int mlFirstX = -1, mlFirstY = -1;
};

/// Compares a window drawn with the picture alone to the one with the screen's text too. The
/// picture's art is what stands out of its plain backdrop; the letters are what the text changed
/// of the picture (white letters on the pale title too). Letters touching the art count as lying
/// over it.
cLettersOnArt LettersOnArt(const playrig::tPixels& avPicture, const playrig::tPixels& avScreen, int alW, int alH) {
  std::vector<int> vGrey(static_cast<size_t>(alW) * alH);
  for (size_t i = 0; i < vGrey.size(); ++i)
    vGrey[i] = (avPicture[i * 3] + avPicture[i * 3 + 1] + avPicture[i * 3 + 2]) / 3;
  std::vector<int> vSorted = vGrey;
  std::nth_element(vSorted.begin(), vSorted.begin() + vSorted.size() / 2, vSorted.end());
  const int lArtGrey = vSorted[vSorted.size() / 2] + 40;
  auto isArt = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < alW && y < alH && vGrey[static_cast<size_t>(y) * alW + x] > lArtGrey;
  };
  const int kReach = 2;

  cLettersOnArt count;
  for (int y = 0; y < alH; ++y) {
    for (int x = 0; x < alW; ++x) {
      if (isArt(x, y)) ++count.mlArt;
      const size_t i = static_cast<size_t>(y) * alW + x;
      int lChange = 0;
      for (int c = 0; c < 3; ++c) lChange = std::max(lChange, std::abs(avScreen[i * 3 + c] - avPicture[i * 3 + c]));
      if (lChange <= 40) continue;
      ++count.mlLetters;
      bool bOver = false;
      for (int dy = -kReach; dy <= kReach && !bOver; ++dy)
        for (int dx = -kReach; dx <= kReach && !bOver; ++dx) bOver = isArt(x + dx, y + dy);
      if (!bOver) continue;
      if (count.mlOver++ == 0) {
        count.mlFirstX = x * 800 / alW;
        count.mlFirstY = y * 600 / alH;
      }
    }
  }
  return count;
}

}  // namespace

TEST_CASE("every way on of the shipped maps carries the load text of where it leads") {
  // The load text of each map a way leads into from another map (tools/make_config.py).
  const std::map<std::string, std::string> kMapTexts = {{"map01_warehouse.dae", "Warehouse"},
                                                        {"map02_vault.dae", "Vault"},
                                                        {"map03_cellars.dae", "Cellars"},
                                                        {"level00_tutorial.dae", "Tutorial"}};
  const std::string sLanguage = kestest::ReadFile(kestest::SourcePath("data/config/english.lang"));
  auto translated = [&](const std::string& asCat, const std::string& asEntry) {
    const size_t lCat = sLanguage.find("<CATEGORY Name=\"" + asCat + "\">");
    const size_t lEnd = sLanguage.find("</CATEGORY>", lCat);
    if (lCat == std::string::npos || lEnd == std::string::npos) return false;
    const size_t lEntry = sLanguage.find("<Entry Name=\"" + asEntry + "\">", lCat);
    return lEntry < lEnd && sLanguage.compare(lEntry + asEntry.size() + 15, 8, "</Entry>") != 0;
  };
  const std::regex call(R"(\b(ChangeMap|SetupLinkLoadText|SetupLink)\(([^;]*)\);)");
  const std::regex literal(R"re("([^"]*)")re");
  const std::regex linkArea(R"re(<node id="_area_link_([^"]+)")re");
  int lWays = 0;
  for (const auto& file : std::filesystem::directory_iterator(kestest::SourcePath("data/maps"))) {
    if (file.path().extension() != ".ksc") continue;
    const std::string sOwnMap = file.path().stem().string() + ".dae";
    CAPTURE(sOwnMap);
    const std::string sScript = kestest::ReadFile(file.path().string());
    std::set<std::string> setSetUp;
    for (std::sregex_iterator it(sScript.begin(), sScript.end(), call), end; it != end; ++it) {
      const std::string sCall = (*it)[1], sArgs = (*it)[2];
      CAPTURE(sArgs);
      // SetupLink leaves the link without a text.
      CHECK(sCall != "SetupLink");
      std::vector<std::string> vArgs;
      for (std::sregex_iterator arg(sArgs.begin(), sArgs.end(), literal); arg != end; ++arg) vArgs.push_back((*arg)[1]);
      const bool bLink = sCall == "SetupLinkLoadText";
      REQUIRE(vArgs.size() == (bLink ? 8u : 7u));
      if (bLink) setSetUp.insert(vArgs[0]);
      const std::string sTo = vArgs[bLink ? 1 : 0], sCat = vArgs[bLink ? 5 : 4], sEntry = vArgs[bLink ? 6 : 5];
      // Into another map: that map's load text; within the map: a text of the place.
      if (sTo != sOwnMap) {
        REQUIRE(kMapTexts.count(sTo) == 1);
        CHECK(sCat == "LoadTexts");
        CHECK(sEntry == kMapTexts.at(sTo));
      }
      CHECK(translated(sCat, sEntry));
      ++lWays;
    }
    // Every link area of the map is set up so.
    const std::string sMap = kestest::ReadFile((file.path().parent_path() / sOwnMap).string());
    std::set<std::string> setLinks;
    for (std::sregex_iterator it(sMap.begin(), sMap.end(), linkArea), end; it != end; ++it) setLinks.insert((*it)[1]);
    CHECK(setLinks == setSetUp);
  }
  // The hall's twelve ways within the warehouse, the store's, the vault's two, the cellars' one
  // and the tutorial's.
  CHECK(lWays == 17);
}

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

TEST_CASE(
    "the longest shipped load text leaves the art of every shipped load picture clear, on a 4:3 and a wide window") {
  const cShippedLoadScreens shipped = ShippedLoadScreens();
  REQUIRE_FALSE(shipped.mTexts.empty());
  REQUIRE(shipped.mPictures.size() >= 2);

  // The screen is drawn in a virtual 800 x 600 stretched over the whole window, whatever its shape.
  for (const auto& size : std::vector<std::pair<int, int>>{{800, 600}, {1280, 720}}) {
    const int lW = size.first, lH = size.second;
    CAPTURE(lW);
    cScreenRig rig("maploadtext_art", {{"Width", std::to_string(lW)},
                                       {"Height", std::to_string(lH)},
                                       {"ShowPreMenu", "false"},
                                       {"ShowMenu", "false"}});
    REQUIRE(rig.Game()->GetGraphics()->GetLowLevel()->GetScreenSize() == kes::cVector2f(lW, lH));
    cMapLoadText* pText = rig.init.mpMapLoadText;
    // The longest text: its rows reach furthest up, down and across.
    std::pair<std::string, std::string> text;
    size_t lLongest = 0;
    for (const auto& shippedText : shipped.mTexts) {
      const size_t lLength = rig.Game()->GetResources()->Translate(shippedText.first, shippedText.second).size();
      if (lLength <= lLongest) continue;
      lLongest = lLength;
      text = shippedText;
    }
    REQUIRE(lLongest > 0);
    CAPTURE(text.second);
    for (const std::string& sPicture : shipped.mPictures) {
      CAPTURE(sPicture);
      pText->msLoadTextCat = text.first;
      pText->msLoadTextEntry = text.second;
      pText->msLoadScreenFile = sPicture;
      pText->SetActive(true);
      rig.Step(2);
      // The picture as the screen draws it, without its text; then the whole screen.
      rig.Game()->GetScene()->Render(rig.Updater(), screenrig::kStep);
      const playrig::tPixels vPicture = playrig::ReadBackBuffer(lW, lH);
      rig.Game()->GetGraphics()->GetLowLevel()->SwapBuffers();
      rig.Updater()->OnDraw();
      rig.Game()->GetScene()->Render(rig.Updater(), screenrig::kStep);
      const playrig::tPixels vScreen = playrig::ReadBackBuffer(lW, lH);
      rig.Game()->GetGraphics()->GetLowLevel()->SwapBuffers();
      pText->SetActive(false);

      const cLettersOnArt count = LettersOnArt(vPicture, vScreen, lW, lH);
      INFO("art pixels " << count.mlArt << ", letter pixels " << count.mlLetters << ", letter pixels on the art "
                         << count.mlOver << ", the first at (" << count.mlFirstX << ", " << count.mlFirstY
                         << ") of 800 x 600");
      CHECK(count.mlArt > 0);  // every shipped load picture carries its title
      REQUIRE(count.mlLetters > 200);
      CHECK(count.mlOver == 0);
    }
  }
}
