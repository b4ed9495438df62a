// The font manager: fonts found by bare name and shared by lower-case name, the extension
// decides the reader, and failures give null with one line naming the font.
#include <doctest/doctest.h>

#include <string>

#include "Drawer2DRig.h"
#include "graphics/FontData.h"
#include "resources/FontManager.h"

using namespace kes;
using kestest::cDrawerRig;
using kestest::tPx;

TEST_CASE("fonts are loaded once, shared by lower-case name and released by their last user") {
  cDrawerRig rig("fontmanager_share");
  REQUIRE(kestest::WriteFile(rig.msDir + "/Menu.fnt", kestest::ReadFile(kestest::DataPath("graphics/fonts/tiny.fnt"))));
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/tiny_0.png", 32, 20, [](int, int) { return tPx{255, 255, 255, 255}; }));
  rig.IndexFolder();
  cFontManager* pManager = rig.mpResources->GetFontManager();
  REQUIRE(pManager != nullptr);

  iFontData* pFont = pManager->CreateFontData("Menu.FNT", 16, 32, 255);
  REQUIRE(pFont != nullptr);
  CHECK(pFont->GetName() == "menu.fnt");
  CHECK(pFont->GetGlyph('A') != nullptr);
  CHECK(pManager->CreateFontData("menu.fnt", 20, 32, 255) == pFont);
  CHECK(pManager->Create("MENU.fnt") == pFont);
  CHECK(pFont->GetUserCount() == 3);

  pManager->Destroy(pFont);
  pManager->Destroy(pFont);
  CHECK(pManager->GetByName("menu.fnt") == pFont);
  pManager->Destroy(pFont);
  CHECK(pManager->GetByName("menu.fnt") == nullptr);
  pManager->Destroy(nullptr);

  // One left loaded goes with the manager at the resources module's end.
  REQUIRE(pManager->CreateFontData("menu.fnt") != nullptr);
}

TEST_CASE("fonts that can't be made give null and one line naming them") {
  cDrawerRig rig("fontmanager_fail");
  kestest::cLogCapture log("fontmanager_fail_log");
  REQUIRE(kestest::WriteFile(rig.msDir + "/outline.TTF", "not read"));
  REQUIRE(kestest::WriteFile(rig.msDir + "/odd.xyz", "<font/>"));
  REQUIRE(kestest::WriteFile(rig.msDir + "/broken.fnt", "<font><common"));
  rig.IndexFolder();
  cFontManager* pManager = rig.mpResources->GetFontManager();

  struct {
    const char* sName;
    std::string sLog;  // what the call adds to the log
  } vCases[] = {
      {"Nothere.FNT", "ERROR: Couldn't create font 'nothere.fnt'\n"},
      {"outline.TTF", ""},  // this back end reads no outline fonts, and says nothing
      {"Odd.xyz", "ERROR: Font 'Odd.xyz' has an unkown extension!\n"},
      {"broken.fnt", "ERROR: Couldn't load angle code font file '" + rig.msDir + "/broken.fnt'\n"},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.sName);
    const size_t lBefore = log.Text().size();
    CHECK(pManager->CreateFontData(c.sName, 16, 32, 255) == nullptr);
    CHECK(log.Text().substr(lBefore) == c.sLog);
    CHECK(pManager->GetByName(c.sName) == nullptr);
  }
}
