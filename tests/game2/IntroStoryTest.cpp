// The intro story: its pictures' easing, its fixed script of steps in the whole game, its drawing,
// Escape, and the missing picture that ends the program.
#include <doctest/doctest.h>
#include <unistd.h>

#include "IntroImage.h"
#include "IntroStory.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "ScreenRig.h"
#include "resources/Resources.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

using screenrig::cScreenRig;

TEST_CASE("an intro picture slows down towards larger values only and draws the mean of its last moves") {
  const struct {
    float fGoal;
    int lSteps;
    float fAfter;  // x after lSteps updates of 0.1 s
  } vCases[] = {
      // Speed 10 a second; the brake of 1 takes over once 10 units are left, and from there the
      // picture only creeps up on its goal.
      {100, 5, 5.0f},
      {100, 95, 94.1f},
      {100, 200, 100.0f},
      // Towards smaller values the brake never holds it back: it moves at the distance per
      // second while that is more than the speed, then at the speed, and stops at the goal.
      {-100, 5, -40.95f},
      {-100, 40, -100.0f},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.fGoal);
    cIntroImage image;
    image.MoveTo(kes::cVector3f(c.fGoal, 0, 0), 10);
    for (int i = 0; i < c.lSteps; ++i) image.Update(0.1f);
    CHECK(image.mvPos.x == doctest::Approx(c.fAfter).epsilon(0.02));
    CHECK(image.mlstPosHistory.size() == std::min<size_t>(c.lSteps, 14));
  }

  // At rest nothing is recorded; a brightness fade stops at its goal.
  cIntroImage image;
  image.FadeBrightnessTo(2, 1);
  for (int i = 0; i < 15; ++i) image.Update(0.1f);
  CHECK(image.mfBrightness == 2);
  CHECK(image.mlstPosHistory.empty());
}

TEST_CASE("the intro runs its steps on their timers, draws its pictures and loads the start map") {
  cScreenRig rig("intro", {{"ShowPreMenu", "false"}, {"ShowMenu", "true"}});
  cIntroStory* pIntro = rig.init.mpIntroStory;
  pIntro->SetActive(true);
  CHECK(rig.Container() == "Intro");
  CHECK(rig.InputState() == eButtonHandlerState_Intro);
  // Opening ran the first step and a second of it: the centred text is half faded in.
  CHECK(pIntro->GetStep() == 1);
  CHECK(pIntro->GetImage(5).mfBrightness == doctest::Approx(0.5));
  CHECK(rig.Game()->GetSound()->GetMusicHandler()->GetCurrentSongName() == "gloamfen_QM_I.ogg");
  CHECK_FALSE(pIntro->GetCentreText().empty());

  // Half-second updates: every timer runs out exactly, and what is left over is dropped.
  const struct {
    int lStep;
    int lUpdates;  // half-second updates after the step before ran
  } vTable[] = {{100, 12}, {101, 7}, {200, 10}, {201, 6}, {300, 10}, {301, 6},
                {400, 10}, {401, 8}, {500, 8},  {501, 10}, {600, 8}, {601, 10}, {602, 12}};
  for (const auto& row : vTable) {
    CAPTURE(row.lStep);
    for (int i = 1; i < row.lUpdates; ++i) pIntro->Update(0.5f);
    CHECK(pIntro->GetStep() != row.lStep);
    pIntro->Update(0.5f);
    CHECK(pIntro->GetStep() == row.lStep);
    if (row.lStep == 200) screenrig::CheckShot(rig.Frame(), "intro_first_picture");
    if (row.lStep == 301) {
      // The second picture has burnt to white between the bars; the bars stay black.
      const playrig::tPixels vFrame = rig.Frame();
      CHECK(screenrig::MeanBrightness(vFrame, 0, 100, 800, 500) > 200);
      CHECK(screenrig::MeanBrightness(vFrame, 0, 0, 800, 70) < 5);
    }
    if (row.lStep == 500) {
      screenrig::CheckShot(rig.Frame(), "intro_subtitled");
      // Without subtitles the lower bar stays empty.
      rig.init.mbSubtitles = false;
      CHECK(screenrig::MeanBrightness(rig.Frame(), 0, 525, 800, 600) < 1);
      rig.init.mbSubtitles = true;
      CHECK(screenrig::MeanBrightness(rig.Frame(), 0, 525, 800, 600) > 1);
    }
  }
  // The last timer ends the story in the start map, with the input state of before.
  for (int i = 0; i < 7; ++i) pIntro->Update(0.5f);
  CHECK_FALSE(pIntro->IsActive());
  CHECK(rig.init.mpMapHandler->GetCurrentMapName() == "map01_warehouse");
  CHECK(rig.Container() == "Default");
  CHECK(rig.InputState() == eButtonHandlerState_MainMenu);

  // Escape at once: music, ambience and voice stop and the start map loads with the game's input.
  rig.init.mpButtonHandler->ChangeState(eButtonHandlerState_Game);
  pIntro->SetActive(true);
  CHECK(rig.Game()->GetSound()->GetSoundHandler()->IsPlaying("voice_osrek_text01.ogg"));
  rig.Press(true, false);
  CHECK_FALSE(pIntro->IsActive());
  CHECK_FALSE(rig.Game()->GetSound()->GetSoundHandler()->IsPlaying("voice_osrek_text01.ogg"));
  CHECK_FALSE(rig.Game()->GetSound()->GetSoundHandler()->IsPlaying("gui_intro_ambience1.ogg"));
  CHECK(rig.Game()->GetSound()->GetMusicHandler()->GetCurrentSong() == nullptr);
  CHECK(rig.Container() == "Default");
  CHECK(rig.InputState() == eButtonHandlerState_Game);
  CHECK(rig.init.mpMapHandler->GetCurrentMapName() == "map01_warehouse");
}

// Run in a child process by the case below: opens the intro with no picture to be found.
TEST_CASE("intro missing picture child" * doctest::skip()) {
  cScreenRig rig("intro_missing_child", {{"ShowPreMenu", "false"}, {"ShowMenu", "true"}});
  const char* sLog = getenv("KES_INTRO_LOG");
  REQUIRE(sLog != nullptr);
  REQUIRE(kestest::WriteFile(sLog, rig.msHome + "/.config/Brassmoth/Gloamfen/Cindervale/kes.log"));
  rig.Game()->GetResources()->ClearResourceDirs();
  rig.init.mpIntroStory->SetActive(true);
}

TEST_CASE("a missing intro picture ends the program with its message") {
  char sSelf[4096];
  const ssize_t lLen = readlink("/proc/self/exe", sSelf, sizeof(sSelf) - 1);
  REQUIRE(lLen > 0);
  sSelf[lLen] = '\0';
  const std::string sWhere = kestest::MakeTempDir("intro_missing") + "/log_path";
  const std::string sCommand = "ASAN_OPTIONS=detect_leaks=0 KES_INTRO_LOG='" + sWhere + "' '" + sSelf +
                               "' --no-skip=true --test-case='intro missing picture child' > /dev/null 2>&1";
  const int lStatus = system(sCommand.c_str());
  REQUIRE(WIFEXITED(lStatus));
  CHECK(WEXITSTATUS(lStatus) == 1);
  const std::string sLog = kestest::ReadFile(kestest::ReadFile(sWhere));
  CHECK(sLog.find("FATAL ERROR: Couldn't load an intro image!") != std::string::npos);
}
