// Death by an enemy in the whole program, headless: a new game from the first screen, the save
// point used as a player uses it, then into the kennel where a noise beside the player draws the
// dog, whose bites kill him. The death menu's Continue loads the last save: the player is back
// at the save point with the health and map of the save. Into the kennel again, killed again,
// and the death menu's way back leads to the main menu with no map.
#include <doctest/doctest.h>

#include <string>

#include "DeathMenu.h"
#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "GameEnemy_Dog.h"
#include "GameTrigger.h"
#include "Init.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "ScenarioRig.h"
#include "TriggerHandler.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "sound/SoundEntityManager.h"

namespace {

const int kSeed = 5150;
const kes::cVector3f kFeet(11.2f, 0.05f, 5.6f);
// The office save point's lantern, about which its area lies (tools/make_save_lamp.py).
const kes::cVector3f kSavePoint(12.5f, 1.89f, 6.74f);

class cDeathScenario : public scenariorig::cScenarioDriver {
 public:
  explicit cDeathScenario(cInit* apInit) : cScenarioDriver("DeathScenarioDriver", apInit, 110) {}

  std::string msFailure, msSaveMap, msContinuedMap, msMapAfterBack;
  kes::cVector3f mvSavePos{0, 0, 0}, mvContinuedPos{0, 0, 0};
  float mfSaveHealth = 0, mfContinuedHealth = 0;
  bool mbContinueOffered = false, mbMenuClosed = false, mbMainMenu = false;
  int mlBites = 0;
  int mlKennelSteps = 0;

 protected:
  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kSeed);
        StandFacing(kFeet, kSavePoint);
        Wait(0.5);
        return true;
      case 1:  // the save point used; it writes its save three seconds later
        StandFacing(kFeet, kSavePoint);
        Click();
        return true;
      case 2:
        if (mpInit->mpSaveHandler->GetLatest(L"save/spot", L"*.sav").empty())
          return PhaseTime() > 6 && Fail("the save point wrote no save");
        // The save point's effect runs on a while after the save; the map is left once it ends.
        if (mpInit->mpEffectHandler->GetSaveEffect()->IsActive()) return PhaseTime() > 10 && Fail("the save effect did not end");
        msSaveMap = mpInit->mpMapHandler->GetCurrentMapName();
        mvSavePos = pPlayer->GetCharacterBody()->GetPosition();
        mfSaveHealth = pPlayer->GetHealth();
        return true;
      case 3:
      case 8:
        mpWorld = mpInit->mpGame->GetScene()->GetWorld3D();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map_kennel.dae\", \"KennelStart\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
        return true;
      case 4:
      case 9:  // the kennel: a noise where the player stands draws the dog
        if (mpInit->mpGame->GetScene()->GetWorld3D() == mpWorld) return false;
        // Once the change is over and the player stands at the map's start, so nothing of the
        // change moves him after he is put before the dog.
        if (mpInit->mpMapHandler->IsChangingMap() || mpInit->mpButtonHandler->GetState() != eButtonHandlerState_Game) return false;
        if (mlKennelSteps++ < 30) return false;
        mlKennelSteps = 0;
        return Lure();
      case 5:
      case 10:  // bitten to death
        if (pPlayer->GetHealth() < mfLastHealth) ++mlBites;
        mfLastHealth = pPlayer->GetHealth();
        if (pPlayer->GetHealth() > 0 || !mpInit->mpDeathMenu->IsActive())
          return PhaseTime() > 40 && Fail("the dog did not kill the player");
        mbContinueOffered = mpInit->mpDeathMenu->GetButtons().size() == 2;
        Wait(1);
        return true;
      case 6:
        if (!ClickDeathMenu<cDeathMenuButton_Continue>()) return Fail("no Continue on the death menu");
        mbMenuClosed = !mpInit->mpDeathMenu->IsActive();
        msContinuedMap = mpInit->mpMapHandler->GetCurrentMapName();
        mvContinuedPos = pPlayer->GetCharacterBody()->GetPosition();
        mfContinuedHealth = pPlayer->GetHealth();
        Wait(0.5);
        return true;
      case 7:
        mfLastHealth = pPlayer->GetHealth();
        return true;
      case 11:
        if (!ClickDeathMenu<cDeathMenuButton_BackToMain>()) return Fail("no way back on the death menu");
        mbMainMenu = mpInit->mpMainMenu->IsActive();
        msMapAfterBack = mpInit->mpMapHandler->GetCurrentMapName();
        return Finish();
      default:
        return false;
    }
  }

 private:
  bool Lure() {
    auto* pDog = dynamic_cast<cGameEnemy_Dog*>(mpInit->mpMapHandler->GetGameEntity("Dog1", false));
    if (pDog == nullptr) return Fail("no dog in the kennel");
    kes::iCharacterBody* pBody = pDog->GetCharacterBody();
    // Two metres before the dog, within the kennel.
    kes::cVector3f vFeet = pBody->GetFeetPosition() + pBody->GetForward() * 2.0f;
    vFeet.x = kes::cMath::Clamp(vFeet.x, 61, 71);
    vFeet.z = kes::cMath::Clamp(vFeet.z, 1, 9);
    mpInit->mpPlayer->GetCharacterBody()->SetFeetPosition(vFeet + kes::cVector3f(0, 0.05f, 0));
    auto* pTrigger = new cGameTrigger_Sound();
    pTrigger->mpSound = mpInit->mpGame->GetResources()->GetSoundEntityManager()->CreateSoundEntity("dog_growl");
    if (pTrigger->mpSound == nullptr) {
      delete pTrigger;
      return Fail("no sound to lure the dog with");
    }
    mpInit->mpTriggerHandler->Add(pTrigger, eGameTriggerType_Sound, vFeet, 10, 0.2f, 10);
    mfLastHealth = mpInit->mpPlayer->GetHealth();
    return true;
  }
  bool Fail(const std::string& asWhy) {
    msFailure = asWhy;
    return Finish();
  }

  kes::cWorld3D* mpWorld = nullptr;
  float mfLastHealth = 0;
};

}  // namespace

TEST_CASE("killed by the dog, the player continues from the last save, and the next time goes back to the main menu") {
  playrig::cPlayRun run("deathscenario");
  cDeathScenario driver(run.Root());
  phaserig::PlayChecked(run, driver);
  // The kennel's path nodes' edge cache is written beside the map; the data set does not ship it.
  std::remove(kestest::SourcePath("data/maps/map_kennel_dog.nodes").c_str());
  CHECK(driver.msFailure == "");
  CHECK(driver.msSaveMap == "map01_warehouse");
  CHECK(driver.mlBites >= 2);
  CHECK(driver.mbContinueOffered);
  CHECK(driver.mbMenuClosed);
  CHECK(driver.msContinuedMap == driver.msSaveMap);
  CHECK((driver.mvContinuedPos - driver.mvSavePos).Length() < 0.05f);
  CHECK(driver.mfContinuedHealth == driver.mfSaveHealth);
  CHECK(driver.mbMainMenu);
  CHECK(driver.msMapAfterBack == "");
}
