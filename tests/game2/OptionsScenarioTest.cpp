// The options in the whole program across a restart: in an empty user folder the program
// starts as on a player's first day (logos, welcome page), the mouse changes a graphics, a sound,
// a game and a control setting in the menu and a key press rebinds Jump on the key-mapping page;
// the program is closed and started again in the same folder, where the menu shows every choice,
// a new game runs with them and the new key makes the player jump.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "MenuRig.h"

#include "ButtonHandler.h"
#include "MainMenuSettings.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "Player.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "input/Action.h"
#include "input/Input.h"
#include "physics/CharacterBody.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;

namespace {

/// A step repeated until the title page shows: Escape skips the logos and the welcome page of
/// a first start is left by its OK button; each press is let go in the step after.
menurig::tStep ToTitle() {
  auto pRelease = std::make_shared<int>(0);  // 1: Escape, 2: the left button
  return [pRelease](cInit* apInit) {
    if (*pRelease == 1) playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    if (*pRelease == 2) playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
    if (*pRelease != 0) {
      *pRelease = 0;
      return false;
    }
    cMainMenu* pMenu = apInit->mpMainMenu;
    if (apInit->mpPreMenu->IsActive()) {
      playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
      *pRelease = 1;
    } else if (pMenu->IsActive() && pMenu->GetState() == eMainMenuState_FirstStart) {
      pMenu->SetMousePos(kes::cVector2f(405, 546));  // OK
      playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
      *pRelease = 2;
    }
    return pMenu->IsActive() && pMenu->GetState() == eMainMenuState_Start;
  };
}

/// What the menu and the running game show of the chosen options.
struct cShown {
  float mfGamma = 0;
  float mfVolume = 0;
  bool mbSubtitles = true;
  bool mbInvertMouse = false;
  std::wstring msGammaText, msVolumeText, msSubtitlesText, msInvertText, msOn, msOff;
  std::string msJumpInput;
  bool mbJumpKeyText = false;
};

cShown Read(cInit* apInit) {
  cShown shown;
  shown.mfGamma = apInit->mpGame->GetGraphics()->GetLowLevel()->GetGammaCorrection();
  shown.mfVolume = apInit->mpGame->GetSound()->GetLowLevel()->GetVolume();
  shown.mbSubtitles = apInit->mbSubtitles;
  shown.mbInvertMouse = apInit->mpButtonHandler->mbInvertMouseY;
  shown.msGammaText = gpGammaText->msText;
  shown.msVolumeText = gpSoundVolumeText->msText;
  shown.msSubtitlesText = gpSubtitlesText->msText;
  shown.msInvertText = gpInvertMouseYText->msText;
  shown.msOn = MenuOnOff(apInit, true);
  shown.msOff = MenuOnOff(apInit, false);
  kes::iAction* pJump = apInit->mpGame->GetInput()->GetAction("Jump");
  shown.msJumpInput = pJump ? pJump->GetInputName() : "";
  for (cMainMenuWidget* pWidget : apInit->mpMainMenu->GetStateWidgets(eMainMenuState_OptionsKeyConfigMove)) {
    auto* pText = dynamic_cast<cMainMenuWidget_Text*>(pWidget);
    if (pText && pText->msText == L"J") shown.mbJumpKeyText = true;
  }
  return shown;
}

/// The choices as the first run makes them.
void CheckChosen(const cShown& aShown) {
  CHECK(aShown.mfGamma == doctest::Approx(0.9f));
  CHECK(aShown.msGammaText == L"0.9");
  CHECK(aShown.mfVolume == doctest::Approx(0.9f));
  CHECK(aShown.msVolumeText == L"90");
  CHECK_FALSE(aShown.mbSubtitles);
  CHECK(aShown.msSubtitlesText == aShown.msOff);
  CHECK(aShown.mbInvertMouse);
  CHECK(aShown.msInvertText == aShown.msOn);
  CHECK(aShown.msJumpInput == "J");
  CHECK(aShown.mbJumpKeyText);
}

}  // namespace

TEST_CASE("options chosen by the mouse and a key rebound in the menu hold after a restart, in the menu and the game") {
  cMenuRun run("", "options_scenario");
  // Nothing in the user folder: the program makes its settings from the shipped defaults.
  REQUIRE(std::remove((run.UserFolder() + "settings.cfg").c_str()) == 0);
  cShown before, chosen, restarted, inGame;
  bool bInGame = false;
  float fStandY = 0, fHighestY = 0;
  run.Run(
      [&](cMenuDriver& d) {
        d.Do(ToTitle());
        // Title without a game or save, asking about the tutorial at New Game: New Game 230,
        // Load Game 281, Options 332, Exit 383.
        d.Click(220, 344);  // Options
        d.Click(220, 242);  // Controls
        d.Do([&](cInit* apInit) {
          before = Read(apInit);
          return true;
        });
        d.Click(215, 277);  // Invert Mouse
        d.Click(220, 335);  // Change Key Mapping
        d.Click(240, 276 + 23 * 6 + 11);  // Jump, the seventh row
        d.Key(SDL_SCANCODE_J, SDLK_j);
        d.Escape();  // the controls
        d.Escape();  // the options
        d.Click(220, 279);  // Game
        d.Click(215, 306, SDL_BUTTON_RIGHT);  // Subtitles
        d.Escape();
        d.Click(220, 316);  // Sound
        d.Click(215, 277, SDL_BUTTON_RIGHT);  // Volume down
        d.Escape();
        d.Click(220, 353);  // Graphics
        d.Click(215, 364, SDL_BUTTON_RIGHT);  // Gamma down
        d.Escape();
        d.Quit();
      },
      [&](cInit* apInit) { chosen = Read(apInit); });

  // The first run's choices, as its menu and game had them at the end.
  CHECK(before.mfGamma != doctest::Approx(0.9f));
  CHECK(before.mbSubtitles);
  CHECK_FALSE(before.mbInvertMouse);
  CHECK(before.msJumpInput != "J");
  {
    INFO("first run");
    CheckChosen(chosen);
  }

  playrig::cNewGameStarter starter;
  run.Run([&](cMenuDriver& d) {
    d.Do(ToTitle());
    d.Click(220, 344);  // Options
    d.Click(220, 242);  // Controls
    d.Click(220, 335);  // Change Key Mapping: the page fills in its keys
    d.Do([&](cInit* apInit) {
      restarted = Read(apInit);
      return true;
    });
    d.Escape();
    d.Escape();
    d.Escape();  // the title
    // A new game as a player starts it, past the intro.
    d.Do([&](cInit* apInit) {
      bInGame = starter.Update(apInit) && apInit->mpPlayer->GetCharacterBody() != nullptr;
      return bInGame;
    });
    d.Wait(30);  // the player stands on the floor
    d.Do([&](cInit* apInit) {
      inGame = Read(apInit);
      fStandY = fHighestY = apInit->mpPlayer->GetCharacterBody()->GetFeetPosition().y;
      playrig::PushKey(SDL_SCANCODE_J, SDLK_j, true);
      return true;
    });
    auto lSteps = std::make_shared<int>(30);
    d.Do([&, lSteps](cInit* apInit) {
      fHighestY = std::max(fHighestY, apInit->mpPlayer->GetCharacterBody()->GetFeetPosition().y);
      return --*lSteps <= 0;
    });
    d.Do([](cInit*) {
      playrig::PushKey(SDL_SCANCODE_J, SDLK_j, false);
      return true;
    });
    d.Quit();
  });
  {
    INFO("menu after the restart");
    CheckChosen(restarted);
  }
  CHECK(starter.Failure() == "");
  REQUIRE(bInGame);
  {
    INFO("game after the restart");
    CheckChosen(inGame);
  }
  // The rebound key makes the player jump.
  CHECK(fHighestY > fStandY + 0.2f);
}
