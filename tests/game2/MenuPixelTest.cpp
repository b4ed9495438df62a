// The menus as drawn: the title page, an option page, a key-mapping page, a load page and the
// death menu against references under tests/data/menus/ (KES_UPDATE_REFERENCES=1 rewrites
// them, and the README's docs/menu.png from the title page); and a settings file whose values
// lie outside every option row's range.
#include <cmath>
#include <cstdlib>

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
