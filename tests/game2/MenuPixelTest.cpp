// The menus as drawn: the title page, an option page, a key-mapping page, a load page and the
// death menu against references under tests/data/menus/ (KES_UPDATE_REFERENCES=1 rewrites
// them, and the README's docs/menu.png from the title page); the death menu after a real death,
// its texts' contrast measured on its pixels and its buttons lit by the pointer alone; and a
// settings file whose values lie outside every option row's range.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "HandMouse.h"
#include "MenuRig.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;

namespace {

// As the play test's shots: mean channel difference and share of pixels far off.
const double kMeanTolerance = 2.0;
const double kOffPixelShare = 0.02;
const time_t kT = 1700000000;

void CompareShot(const playrig::tPixels& avShot, const std::string& asName) {
  playrig::CheckShot(avShot, "menus/" + asName, kMeanTolerance, kOffPixelShare);
}

/// The pointer away from every widget, so that nothing is lit and no tip shows.
void Rest(cMenuDriver& d) {
  d.Do([](cInit* apInit) {
    apInit->mpMainMenu->SetMousePos(kes::cVector2f(780, 590));
    return true;
  });
  d.Wait(70);  // every highlight has faded
}

}  // namespace

TEST_CASE("the main menu's pages look as their references") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"true\" ShowIntro=\"false\" FirstStart=\"false\" "
               "AskTutorial=\"true\" /><Graphics Gamma=\"1.0\" Shadows=\"2\" />",
               "menu_pixels");
  run.AddFile("save/spot/Warehouse_12.30.15_ab.sav", "<SaveGame />", kT + 10);
  run.AddFile("save/spot/Vault_09.05.00_cd.sav", "<SaveGame />", kT);
  run.Run([&](cMenuDriver& d) {
    d.Do([](cInit* apInit) { return !apInit->mpMainMenu->IsFadingIn(); });
    Rest(d);
    d.Shot();           // title
    d.Click(220, 344);  // Load Game
    Rest(d);
    d.Shot();
    d.Escape();
    d.Click(220, 395);  // Options
    d.Click(220, 353);  // Graphics
    Rest(d);
    d.Shot();
    d.Escape();
    d.Click(220, 242);  // Controls
    d.Click(220, 335);  // Change Key Mapping
    Rest(d);
    d.Shot();
    d.Quit();
  });
  REQUIRE(run.mShots.size() == 4);
  const char* const vNames[] = {"title", "load", "graphics", "keys"};
  for (size_t i = 0; i < 4; ++i) CompareShot(run.mShots[i], vNames[i]);
  if (playrig::UpdatingReferences())
    CHECK(playrig::SavePNG(kestest::SourcePath("docs/menu.png"), run.mFirstFullShot, playrig::kScreenW, playrig::kScreenH));
}

TEST_CASE("the death menu looks as its reference") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"false\" FirstStart=\"false\" />"
               "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />",
               "menu_death_pixels");
  run.AddFile("save/auto/a.sav", "<SaveGame />", kT);
  run.Run([&](cMenuDriver& d) {
    d.Do([](cInit* apInit) {
      apInit->mpDeathMenu->SetActive(true);
      return true;
    });
    d.Do([](cInit* apInit) { return apInit->mpDeathMenu->GetAlpha() >= 1; });
    d.Wait(10);
    d.Shot();
    d.Quit();
  });
  REQUIRE(run.mShots.size() == 1);
  CompareShot(run.mShots[0], "death");
}

namespace {

/// Relative luminance of an sRGB colour, 0..1.
double Luminance(const unsigned char* apRGB) {
  double fL = 0;
  const double vWeights[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    const double c = apRGB[i] / 255.0;
    fL += vWeights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return fL;
}

/// The contrast of the text drawn in the rectangle against its ground: the ground is the
/// rectangle's middle luminance, the text the luminance farthest from it that a tenth of a
/// percent of the pixels reach (a glyph's core, not a stray pixel).
double TextContrast(const playrig::tPixels& avShot, const kes::cRect2f& aRect) {
  std::vector<double> vL;
  for (int y = static_cast<int>(aRect.y); y < static_cast<int>(aRect.y + aRect.h); ++y)
    for (int x = static_cast<int>(aRect.x); x < static_cast<int>(aRect.x + aRect.w); ++x)
      vL.push_back(Luminance(&avShot[(static_cast<size_t>(y) * playrig::kScreenW + x) * 3]));
  if (vL.empty()) return 0;
  std::vector<double> vSorted = vL;
  std::sort(vSorted.begin(), vSorted.end());
  const double fGround = vSorted[vSorted.size() / 2];
  std::vector<double> vOff;
  for (double fL : vL) vOff.push_back(std::fabs(fL - fGround));
  std::sort(vOff.begin(), vOff.end());
  const size_t lAt = vOff.size() - 1 - vOff.size() / 1000;
  double fText = 0;
  for (double fL : vL)
    if (std::fabs(std::fabs(fL - fGround) - vOff[lAt]) < 1e-9) fText = fL;
  return (std::max(fText, fGround) + 0.05) / (std::min(fText, fGround) + 0.05);
}

/// The pixels in the rectangle that are clearly red: red well above green and blue.
int RedPixels(const playrig::tPixels& avShot, const kes::cRect2f& aRect) {
  int lRed = 0;
  for (int y = static_cast<int>(aRect.y); y < static_cast<int>(aRect.y + aRect.h); ++y)
    for (int x = static_cast<int>(aRect.x); x < static_cast<int>(aRect.x + aRect.w); ++x) {
      const unsigned char* p = &avShot[(static_cast<size_t>(y) * playrig::kScreenW + x) * 3];
      if (p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) ++lRed;
    }
  return lRed;
}

/// The death menu's pointer moved to the place by a hand on the mouse: motion events of at most
/// 8 pixels a step through the game's input, until it is there.
void MoveDeathPointer(cMenuDriver& d, float x, float y) {
  d.Do([x, y](cInit* apInit) {
    const kes::cVector2f vLeft = kes::cVector2f(x, y) - apInit->mpDeathMenu->GetMousePos();
    if (std::fabs(vLeft.x) < 1 && std::fabs(vLeft.y) < 1) return true;
    handmouse::Move(static_cast<int>(std::clamp(vLeft.x, -8.0f, 8.0f)),
                    static_cast<int>(std::clamp(vLeft.y, -8.0f, 8.0f)), false);
    return false;
  });
}

}  // namespace

TEST_CASE("the death menu after a death: its texts stand out from the page, and only the pointer lights a button") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"false\" FirstStart=\"false\" />"
               "<Controls MouseSensitivity=\"1.0\" />"
               "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />",
               "menu_death_hover");
  run.AddFile("save/auto/a.sav", "<SaveGame />", kT);
  kes::cRect2f continueRect, backRect;
  float fLitOver = 0, fLitAway = 1, fLitAgain = 1, fLitReopened = 1;
  run.Run([&](cMenuDriver& d) {
    d.mbKeepFullShots = true;
    d.Wait(30);
    d.Do([](cInit* apInit) {
      apInit->RunScriptCommand("GivePlayerDamage(500.0f, \"BloodSplash\")");
      return true;
    });
    d.Do([](cInit* apInit) { return apInit->mpDeathMenu->IsActive() && apInit->mpDeathMenu->GetAlpha() >= 1; });
    d.Do([&](cInit* apInit) {
      const std::list<cDeathMenuButton*>& lstButtons = apInit->mpDeathMenu->GetButtons();
      if (lstButtons.size() != 2) return true;
      continueRect = lstButtons.front()->GetRect();
      backRect = lstButtons.back()->GetRect();
      return true;
    });
    // Where the menu opens, the pointer is on no button: nothing is lit.
    d.Wait(60);
    d.Shot();
    MoveDeathPointer(d, 400, 302);
    d.Wait(90);
    d.Do([&](cInit* apInit) {
      fLitOver = apInit->mpDeathMenu->GetButtons().front()->GetHighlight();
      return true;
    });
    d.Shot();
    MoveDeathPointer(d, 700, 540);
    d.Wait(60);
    d.Do([&](cInit* apInit) {
      fLitAway = apInit->mpDeathMenu->GetButtons().front()->GetHighlight();
      return true;
    });
    d.Shot();
    // Over it and straight away again, quicker than the light fades in.
    MoveDeathPointer(d, 400, 302);
    MoveDeathPointer(d, 120, 80);
    d.Wait(60);
    d.Do([&](cInit* apInit) {
      fLitAgain = apInit->mpDeathMenu->GetButtons().front()->GetHighlight();
      return true;
    });
    d.Shot();
    // Left on it when the menu closes, the pointer lights nothing when it opens again (the dead
    // player's death opens it again at once).
    MoveDeathPointer(d, 400, 302);
    d.Wait(90);
    d.Do([](cInit* apInit) {
      apInit->mpDeathMenu->SetActive(false);
      return true;
    });
    d.Do([](cInit* apInit) { return apInit->mpDeathMenu->IsActive(); });
    d.Wait(60);
    d.Do([&](cInit* apInit) {
      fLitReopened = apInit->mpDeathMenu->GetButtons().front()->GetHighlight();
      return true;
    });
    d.Shot();
    d.Quit();
  });
  REQUIRE(run.mFullShots.size() == 5);
  REQUIRE(continueRect.w > 0);
  // The heading (centred at 400, 210, a row of 25) and both labels, unlit and lit.
  const kes::cRect2f headingRect(250, 205, 300, 30);
  CHECK(TextContrast(run.mFullShots[0], headingRect) >= 4.5);
  CHECK(TextContrast(run.mFullShots[0], continueRect) >= 4.5);
  CHECK(TextContrast(run.mFullShots[0], backRect) >= 4.5);
  CHECK(TextContrast(run.mFullShots[1], continueRect) >= 4.5);
  // Lit under the pointer, unlit once it has gone.
  CHECK(fLitOver == doctest::Approx(1));
  CHECK(RedPixels(run.mFullShots[1], continueRect) > 20);
  for (size_t i : {0, 2, 3, 4}) {
    CAPTURE(i);
    CHECK(RedPixels(run.mFullShots[i], continueRect) == 0);
    CHECK(RedPixels(run.mFullShots[i], backRect) == 0);
  }
  CHECK(fLitAway == 0);
  CHECK(fLitAgain == 0);
  CHECK(fLitReopened == 0);
}

TEST_CASE(
    "settings outside every option row's range: warnings naming the setting and the file, the rows step from "
    "the defaults") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"true\" FirstStart=\"false\" AskTutorial=\"false\" "
               "Difficulty=\"9\" />"
               "<Graphics ShaderQuality=\"9\" TextureSizeLevel=\"7\" Gamma=\"9\" TextureAnisotropy=\"-2\" "
               "Shadows=\"9\" TextureFilter=\"5\" />"
               "<Controls MouseSensitivity=\"-3\" /><Sound Volume=\"5\" />",
               "menu_bad_settings");
  run.Run([&](cMenuDriver& d) {
    d.Click(220, 395);  // Options
    d.Click(220, 353);  // Graphics
    for (float y : {364.0f, 393.0f}) d.Click(215, y, SDL_BUTTON_RIGHT);  // gamma, shader quality
    d.Click(220, 430);  // Advanced
    for (float y : {257.0f, 286.0f, 402.0f, 431.0f, 460.0f}) d.Click(255, y, SDL_BUTTON_RIGHT);
    d.Click(260, 555);  // Back
    d.Click(220, 465);  // Back (notice)
    d.Click(220, 284);  // OK
    d.Click(220, 316);  // Sound
    d.Click(215, 277);  // volume up
    d.Escape();
    d.Click(220, 242);  // Controls
    d.Click(215, 306);  // sensitivity up
    d.Quit();
  });
  // Refused as the settings are read, so no row ever shows them.
  for (const char* sKey :
       {"Game/Difficulty", "Graphics/ShaderQuality", "Graphics/TextureSizeLevel", "Graphics/Gamma",
        "Graphics/TextureAnisotropy", "Graphics/Shadows", "Graphics/TextureFilter", "Controls/MouseSensitivity"}) {
    CAPTURE(std::string(sKey));
    CHECK(run.LogHas(std::string("Setting ") + sKey + " in '"));
  }
  const int lShader = run.mSettings->GetInt("Graphics", "ShaderQuality", -1);
  CHECK((lShader >= 0 && lShader <= 3));
  const int lSize = run.mSettings->GetInt("Graphics", "TextureSizeLevel", -1);
  CHECK((lSize >= 0 && lSize <= 2));
  CHECK(run.mSettings->GetFloat("Graphics", "Gamma", 0) == doctest::Approx(0.9f));
  CHECK(run.mSettings->GetFloat("Controls", "MouseSensitivity", 0) == doctest::Approx(1.2f));
  CHECK(run.mSettings->GetFloat("Sound", "Volume", 0) <= 1.0f);
}
