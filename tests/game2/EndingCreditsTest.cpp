// The ending's mails, the credits with their statistics and the demo end text in the whole game:
// their stages on their timers, skipped by key and click, drawn, and where each hands over to.
#include <doctest/doctest.h>

#include "Credits.h"
#include "CreditsRig.h"
#include "DemoEndText.h"
#include "Ending.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "Player.h"
#include "ScreenRig.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "system/ConfigFile.h"

using screenrig::cScreenRig;

namespace {

const std::map<std::string, std::string> kStartMap = {{"ShowPreMenu", "false"}, {"ShowMenu", "false"}};

}  // namespace

TEST_CASE("the credits' rows and play time read as they are placed and shown") {
  const struct {
    std::vector<std::wstring> vRows;
    float fBottom;
  } vRows[] = {
      {{L"one", L"two", L"three"}, 100 + 3 * 17},
      // An empty row between two groups adds two rows' height; an empty heading "*" two headings'.
      {{L"one", L"", L"two"}, 100 + 17 + 34 + 17},
      {{L"*Head", L"*", L"two"}, 100 + 19 + 38 + 17},
  };
  for (const auto& c : vRows) CHECK(cCredits::RowsBottom(c.vRows, 100) == doctest::Approx(c.fBottom));

  const struct {
    int lSteps;
    const wchar_t* sText;
  } vTimes[] = {{60 * 3723, L"1h 2m 3s"}, {60 * 60 * 60 * 34, L"34h 0m 0s"}, {59, L"0h 0m 0s"}};
  for (const auto& c : vTimes) CHECK(cCredits::FormatGameTime(c.lSteps) == c.sText);
}

TEST_CASE("the first ending types two mails, fades them out and returns to play") {
  cScreenRig rig("ending_first", kStartMap);
  cEnding* pEnding = rig.init.mpEnding;
  pEnding->SetActive(true, 0);
  CHECK(rig.Container() == "Ending");
  CHECK(rig.InputState() == eButtonHandlerState_Credits);

  // The mail is typed at one character every fourth step; its paragraph break waits a second
  // (61 steps) in place of one character's four.
  const int lTotal = pEnding->GetText().mlTotalChars;
  const int lTyped = rig.StepUntil([&] { return pEnding->GetText().IsTyped(); }, 6000);
  CHECK(std::abs(lTyped - (1 + 4 * (lTotal - 1) + 57)) <= 2);
  screenrig::CheckShot(rig.Frame(), "ending_mail");
  CHECK(std::abs(rig.StepUntil([&] { return pEnding->GetStage() == 1; }, 600) - 180) <= 2);

  // Escape in the second mail before 3 s starts the fade at once; again, and the text is gone.
  rig.Step(30);
  rig.Press(true, false);
  CHECK(pEnding->GetTextAlpha() < 1);
  rig.Press(false, true);
  CHECK(pEnding->GetStage() == 2);
  // Three seconds of black, then play with a fade-in.
  CHECK(std::abs(rig.StepUntil([&] { return !pEnding->IsActive(); }, 600) - 180) <= 2);
  CHECK(rig.Container() == "Default");
  CHECK(rig.InputState() == eButtonHandlerState_Game);
  CHECK(pEnding->GetTextAlpha() == 1);
}

TEST_CASE("the second ending ends in the credits, which end in the main menu") {
  cScreenRig rig("ending_second", kStartMap);
  cEnding* pEnding = rig.init.mpEnding;
  cCredits* pCredits = rig.init.mpCredits;
  kes::cWorld3D* pWorld = rig.Game()->GetScene()->GetWorld3D();
  REQUIRE(pWorld != nullptr);
  REQUIRE(pWorld->GetSoundEntityIterator().HasNext());

  // Opening removes the map's sounds; each mail shows whole at a press and ends at the next.
  pEnding->SetActive(true, 3);
  CHECK_FALSE(pWorld->GetSoundEntityIterator().HasNext());
  rig.Step(5);
  rig.Press(true, false);
  CHECK(pEnding->GetText().IsTyped());
  rig.Press(false, true);
  CHECK(pEnding->GetStage() == 4);
  rig.StepUntil([&] { return pEnding->GetStage() == 5; }, 6000);
  rig.StepUntil([&] { return pEnding->GetText().IsTyped(); }, 6000);

  // The label rises from 3 s after the last mail, sinks, and beeps each time it has sunk out.
  rig.StepSeconds(4);
  CHECK(pEnding->GetBlink() == doctest::Approx(1).epsilon(0.03));
  screenrig::CheckShot(rig.Frame(), "ending_sent");
  rig.StepSeconds(1);
  CHECK(pEnding->GetBlink() < 0.03);
  CHECK(std::abs(rig.StepUntil([&] { return pCredits->IsActive(); }, 600) - 240) <= 3);
  CHECK_FALSE(pEnding->IsActive());
  CHECK(rig.Container() == "Ending");
  CHECK(rig.Game()->GetSound()->GetMusicHandler()->GetCurrentSongName() == "Gloamfen_QM_E1.ogg");

  // The roll: 30 units a second; the music fades below -120, the statistics come below -280.
  rig.StepSeconds(10);
  CHECK(pCredits->GetScrollY() == doctest::Approx(300).epsilon(0.01));
  screenrig::CheckShot(rig.Frame(), "credits_roll");
  rig.StepUntil([&] { return pCredits->GetTextBottom() < -120; }, 6000);
  rig.Step();
  CHECK(rig.Game()->GetSound()->GetMusicHandler()->GetCurrentSong() == nullptr);
  CHECK(std::abs(rig.StepUntil([&] { return pCredits->GetStage() == 1; }, 6000) - 320) <= 2);

  // A player who played an hour, two minutes and three seconds, used two save points and found
  // one of ten notes and all four collectables: the page shows his counts against the totals.
  cPlayer* pPlayer = rig.init.mpPlayer;
  pPlayer->mlStat_GameTime = 60 * 3723;
  pPlayer->mlStat_NumOfSaves = 2;
  pPlayer->mlStat_NumOfNotes = 1;
  pPlayer->mlStat_MaxNotes = 10;
  pPlayer->mlStat_Collectables = pPlayer->mlStat_MaxCollectables = 4;
  CHECK(creditsrig::StatisticsLines(&rig.init) ==
        std::vector<std::string>{"Completion Time: 1h 2m 3s", "Save artifacts found: 2", "Notes found: 1 / 10",
                                 "Collectables found: 4 / 4"});
  // Every collectable found: the statistics, a press too early is ignored, the secret, the code.
  screenrig::CheckShot(rig.Frame(), "credits_stats");
  rig.Press(true, false);
  CHECK(pCredits->GetStage() == 1);
  rig.StepSeconds(3);
  rig.Press(true, false);
  CHECK(pCredits->GetStage() == 2);
  rig.StepSeconds(2);
  rig.Press(false, true);
  CHECK(pCredits->GetStage() == 3);
  screenrig::CheckShot(rig.Frame(), "credits_code");
  rig.StepSeconds(2);
  rig.Press(false, true);
  CHECK_FALSE(pCredits->IsActive());
  CHECK(rig.init.mpMainMenu->IsActive());
  CHECK(rig.Container() == "MainMenu");
}

TEST_CASE("credits without every collectable end after the statistics; at the program's end they only stop") {
  cScreenRig rig("credits_short", {{"ShowPreMenu", "false"}, {"ShowMenu", "false"}});
  cCredits* pCredits = rig.init.mpCredits;
  // The totals are the game's configuration's; here the game holds one collectable, not found.
  cPlayer* pPlayer = rig.init.mpPlayer;
  CHECK(pPlayer->mlStat_MaxNotes == rig.init.mpGameConfig->GetInt("Player", "Not_M", -1));
  CHECK(pPlayer->mlStat_MaxCollectables == rig.init.mpGameConfig->GetInt("Player", "Coll_M", -1));
  pPlayer->mlStat_MaxCollectables = 1;
  pPlayer->mlStat_Collectables = 0;
  pCredits->SetActive(true);
  rig.Press(true, false);
  CHECK(pCredits->GetStage() == 1);
  rig.StepSeconds(3);
  rig.Press(true, false);
  CHECK_FALSE(pCredits->IsActive());
  CHECK(rig.init.mpMainMenu->IsActive());

  // At the end of the program running credits stop their music and open nothing.
  rig.init.mpMainMenu->SetActive(false);
  pCredits->SetActive(true);
  pCredits->OnExit();
  CHECK_FALSE(pCredits->IsActive());
  CHECK_FALSE(rig.init.mpMainMenu->IsActive());
  CHECK(rig.Game()->GetSound()->GetMusicHandler()->GetCurrentSong() == nullptr);
}

namespace {

/// Counts the steps of the main loop; ends it after its first.
class cLoopProbe : public kes::iUpdateable {
 public:
  explicit cLoopProbe(kes::cGame* apGame) : iUpdateable("LoopProbe"), mpGame(apGame) {}
  void Update(float) override {
    ++mlSteps;
    mpGame->Exit();
  }
  kes::cGame* mpGame;
  int mlSteps = 0;
};

}  // namespace

TEST_CASE("the demo end text shows its pictures in turn, each until a press, and quits") {
  cScreenRig rig("demoend", kStartMap);
  cDemoEndText* pDemo = rig.init.mpDemoEndText;
  pDemo->SetActive(true);
  CHECK(pDemo->GetImageCount() == 3);
  CHECK(rig.Container() == "DemoEndText");
  CHECK(rig.InputState() == eButtonHandlerState_DemoEndText);

  for (int lImage = 0; lImage < 3; ++lImage) {
    CAPTURE(lImage);
    // A press while the picture fades in does nothing.
    rig.Step(20);
    rig.Press(true, false);
    CHECK(std::abs(rig.StepUntil([&] { return pDemo->GetBrightness() >= 1; }, 600) - 78) <= 2);
    if (lImage == 0) screenrig::CheckShot(rig.Frame(), "demoend_first");
    // Escape and a click in one step: the first starts the fade-out, the second does nothing.
    rig.Press(true, true);
    CHECK(pDemo->GetBrightness() < 1);
    if (lImage < 2) {
      CHECK(std::abs(rig.StepUntil([&] { return pDemo->GetCurrentImage() == lImage + 1; }, 600) - 99) <= 2);
    } else {
      CHECK(std::abs(rig.StepUntil([&] { return !pDemo->IsActive(); }, 600) - 99) <= 2);
    }
  }
  // The engine's loop was asked to end: run, it ends before its first step.
  cLoopProbe probe(rig.Game());
  rig.Updater()->AddGlobalUpdate(&probe);
  rig.init.Run();
  CHECK(probe.mlSteps == 0);
}
