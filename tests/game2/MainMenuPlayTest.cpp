// The main menu in the whole game, driven by clicks and keys through the window system's
// events: page walks, every option row changing its setting, key mapping, new game, continue,
// the load pages and quitting; the settings file after exit holds what was chosen.
#include "MenuRig.h"

#include "ButtonHandler.h"
#include "MainMenuActions.h"
#include "MainMenuSettings.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "input/Action.h"
#include "input/Input.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "resources/Resources.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;

namespace {

// These settings open the menu straight on its title page: the page of the first start and the
// tutorial question are both switched off.
const char* const kMenuFirst = "<Game ShowPreMenu=\"false\" ShowMenu=\"true\" ShowIntro=\"false\" FirstStart=\"false\" "
                               "AskTutorial=\"false\" />";

/// A check run as a step of the script; the result is kept for after the run.
void Expect(cMenuDriver& aDriver, std::vector<std::string>* apFailures, const std::string& asWhat,
            const std::function<bool(cInit*)>& aCheck) {
  // The step copies its captures because it runs later than this call, when the temporary strings
  // and lambdas passed in are gone. The failure list is copied as a pointer, so the vector has to
  // outlive the run.
  aDriver.Do([=](cInit* apInit) {
    // A failed check is noted and the step still returns true, so one wrong page does not keep the
    // script from its remaining steps and its way out of the game.
    if (!aCheck(apInit)) apFailures->push_back(asWhat);
    return true;
  });
}

// The menu must be open as well as on the page, since the state alone does not tell whether the
// menu is being shown. The page stands in the failure text as its enum number.
void ExpectPage(cMenuDriver& aDriver, std::vector<std::string>* apFailures, eMainMenuState aPage) {
  Expect(aDriver, apFailures, "page " + std::to_string(aPage), [aPage](cInit* apInit) {
    return apInit->mpMainMenu->IsActive() && apInit->mpMainMenu->GetState() == aPage;
  });
}

// FAIL_CHECK marks the test as failed without leaving it, so one run lists all its wrong steps.
// Call this after Run, once the steps have filled the list.
void ReportFailures(const std::vector<std::string>& avFailures) {
  for (const std::string& sFailure : avFailures) FAIL_CHECK("failed: " << sFailure);
}

}  // namespace

TEST_CASE("the quit question ends the game; Escape walks back through the pages") {
  cMenuRun run(kMenuFirst, "menu_quit");
  std::vector<std::string> vFailures;
  run.Run([&](cMenuDriver& d) {
    ExpectPage(d, &vFailures, eMainMenuState_Start);
    // Title: Tutorial 230, New Game 281, Load Game 332, Options 383, Exit 434 (no game, no save).
    d.Click(220, 395);
    ExpectPage(d, &vFailures, eMainMenuState_Options);
    d.Click(220, 353);  // Graphics
    ExpectPage(d, &vFailures, eMainMenuState_OptionsGraphics);
    d.Click(220, 430);  // Advanced
    ExpectPage(d, &vFailures, eMainMenuState_OptionsGraphicsAdvanced);
    // The pages expected after one, two, three and four presses of Escape. From the title page the
    // fourth press leads to the quit question instead of closing anything.
    const eMainMenuState vBack[] = {eMainMenuState_OptionsGraphics, eMainMenuState_Options, eMainMenuState_Start,
                                    eMainMenuState_Exit};
    for (eMainMenuState page : vBack) {
      d.Escape();
      ExpectPage(d, &vFailures, page);
    }
    // The script has no Quit step of its own: the click on Yes has to end the game.
    d.Click(220, 276);  // Yes
  });
  ReportFailures(vFailures);
  // A run that carried out none of its steps would leave the failure list empty too, so the log
  // has to show that the game came through its set-up.
  CHECK(run.LogHas("All set up done, starting game!"));
}

namespace {

/// Settings with a known value for every option row.
const char* const kKnownOptions =
    "<Game ShowPreMenu=\"false\" ShowMenu=\"true\" ShowIntro=\"false\" FirstStart=\"false\" AskTutorial=\"false\" "
    "Subtitles=\"true\" Difficulty=\"1\" ShowCrossHair=\"true\" FlashItems=\"true\" DisablePersonalNotes=\"false\" "
    "SimpleSwingInOptions=\"false\" />"
    "<Graphics Gamma=\"1.0\" ShaderQuality=\"3\" TextureSizeLevel=\"0\" Shadows=\"2\" TextureFilter=\"1\" "
    "TextureAnisotropy=\"1.0\" FSAA=\"0\" Bloom=\"false\" MotionBlur=\"false\" PostEffects=\"false\" "
    "DepthOfField=\"false\" Refractions=\"false\" NoiseFilter=\"false\" />"
    "<Controls InvertMouseY=\"false\" MouseSensitivity=\"1.0\" />"
    "<Sound Volume=\"1.0\" UseEnvironmentalAudio=\"false\" />";

/// One click on an option row and the setting it must leave in the settings file.
struct cOptionRow {
  const char* msWhat;
  // Where to click, in the menu's own space of 800 by 600, whatever the window's resolution.
  float x, y;
  // The button gives the direction of the change: a left click takes the sensitivity from 1.0 to
  // 1.2, a right click takes the volume from 1.0 to 0.9.
  Uint8 mlButton;
  const char* msSection;
  const char* msKey;
  const char* msExpected;  // as the settings file writes it
};

}  // namespace

// The script clicks through the rows, the second function passed to Run looks at the live game,
// and the settings file is read once the run is over. Where kKnownOptions gives a row a starting
// value, the expected value differs from it, so a row that ignores its click fails. Keep that true
// when adding rows.
TEST_CASE("every option row changes its setting at once, keeps it in the settings file and shows the restart notice") {
  cMenuRun run(kKnownOptions, "menu_options");
  std::vector<std::string> vFailures;
  const Uint8 L = SDL_BUTTON_LEFT, R = SDL_BUTTON_RIGHT;
  // Captions end at x 220 (260 on the advanced page); a click just left of the end hits them.
  const cOptionRow vControls[] = {
      {"invert mouse", 215, 277, L, "Controls", "InvertMouseY", "true"},
      {"sensitivity", 215, 306, L, "Controls", "MouseSensitivity", "1.2"},
  };
  // Each row is clicked once from its known start: the difficulty goes from 1 to 2 and the
  // switches flip. The personal notes setting is stored as a "disable" flag, so switching the
  // notes off writes "true".
  const cOptionRow vGame[] = {
      {"subtitles", 215, 306, R, "Game", "Subtitles", "false"},
      {"difficulty", 215, 356, L, "Game", "Difficulty", "2"},
      {"crosshair", 215, 385, L, "Game", "ShowCrossHair", "false"},
      {"flash items", 215, 414, L, "Game", "FlashItems", "false"},
      {"personal notes", 215, 443, L, "Game", "DisablePersonalNotes", "true"},
  };
  const cOptionRow vSound[] = {
      {"volume", 215, 277, R, "Sound", "Volume", "0.9"},
      {"hardware", 215, 306, L, "Sound", "UseSoundHardware", "true"},
      {"environmental audio", 215, 364, L, "Sound", "UseEnvironmentalAudio", "true"},
  };
  // The shader quality starts at 3 and one left click brings it to 0, so this row also covers the
  // step from the end of the range back to its beginning.
  const cOptionRow vGraphics[] = {
      {"noise filter", 215, 306, L, "Graphics", "NoiseFilter", "true"},
      {"bloom", 215, 335, L, "Graphics", "Bloom", "true"},
      {"gamma", 215, 364, R, "Graphics", "Gamma", "0.9"},
      {"shader quality", 215, 393, L, "Graphics", "ShaderQuality", "0"},
  };
  // One left click takes TextureSizeLevel from 0 to 2 but Shadows from 2 to 0. Anisotropy is left
  // out of the table because its result depends on the graphics card; it is clicked and checked
  // separately below.
  const cOptionRow vAdvanced[] = {
      {"texture quality", 255, 257, L, "Graphics", "TextureSizeLevel", "2"},
      {"shadows", 255, 286, L, "Graphics", "Shadows", "0"},
      {"post effects", 255, 315, L, "Graphics", "PostEffects", "true"},
      {"motion blur", 255, 344, L, "Graphics", "MotionBlur", "true"},
      {"vsync", 255, 373, L, "Screen", "Vsync", "true"},
      {"texture filter", 255, 402, L, "Graphics", "TextureFilter", "0"},
      {"anti-aliasing", 255, 460, L, "Graphics", "FSAA", "2"},
      {"depth of field", 255, 489, L, "Graphics", "DepthOfField", "true"},
      {"refractions", 255, 518, L, "Graphics", "Refractions", "true"},
  };
  // Both values can be read only while the game runs, but they are needed for checking the file
  // afterwards, so they are kept outside the run.
  int lAnisotropyMax = 0;
  kes::cVector2l vResolution;
  run.Run(
      [&](cMenuDriver& d) {
        // The row counts are written by hand here and again in the CheckRows calls. A row added to
        // a table needs both numbers raised, or it is neither clicked nor checked.
        auto Rows = [&d](const cOptionRow* apRows, size_t alCount) {
          for (size_t i = 0; i < alCount; ++i) d.Click(apRows[i].x, apRows[i].y, apRows[i].mlButton);
        };
        d.Click(220, 395);  // Options
        d.Click(220, 242);  // Controls
        ExpectPage(d, &vFailures, eMainMenuState_OptionsControls);
        Rows(vControls, 2);
        d.Click(220, 372);  // Back
        d.Click(220, 279);  // Game
        ExpectPage(d, &vFailures, eMainMenuState_OptionsGame);
        Rows(vGame, 5);
        // The note under the subtitles names the voices' language right of its caption, on its row.
        Expect(d, &vFailures, "voice language shown", [](cInit* apInit) {
          const std::wstring sCaption = apInit->mpGame->GetResources()->Translate("MainMenu", "VoiceLanguange:");
          const cMainMenuWidget_Text* pCaption = nullptr;
          // The texts are all collected before the search because the language's name may stand
          // before its caption in the widget list. The second pass takes the text with exactly the
          // caption's y and a greater x, so both must be placed with the same row value.
          std::vector<const cMainMenuWidget_Text*> vTexts;
          for (cMainMenuWidget* pWidget : apInit->mpMainMenu->GetStateWidgets(eMainMenuState_OptionsGame)) {
            auto* pText = dynamic_cast<cMainMenuWidget_Text*>(pWidget);
            if (pText == nullptr) continue;
            vTexts.push_back(pText);
            if (pText->msText == sCaption) pCaption = pText;
          }
          if (pCaption == nullptr) return false;
          for (const cMainMenuWidget_Text* pText : vTexts) {
            if (pText->GetPosition().y == pCaption->GetPosition().y && pText->GetPosition().x > pCaption->GetPosition().x)
              return pText->msText == L"English";
          }
          return false;
        });
        // The one language file in config/: choosing it again reloads it and rebuilds the menu.
        d.Click(215, 277);
        // The text shows the language file's name without its ending, hence the small letter,
        // unlike the voice language "English" above. The global pointer is read inside the step,
        // so it is the rebuilt menu's text that is checked.
        Expect(d, &vFailures, "language shown", [](cInit* apInit) {
          return gpLanguageText != nullptr && gpLanguageText->msText == L"english" &&
                 apInit->msLanguageFile == "english.lang";
        });
        d.Click(220, 480);  // Back, nothing needs a restart
        ExpectPage(d, &vFailures, eMainMenuState_Options);
        d.Click(220, 316);  // Sound
        Rows(vSound, 3);
        // The volume is shown in percent: 1.0 less one step of 0.1 is 0.9, shown as 90.
        Expect(d, &vFailures, "sound volume shown", [](cInit*) { return gpSoundVolumeText->msText == L"90"; });
        d.Escape();  // the hardware switch needs a restart
        ExpectPage(d, &vFailures, eMainMenuState_GraphicsRestart);
        d.Click(220, 284);  // OK
        ExpectPage(d, &vFailures, eMainMenuState_Options);
        d.Click(220, 353);  // Graphics
        Rows(vGraphics, 4);
        // This has to come before the resolution and the advanced rows are changed, as those lead
        // to the notice on the way out. It also shows that confirming the notice for the sound
        // hardware cleared the flag.
        Expect(d, &vFailures, "no restart for a shader quality without a map", [](cInit*) { return !gbMustRestart; });
        d.Click(215, 277, L);  // resolution
        d.Click(220, 430);  // Advanced
        Rows(vAdvanced, 9);
        d.Click(255, 431, L);  // anisotropy
        Expect(d, &vFailures, "anti-aliasing shown", [](cInit*) { return gpFSAAText->msText == L"2x"; });
        d.Click(260, 555);  // Back
        ExpectPage(d, &vFailures, eMainMenuState_OptionsGraphics);
        d.Click(220, 465);  // Back: the notice once
        ExpectPage(d, &vFailures, eMainMenuState_GraphicsRestart);
        d.Escape();
        ExpectPage(d, &vFailures, eMainMenuState_Options);
        d.Click(220, 353);
        d.Click(220, 465);  // Back again: no notice
        ExpectPage(d, &vFailures, eMainMenuState_Options);
        d.Quit();
      },
      [&](cInit* apInit) {
        // In the running game too.
        CHECK(apInit->mpButtonHandler->mbInvertMouseY);
        CHECK(kes::iMaterial::mQuality == 0);
        lAnisotropyMax = apInit->mpGame->GetGraphics()->GetLowLevel()->GetCaps(kes::eGraphicCaps_MaxAnisotropicDegree);
        // One left click should move the resolution on by one entry from 800 by 600, and from the
        // last entry back to the first: in a list of five, index 4 gives (4 + 1) % 5 = 0. If the
        // list has no 800 by 600, the index stays 0 and entry 1 is expected.
        int i = 0;
        for (int j = 0; j < glResolutionNum; ++j)
          if (gvResolutions[j].x == 800 && gvResolutions[j].y == 600) {
            i = j;
            break;
          }
        vResolution = gvResolutions[(i + 1) % glResolutionNum];
      });
  ReportFailures(vFailures);
  auto CheckRows = [&run](const cOptionRow* apRows, size_t alCount) {
    for (size_t i = 0; i < alCount; ++i) {
      INFO(apRows[i].msWhat);
      const std::string sValue = run.mSettings->GetString(apRows[i].msSection, apRows[i].msKey, "");
      // An expected value with a decimal point is compared as a number, so that "0.9" also matches
      // a longer spelling such as "0.900000"; the others must match letter for letter. A missing
      // key reads as an empty string, on which std::stof throws, and that fails the test as well.
      if (std::string(apRows[i].msExpected).find('.') != std::string::npos)
        CHECK(std::stof(sValue) == doctest::Approx(std::stof(apRows[i].msExpected)).epsilon(0.001));
      else
        CHECK(sValue == apRows[i].msExpected);
    }
  };
  CheckRows(vControls, 2);
  CheckRows(vGame, 5);
  CheckRows(vSound, 3);
  CheckRows(vGraphics, 4);
  CheckRows(vAdvanced, 9);
  CHECK(run.mSettings->GetInt("Screen", "Width", 0) == vResolution.x);
  CHECK(run.mSettings->GetInt("Screen", "Height", 0) == vResolution.y);
  // One click raises the anisotropy from 1 to 2 where the card allows at least 2; on a card with a
  // lower limit it has to stay at 1.
  CHECK(run.mSettings->GetFloat("Graphics", "TextureAnisotropy", 0) == (lAnisotropyMax >= 2 ? 2.0f : 1.0f));
}

// The four runs share one cMenuRun, and each starts from the settings the one before it left.
// Their order matters: the first two must keep the first start, the third ends it with OK, and the
// fourth shows that it stays ended.
TEST_CASE("the first start shows the welcome page until its OK, with a gamma row that updates both gamma texts") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"true\" FirstStart=\"true\" AskTutorial=\"false\" />"
               "<Graphics Gamma=\"1.0\" />",
               "menu_first");
  std::vector<std::string> vFailures;
  // Quitting on the page, or leaving it with Escape, keeps the first start for the next run.
  run.Run([&](cMenuDriver& d) {
    ExpectPage(d, &vFailures, eMainMenuState_FirstStart);
    d.Quit();
  });
  // The fallback is the opposite of the expected value, so a setting missing from the file fails
  // the check instead of passing by default. The checks for false below use true in the same way.
  CHECK(run.mSettings->GetBool("Game", "FirstStart", false));
  run.Run([&](cMenuDriver& d) {
    ExpectPage(d, &vFailures, eMainMenuState_FirstStart);
    d.Escape();
    ExpectPage(d, &vFailures, eMainMenuState_Start);
    d.Quit();
  });
  CHECK(run.mSettings->GetBool("Game", "FirstStart", false));
  run.Run([&](cMenuDriver& d) {
    ExpectPage(d, &vFailures, eMainMenuState_FirstStart);
    // One left click raises the gamma by 0.1, from 1.0 to 1.1. Two separate text widgets show the
    // value, and both have to follow.
    d.Click(385, 310);  // Gamma, left
    Expect(d, &vFailures, "gamma texts", [](cInit*) {
      return gpGammaText2->msText == L"1.1" && gpGammaText->msText == L"1.1";
    });
    d.Click(405, 546);  // OK
    ExpectPage(d, &vFailures, eMainMenuState_Start);
    d.Quit();
  });
  CHECK_FALSE(run.mSettings->GetBool("Game", "FirstStart", true));
  CHECK(run.mSettings->GetFloat("Graphics", "Gamma", 0) == doctest::Approx(1.1f));
  // After the OK the menu opens on its title page.
  run.Run([&](cMenuDriver& d) {
    ExpectPage(d, &vFailures, eMainMenuState_Start);
    d.Quit();
  });
  ReportFailures(vFailures);
  CHECK_FALSE(run.mSettings->GetBool("Game", "FirstStart", true));
}

namespace {

// A format string for WithMap, which fills in the tutorial question. The Map element names the map
// and the place in it where a new game begins; the map handler later reports that map without its
// ".dae" ending.
const char* const kWithMap =
    "<Game ShowPreMenu=\"false\" ShowMenu=\"true\" ShowIntro=\"false\" FirstStart=\"false\" AskTutorial=\"%s\" />"
    "<Map File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\" />";

// The filled-in text is well below the buffer's 512 characters with either word, so snprintf does
// not cut it. Returning it as a std::string copies it before the local buffer ends.
std::string WithMap(bool abAskTutorial) {
  char sBuffer[512];
  snprintf(sBuffer, sizeof(sBuffer), kWithMap, abAskTutorial ? "true" : "false");
  return sBuffer;
}

// An action whose key was taken by another is missing altogether, so a null action gives an empty
// name. Comparisons with a key name then fail normally instead of crashing the run.
kes::tString InputOf(cInit* apInit, const char* asAction) {
  kes::iAction* pAction = apInit->mpGame->GetInput()->GetAction(asAction);
  return pAction ? pAction->GetInputName() : kes::tString();
}

}  // namespace

TEST_CASE("key mapping binds the next new press, takes it from the action that had it, resets, and the binding works "
          "in the game") {
  cMenuRun run(WithMap(false), "menu_keys");
  std::vector<std::string> vFailures;
  bool bForwardInGame = false;
  run.Run([&](cMenuDriver& d) {
    d.Click(220, 395);  // Options
    d.Click(220, 242);  // Controls
    d.Click(220, 335);  // Change Key Mapping
    ExpectPage(d, &vFailures, eMainMenuState_OptionsKeyConfigMove);
    Expect(d, &vFailures, "14/15/16 hold 24/18/16 widgets", [](cInit* apInit) {
      const cMainMenu* pMenu = apInit->mpMainMenu;
      return pMenu->GetStateWidgets(eMainMenuState_OptionsKeyConfigMove).size() == 24 &&
             pMenu->GetStateWidgets(eMainMenuState_OptionsKeyConfigAction).size() == 18 &&
             pMenu->GetStateWidgets(eMainMenuState_OptionsKeyConfigMisc).size() == 16;
    });
    d.Click(440, 287);  // Forward's key text starts the capture as its caption does
    Expect(d, &vFailures, "capturing", [](cInit* apInit) { return apInit->mpMainMenu->IsCapturingInput(); });
    d.Key(SDL_SCANCODE_P, SDLK_p);
    Expect(d, &vFailures, "Forward on P", [](cInit* apInit) {
      return !apInit->mpMainMenu->IsCapturingInput() && InputOf(apInit, "Forward") == "P";
    });
    // P now belongs to Forward. Binding it to Backward must remove the Forward action completely,
    // not leave one key on two actions.
    d.Click(240, 310);  // Backward's caption
    d.Key(SDL_SCANCODE_P, SDLK_p);
    Expect(d, &vFailures, "Backward took P from Forward", [](cInit* apInit) {
      return InputOf(apInit, "Backward") == "P" && apInit->mpGame->GetInput()->GetAction("Forward") == nullptr;
    });
    // The reset must bring back Forward, which has no action at this point, as well as change
    // Backward. The Escape check below relies on Forward being on W again.
    d.Click(240, 498);  // Reset to defaults
    Expect(d, &vFailures, "defaults", [](cInit* apInit) {
      return InputOf(apInit, "Forward") == "W" && InputOf(apInit, "Backward") == "S";
    });
    d.Click(240, 287);  // Forward again
    d.Escape();         // cancels without binding
    Expect(d, &vFailures, "Escape cancelled", [](cInit* apInit) {
      return !apInit->mpMainMenu->IsCapturingInput() && InputOf(apInit, "Forward") == "W" &&
             apInit->mpMainMenu->GetState() == eMainMenuState_OptionsKeyConfigMove;
    });
    // Forward goes to P once more so that the game is entered, and the settings are saved, with a
    // binding other than the default W. Backward keeps its default S, which the file check at the
    // end tells apart from the earlier P.
    d.Click(240, 287);
    d.Key(SDL_SCANCODE_P, SDLK_p);
    d.Click(240, 530);  // Back to the controls
    d.Click(220, 372);  // Back to the options
    d.Click(220, 390);  // Back to the title
    d.Click(220, 293);  // New Game (Tutorial comes first)
    ExpectPage(d, &vFailures, eMainMenuState_NewGame);
    d.Click(220, 314);  // Normal
    Expect(d, &vFailures, "in the start map", [](cInit* apInit) {
      return !apInit->mpMainMenu->IsActive() && apInit->mpMapHandler->GetCurrentMapName() == "map01_warehouse";
    });
    // A press without a release, so that the key is still down when the next step asks for the
    // action. SDL_PushEvent copies the event into its queue, so the local variable may end with
    // this step.
    d.Do([](cInit*) {
      SDL_Event event;
      SDL_zero(event);
      event.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
      event.key.keysym.scancode = SDL_SCANCODE_P;
      event.key.keysym.sym = SDLK_p;
      SDL_PushEvent(&event);
      return true;
    });
    // The press was merely queued, so the action is read in a step of its own, after the game has
    // had the chance to take the event in. The result goes to a variable outside the run and is
    // checked at the end.
    d.Do([&](cInit* apInit) {
      bForwardInGame = apInit->mpGame->GetInput()->IsTriggerd("Forward");
      return true;
    });
    d.Quit();
  });
  ReportFailures(vFailures);
  CHECK(bForwardInGame);
  CHECK(run.mSettings->GetInt("Keys", "Forward_Val", 0) == kes::eKey_P);
  CHECK(run.mSettings->GetInt("Keys", "Backward_Val", 0) == kes::eKey_S);
  CHECK(run.LogHas("Reset check for input!"));
}

TEST_CASE("new game: with and without the tutorial question, the tutorial, and resuming from the menu") {
  struct cCase {
    const char* msWhat;
    bool mbAskTutorial;
    std::vector<std::pair<float, float>> mvClicks;
    std::vector<eMainMenuState> mvPages;  // the page after each click but the last
    int mlDifficulty;                     // -1: the tutorial
  };
  // With the question on, the title's first row at y 242 is New Game; with it off, Tutorial is
  // there and New Game moves down to 293. On the New Game page the difficulties are 72 apart: 242
  // gives 0, 314 gives 1 and 386 gives 2, so 313 to 386 in this case is the answer to the question
  // followed by the hardest choice.
  const cCase vCases[] = {
      {"asked, no tutorial", true, {{220, 242}, {220, 313}, {220, 386}}, {eMainMenuState_AskTutorial, eMainMenuState_NewGame}, 2},
      {"not asked", false, {{220, 293}, {220, 242}}, {eMainMenuState_NewGame}, 0},
      {"tutorial button", false, {{220, 242}, {220, 284}}, {eMainMenuState_AskStartTutorial}, -1},
  };
  for (const cCase& c : vCases) {
    INFO(c.msWhat);
    // Each case has its own run and settings, so the answer given in the first does not decide
    // what the title page offers in the next.
    cMenuRun run(WithMap(c.mbAskTutorial), "menu_new");
    std::vector<std::string> vFailures;
    run.Run([&](cMenuDriver& d) {
      for (size_t i = 0; i < c.mvClicks.size(); ++i) {
        d.Click(c.mvClicks[i].first, c.mvClicks[i].second);
        if (i < c.mvPages.size()) ExpectPage(d, &vFailures, c.mvPages[i]);
      }
      // The tutorial case stops here without looking at the map; the level's file name in the log
      // shows afterwards that it was started.
      if (c.mlDifficulty < 0) {
        d.Quit();
        return;
      }
      Expect(d, &vFailures, "in the start map", [](cInit* apInit) {
        return !apInit->mpMainMenu->IsActive() && apInit->mpMapHandler->GetCurrentMapName() == "map01_warehouse";
      });
      d.Escape();  // back to the menu from the game: Resume first
      // IsGameActive tells a menu opened over a running game from the title page before any game.
      // In this state the first row, at y 242, is Resume.
      Expect(d, &vFailures, "menu over the game", [](cInit* apInit) {
        return apInit->mpMainMenu->IsActive() && apInit->mpMainMenu->IsGameActive();
      });
      d.Click(220, 242);  // Resume
      Expect(d, &vFailures, "resumed", [](cInit* apInit) {
        // Closing the menu is not enough: the button handler must also be back in its game state,
        // so that input goes to the game again.
        return !apInit->mpMainMenu->IsActive() &&
               apInit->mpButtonHandler->GetState() == eButtonHandlerState_Game;
      });
      d.Quit();
    });
    ReportFailures(vFailures);
    // In the first case answering the question must switch it off for later; in the other two it
    // starts off and must stay so. The fallback of true makes a missing setting fail.
    CHECK_FALSE(run.mSettings->GetBool("Game", "AskTutorial", true));
    if (c.mlDifficulty >= 0) CHECK(run.mSettings->GetInt("Game", "Difficulty", -1) == c.mlDifficulty);
    if (c.mlDifficulty < 0) CHECK(run.LogHas("level00_tutorial.dae"));
  }
}

namespace {

/// Counts what the menu routes to it.
class cRecordingWidget : public cMainMenuWidget {
 public:
  // The fixed size of 100 by 40 makes two of these overlap when they are placed a few units apart,
  // as the routing test needs.
  cRecordingWidget(cInit* apInit, float x, float y) : cMainMenuWidget(apInit, kes::cVector3f(x, y, 0), kes::cVector2f(100, 40)) {}
  void OnMouseDown(kes::eMButton) override { ++mlDown; }
  void OnMouseUp(kes::eMButton) override { ++mlUp; }
  void OnDoubleClick(kes::eMButton) override { ++mlDouble; }
  int mlDown = 0, mlUp = 0, mlDouble = 0;
};

// Queues one half of a keystroke, so a script can leave a key held down across other steps. Each
// press needs a matching release later, or the key stays down.
void PushKey(cMenuDriver& d, SDL_Scancode aCode, SDL_Keycode aSym, bool abDown) {
  d.Do([=](cInit*) {
    playrig::PushKey(aCode, aSym, abDown);
    return true;
  });
}

}  // namespace

TEST_CASE("routing: a press reaches only the first widget under the pointer, a release and a double click every one; "
          "the pointer stays on the screen; a key held when the capture starts counts only when pressed again") {
  cMenuRun run(kMenuFirst, "menu_routing");
  std::vector<std::string> vFailures;
  // Both pointers are set by a step during the run. The later checks capture them by reference, as
  // a copy taken while the script is being written would still be null.
  cRecordingWidget* pFirst = nullptr;
  cRecordingWidget* pSecond = nullptr;
  run.Run([&](cMenuDriver& d) {
    // The moves are relative, so they are made large enough to leave the screen from wherever the
    // pointer is: 5000 stops at 800 by 600, and 9000 back from there stops at 0 by 0. The edges
    // themselves count as on the screen.
    Expect(d, &vFailures, "pointer clamped to 800 by 600 and 0 by 0", [](cInit* apInit) {
      cMainMenu* pMenu = apInit->mpMainMenu;
      pMenu->AddMousePos(kes::cVector2f(5000, 5000));
      const bool bHigh = pMenu->GetMousePos().x == 800 && pMenu->GetMousePos().y == 600;
      pMenu->AddMousePos(kes::cVector2f(-9000, -9000));
      return bHigh && pMenu->GetMousePos().x == 0 && pMenu->GetMousePos().y == 0;
    });
    // Two overlapping widgets on the otherwise empty page 4.
    d.Do([&](cInit* apInit) {
      // The point 420, 320 lies in both widgets. The one added first is expected to take the
      // press, so swapping the two AddWidgetToState calls would turn the result round.
      pFirst = new cRecordingWidget(apInit, 400, 300);
      pSecond = new cRecordingWidget(apInit, 420, 310);
      apInit->mpMainMenu->AddWidgetToState(eMainMenuState_LoadGame, pFirst);
      apInit->mpMainMenu->AddWidgetToState(eMainMenuState_LoadGame, pSecond);
      apInit->mpMainMenu->SetState(eMainMenuState_LoadGame);
      return true;
    });
    d.Click(420, 320);
    Expect(d, &vFailures, "press to the first only, release to both",
           [&](cInit*) { return pFirst->mlDown == 1 && pSecond->mlDown == 0 && pFirst->mlUp == 1 && pSecond->mlUp == 1; });
    d.DoubleClick(420, 320);
    Expect(d, &vFailures, "double click to both", [&](cInit*) { return pFirst->mlDouble == 1 && pSecond->mlDouble == 1; });
    d.Escape();  // page 4 leads back to the title
    ExpectPage(d, &vFailures, eMainMenuState_Start);

    // Key capture with K held from before it started.
    d.Click(220, 395);  // Options
    d.Click(220, 242);  // Controls
    d.Click(220, 335);  // Change Key Mapping
    // K goes down before the click that starts the capture and is not released until after the
    // check, so the capture begins with the key already held.
    PushKey(d, SDL_SCANCODE_K, SDLK_k, true);
    d.Click(240, 287);  // Forward
    // The pause gives the capture time to bind the held key by mistake; checked at once, the test
    // could pass without showing anything.
    d.Wait(5);
    Expect(d, &vFailures, "held key not bound", [](cInit* apInit) {
      return apInit->mpMainMenu->IsCapturingInput() && InputOf(apInit, "Forward") == "W";
    });
    // The release has to come first: only then is the following press a new one, which the capture
    // accepts and binds.
    PushKey(d, SDL_SCANCODE_K, SDLK_k, false);
    PushKey(d, SDL_SCANCODE_K, SDLK_k, true);
    PushKey(d, SDL_SCANCODE_K, SDLK_k, false);
    Expect(d, &vFailures, "pressed again: bound",
           [](cInit* apInit) { return !apInit->mpMainMenu->IsCapturingInput() && InputOf(apInit, "Forward") == "K"; });
    d.Quit();
  });
  ReportFailures(vFailures);
}
