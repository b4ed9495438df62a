// The start-up sequence in the whole game: the logo list and its faults, the typed text, the
// logos, the title and the hand-over, followed step by step, skipped by key and click, and drawn.
#include <doctest/doctest.h>
#include <sys/stat.h>

#include <cstdio>

#include "MainMenu.h"
#include "MapHandler.h"
#include "PreMenu.h"
#include "ScreenRig.h"
#include "resources/Resources.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

using screenrig::cScreenRig;

namespace {

const std::map<std::string, std::string> kPreMenuFirst = {{"ShowPreMenu", "true"}, {"ShowMenu", "true"}};

kes::cMusicHandler* Music(cScreenRig& aRig) { return aRig.Game()->GetSound()->GetMusicHandler(); }

}  // namespace

TEST_CASE("the logo list is read as far as it is whole") {
  const struct {
    const char* sText;
    ePreMenuConfigResult result;
    bool bShowText;
    std::vector<std::string> vLogos;
  } vCases[] = {
      {"<S><Main ShowText=\"TRUE\"/><Logos><Logo File=\"a.jpg\"/><Logo/><Logo File=\"b.jpg\"/></Logos></S>",
       ePreMenuConfigResult_Ok, true, {"a.jpg", "", "b.jpg"}},
      {"<S><Main ShowText=\"yes\"/><Logos/></S>", ePreMenuConfigResult_Ok, false, {}},
      {"<S><Main ShowText=\"true\"/></S>", ePreMenuConfigResult_NoLogos, true, {}},
      {"<S><Logos><Logo File=\"a.jpg\"/></Logos></S>", ePreMenuConfigResult_NoMain, false, {}},
      {"<S><Main ShowText=\"true\"", ePreMenuConfigResult_NoDocument, false, {}},
      {"", ePreMenuConfigResult_NoDocument, false, {}},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.sText);
    cPreMenuConfig config;
    config.mvLogoFiles = {"stale"};
    CHECK(ParsePreMenuConfig(c.sText, config) == c.result);
    CHECK(config.mbShowText == c.bShowText);
    CHECK(config.mvLogoFiles == c.vLogos);
  }
}

TEST_CASE("the start-up sequence types its text, fades its logos, shows the title and opens the main menu") {
  cScreenRig rig("premenu_timeline", kPreMenuFirst);
  cPreMenu* pPre = rig.init.mpPreMenu;
  REQUIRE(pPre->IsActive());
  CHECK(rig.Container() == "PreMenu");
  CHECK(rig.InputState() == eButtonHandlerState_PreMenu);
  CHECK(pPre->ShowsText());
  CHECK(pPre->GetLoadedLogoCount() == 2);
  const int lTotal = pPre->GetText().mlTotalChars;
  REQUIRE(lTotal > 40);

  // One character at once with its click, then one every fourth step (1/19 s rounded up to
  // whole steps); the paragraph break waits a second (61 steps) in place of one character's four.
  rig.Step();
  CHECK(pPre->GetText().mlTypedChars == 1);
  CHECK(rig.Game()->GetSound()->GetSoundHandler()->IsPlaying("gui_type"));
  rig.Step(4 * 29);
  CHECK(pPre->GetText().mlTypedChars == 30);
  screenrig::CheckShot(rig.Frame(), "premenu_typing");
  const int lTypeSteps = 1 + 4 * 29 + rig.StepUntil([&] { return pPre->GetPhase() != ePreMenuPhase_TypeText; }, 3600);
  CHECK(pPre->GetPhase() == ePreMenuPhase_TextDone);
  CHECK(std::abs(lTypeSteps - (1 + 4 * (lTotal - 1) + 57)) <= 2);

  // The text stays a second, fades for 2.6, then the first logo rises from black in 1 2/3 s.
  CHECK(std::abs(rig.StepUntil([&] { return pPre->GetPhase() != ePreMenuPhase_TextDone; }, 600) - 61) <= 1);
  CHECK(std::abs(rig.StepUntil([&] { return pPre->GetPhase() != ePreMenuPhase_TextFade; }, 600) - 157) <= 1);
  CHECK(pPre->GetPhase() == ePreMenuPhase_Logo);
  CHECK(pPre->GetCurrentLogo() == 0);
  rig.StepUntil([&] { return pPre->GetLogoBrightness() >= 1; }, 600);
  screenrig::CheckShot(rig.Frame(), "premenu_logo");
  CHECK(std::abs(rig.StepUntil([&] { return pPre->GetCurrentLogo() == 1; }, 600) - 100) <= 2);
  CHECK(std::abs(rig.StepUntil([&] { return pPre->GetPhase() == ePreMenuPhase_Title; }, 600) - 200) <= 2);

  // The title: flash, thunder and the menu music at once.
  rig.Step();
  CHECK(Music(rig)->GetCurrentSongName() == "Gloamfen_QM_M1.ogg");
  CHECK(rig.Game()->GetSound()->GetSoundHandler()->IsPlaying("gui_thunder1"));
  screenrig::CheckShot(rig.Frame(), "premenu_flash");
  rig.StepSeconds(2);
  screenrig::CheckShot(rig.Frame(), "premenu_title");
  const int lTitleSteps = 121 + rig.StepUntil([&] { return !pPre->IsActive(); }, 1200);
  CHECK(std::abs(lTitleSteps - 345) <= 3);
  CHECK(pPre->GetTitleScale() == doctest::Approx(0.68).epsilon(0.02));

  // The main menu takes over with the music still playing.
  CHECK(rig.init.mpMainMenu->IsActive());
  CHECK(rig.Container() == "MainMenu");
  CHECK(rig.InputState() == eButtonHandlerState_MainMenu);
  CHECK(Music(rig)->GetCurrentSongName() == "Gloamfen_QM_M1.ogg");
  CHECK(rig.Log().find("ERROR") == std::string::npos);
}

TEST_CASE("escape and clicks skip the start-up phases; without the menu the start map loads") {
  // What follows the logos is this test's own: no menu, no intro, the warehouse.
  cScreenRig rig("premenu_skip", {{"ShowPreMenu", "true"},
                                  {"ShowMenu", "false"},
                                  {"ShowIntro", "false"},
                                  {"File", "map01_warehouse.dae"},
                                  {"StartPos", "PlayerStart"}});
  cPreMenu* pPre = rig.init.mpPreMenu;
  rig.Step(10);

  // Both in one step while typing: the first shows the whole text, the second does nothing.
  rig.Press(true, true);
  CHECK(pPre->GetPhase() == ePreMenuPhase_TextDone);
  rig.Step();
  CHECK(pPre->GetText().IsTyped());
  rig.StepUntil([&] { return pPre->GetPhase() == ePreMenuPhase_TextFade; }, 600);
  rig.Step(10);
  rig.Press(true, false);
  CHECK(pPre->GetPhase() == ePreMenuPhase_Logo);

  // A skip while the logo rises turns it at once; it sinks at 0.6 a second from where it was.
  rig.Step(29);
  const float fRisen = pPre->GetLogoBrightness();
  CHECK(fRisen == doctest::Approx(0.3).epsilon(0.05));
  rig.Press(false, true);
  CHECK(pPre->GetPhase() == ePreMenuPhase_LogoSkip);
  CHECK(std::abs(rig.StepUntil([&] { return pPre->GetCurrentLogo() == 1; }, 600) - 30) <= 2);
  CHECK(pPre->GetPhase() == ePreMenuPhase_Logo);

  // A skip while the logo sinks changes nothing to see: same rate, then the title.
  rig.StepUntil([&] { return pPre->GetLogoBrightness() >= 1; }, 600);
  rig.Step(30);
  const float fBefore = pPre->GetLogoBrightness();
  rig.Press(true, false);
  CHECK(pPre->GetLogoBrightness() == doctest::Approx(fBefore - 0.01f).epsilon(0.01));
  CHECK(std::abs(rig.StepUntil([&] { return pPre->GetPhase() == ePreMenuPhase_Title; }, 600) - 69) <= 2);

  // A click in the title closes into the start map; the title music fades out.
  rig.Step(30);
  rig.Press(false, true);
  CHECK_FALSE(pPre->IsActive());
  CHECK(rig.init.mpMapHandler->GetCurrentMapName() == "map01_warehouse");
  CHECK(rig.Container() == "Default");
  CHECK(rig.InputState() == eButtonHandlerState_Game);
  CHECK(Music(rig)->GetCurrentSongName() != "Gloamfen_QM_M1.ogg");
}

TEST_CASE("a damaged logo list, missing logos and an empty text leave the start-up running") {
  // Straight into the start map: nothing hands over unless the sequence does it.
  cScreenRig rig("premenu_faults", {{"ShowPreMenu", "false"}, {"ShowMenu", "false"}});
  const std::string sDir = kestest::MakeTempDir("premenu_cfg");
  REQUIRE(mkdir((sDir + "/config").c_str(), 0755) == 0);
  const struct {
    const char* sFile;  // nullptr: no file
    const char* sLine;  // the error line, nullptr for none
    bool bShowText;
    size_t lLogos;
  } vCases[] = {
      {nullptr, "ERROR: Couldn't load XML document 'config/startup.cfg'", false, 0},
      {"<StartUp><Main ShowText=\"true\">", "ERROR: Couldn't load XML document 'config/startup.cfg'", false, 0},
      {"<StartUp><Logos/></StartUp>", "ERROR: Couldn't load Main element from XML document 'config/startup.cfg'",
       false, 0},
      {"<StartUp><Main ShowText=\"True\"/></StartUp>",
       "ERROR: Couldn't load Logs element from XML document 'config/startup.cfg'", true, 0},
      {"<StartUp><Main/><Logos><Logo File=\"nothere.jpg\"/><Logo File=\"logo_kes.jpg\"/></Logos></StartUp>", nullptr,
       false, 2},
  };
  cPreMenu pre(&rig.init);
  for (const auto& c : vCases) {
    CAPTURE(c.sFile);
    const size_t lLogBefore = rig.Log().size();
    std::remove((sDir + "/config/startup.cfg").c_str());
    if (c.sFile != nullptr) REQUIRE(kestest::WriteFile(sDir + "/config/startup.cfg", c.sFile));
    {
      kestest::cWorkingDirGuard cfgDir(sDir);
      pre.LoadConfig();
    }
    const std::string sNewLog = rig.Log().substr(lLogBefore);
    if (c.sLine != nullptr) CHECK(sNewLog.find(c.sLine) != std::string::npos);
    if (c.sLine == nullptr) CHECK(sNewLog.find("ERROR") == std::string::npos);
    CHECK(pre.ShowsText() == c.bShowText);
    CHECK(pre.GetLogoFiles().size() == c.lLogos);
  }

  // The logo that does not load is left out, with a line naming it; the other keeps its place.
  pre.SetActive(true);
  CHECK(pre.GetLoadedLogoCount() == 1);
  CHECK(rig.Log().find("nothere.jpg") != std::string::npos);
  // At the end of the program an open sequence hands over to nothing.
  rig.init.mbShowMenu = true;
  pre.OnExit();
  CHECK_FALSE(pre.IsActive());
  CHECK_FALSE(rig.init.mpMainMenu->IsActive());
  CHECK(rig.Container() == "PreMenu");
  rig.init.mbShowMenu = false;

  // Without logos the logo phase still runs one fade cycle of 3 1/3 seconds.
  {
    kestest::cWorkingDirGuard cfgDir(sDir);
    REQUIRE(kestest::WriteFile(sDir + "/config/startup.cfg", "<S><Main ShowText=\"false\"/><Logos/></S>"));
    pre.LoadConfig();
  }
  pre.Reset();
  pre.SetActive(true);
  int lSteps = 0;
  while (pre.GetPhase() != ePreMenuPhase_Title && lSteps < 1000) {
    pre.Update(screenrig::kStep);
    ++lSteps;
  }
  CHECK(std::abs(lSteps - 201) <= 2);
  pre.OnExit();

  // A text that is empty counts as typed at once, instead of holding the start-up forever.
  kes::cResources* pResources = rig.Game()->GetResources();
  pResources->AddResourceDir(kestest::DataPath("screens"), "*");
  REQUIRE(pResources->SetLanguageFile("screens_empty.lang"));
  cPreMenu empty(&rig.init);
  REQUIRE(empty.ShowsText());
  CHECK(empty.GetText().mlTotalChars == 0);
  empty.Update(screenrig::kStep);
  CHECK(empty.GetPhase() == ePreMenuPhase_TextDone);
  pResources->SetLanguageFile("english.lang");
}
