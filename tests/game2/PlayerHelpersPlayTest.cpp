// The player's helpers through the whole game, headless: the root starts from a clean user
// folder with the shipped data set and a new game is started from the main menu; a driver in the updater places the player in the lit room of
// the start map's course and then in its unlit room, crouches there (a key press) until the
// player is hidden, switches the flashlight on (the battery drains and the player is seen
// again), and lets the player die: the camera sinks and the death menu takes over. The log is
// checked for error lines.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <string>

#include "DeathMenu.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerDeath.h"
#include "PlayerFlashLight.h"
#include "PlayerHidden.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "physics/CharacterBody.h"

namespace {

// The game runs at most this long in game time; the driver ends it when it is done.
const double kMaxSeconds = 40.0;

class cHelperDriver : public phaserig::cPhaseDriver {
 public:
  explicit cHelperDriver(cInit* apInit) : cPhaseDriver("PlayerHelperDriver", apInit, kMaxSeconds) {
    StartPhasesAt(0);
  }

  float mfLitLevel = 0;
  bool mbDarkInLight = true;
  float mfDarkLevel = 1;
  double mfHiddenAfter = 0;
  bool mbHidden = false;
  float mfPowerBefore = 0;
  float mfPowerAfter = 0;
  bool mbHiddenWithLight = true;
  double mfDeathMenuAfter = 0;
  float mfDeathHeight = 0;
  bool mbFlashLightAfterDeath = true;

 private:
  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    kes::iCharacterBody* pBody = pPlayer->GetCharacterBody();
    if (pBody == nullptr || mbDone) return false;
    cPlayerHidden* pHidden = pPlayer->GetHidden();
    switch (alPhase) {
      case 0:  // in the course's lit room
        pPlayer->SetStartPos("CourseStart");
        return true;
      case 1:
        if (PhaseTime() < 1.2) return false;
        mfLitLevel = pHidden->GetLightLevel();
        mbDarkInLight = pHidden->InShadows();
        // Into the unlit room, crouching (toggle-crouch: a press crouches).
        pBody->SetFeetPosition(kes::cVector3f(32, 0.05f, 3));
        TapKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
        return true;
      case 2:  // still in the dark: hidden after 1.4 s once the light is measured
        if (!pHidden->IsHidden() && PhaseTime() < 5) return false;
        mfDarkLevel = pHidden->GetLightLevel();
        mfHiddenAfter = PhaseTime();
        mbHidden = pHidden->IsHidden();
        mfPowerBefore = pPlayer->GetPower();
        pPlayer->GetFlashLight()->SetActive(true);
        return true;
      case 3:  // the flashlight's light is the player's own: seen again
        if (PhaseTime() < 3) return false;
        mfPowerAfter = pPlayer->GetPower();
        mbHiddenWithLight = pHidden->IsHidden() || pHidden->InShadows();
        pPlayer->Damage(500, ePlayerDamageType_BloodSplash);
        return true;
      case 4:  // dying: the camera sinks, then the death menu opens
        if (!mpInit->mpDeathMenu->IsActive() && PhaseTime() < 5) return false;
        mfDeathMenuAfter = PhaseTime();
        mfDeathHeight = pPlayer->GetDeath()->GetHeightOffset();
        mbFlashLightAfterDeath = pPlayer->GetFlashLight()->IsActive();
        return Finish();
      default:
        return false;
    }
  }
};

}  // namespace

TEST_CASE("the player hides in the dark, is seen with the flashlight on, and dies into the death menu") {
  playrig::cPlayRun run("helpers_play_home");
  cHelperDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);

  INFO("light level lit " << driver.mfLitLevel << ", dark " << driver.mfDarkLevel);
  CHECK_FALSE(driver.mbDarkInLight);
  CHECK(driver.mfDarkLevel <= 0.25f);
  // Hidden after 1.4 s of stillness, once the light had been measured (at most 0.5 s late).
  CHECK(driver.mbHidden);
  CHECK(driver.mfHiddenAfter > 1.4);
  CHECK(driver.mfHiddenAfter < 2.5);
  // The battery drained at 0.6 a second for 3 s, and the light gave the player away.
  CHECK(driver.mfPowerBefore - driver.mfPowerAfter == doctest::Approx(1.8f).epsilon(0.05));
  CHECK_FALSE(driver.mbHiddenWithLight);
  // The camera sank to its lowest point crouched (1.4 s at 0.95 a second would be standing),
  // and then the death menu opened; the flashlight was put away.
  CHECK(driver.mfDeathHeight == doctest::Approx(-0.7f));
  CHECK(driver.mfDeathMenuAfter > 0.7);
  CHECK(driver.mfDeathMenuAfter < 1.0);
  CHECK_FALSE(driver.mbFlashLightAfterDeath);
}
