// Saving and continuing in the whole program, headless: a new game from the first screen, the
// office door left ajar, the save point used as a player uses it (standing before it, a click),
// then a crate taken up and held while the map's automatic save is written (the save point
// holds the player still while it saves); then back to the main menu, whose Continue button,
// clicked, loads the newest save. A digest of the whole game state taken when that save was
// written equals the one taken right after the load.
#include <doctest/doctest.h>

#include <ctime>
#include <string>

#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "GameEntity.h"
#include "Init.h"
#include "MainMenu.h"
#include "MainMenuActions.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "ScenarioRig.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "system/Platform.h"
#include "system/String.h"

namespace {

const int kSeed = 7301;
// Where the player stands in the office: the save point and the crate both within reach.
const kes::cVector3f kFeet(11.2f, 0.05f, 5.6f);
// The office save point's lantern, about which its area lies (tools/make_save_lamp.py).
const kes::cVector3f kSavePoint(12.5f, 1.89f, 6.74f);
const kes::cVector3f kCratePos(11.2f, 0.36f, 4.8f);

class cSaveScenario : public scenariorig::cScenarioDriver {
 public:
  explicit cSaveScenario(cInit* apInit) : cScenarioDriver("SaveScenarioDriver", apInit, 45) {}

  std::string msDigestAtSave, msDigestAfterLoad, msSpotSave, msFailure;
  float mfDoorAngle = 0;
  bool mbHeld = false, mbLoaded = false;

 protected:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kSeed);
        if (Door() == nullptr) return Fail("no office door");
        mpInit->RunScriptCommand("OpenOfficeDoor()");
        return true;
      case 1: {  // the door swings open; halfway it is stopped and stays ajar
        kes::iPhysicsJoint* pHinge = Door();
        if (std::fabs(kes::cMath::ToDeg(pHinge->GetAngle())) < 40) return PhaseTime() > 4 && Fail("the door did not open");
        if (kes::iPhysicsController* pOpen = pHinge->GetController("Open")) pOpen->SetActive(false);
        for (kes::iPhysicsBody* pBody : Entity("OfficeDoor")->GetBodies()) {
          pBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
          pBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
        }
        mfDoorAngle = kes::cMath::ToDeg(pHinge->GetAngle());
        return true;
      }
      case 2: {  // into the office, before the save point, the crate brought beside it
        iGameEntity* pCrate = Entity("Crate1");
        if (pCrate == nullptr || pCrate->GetBodies().empty()) return Fail("no crate");
        pCrate->GetBodies()[0]->SetPosition(kCratePos);
        StandFacing(kFeet, kSavePoint);
        Wait(0.5);
        return true;
      }
      case 3:  // the save point is used: it writes its save three seconds later
        StandFacing(kFeet, kSavePoint);
        Click();
        return true;
      case 4:
        // The save point's save is written while the player stands still before it.
        msSpotSave = kes::cString::To8Char(mpInit->mpSaveHandler->GetLatest(L"save/spot", L"*.sav"));
        if (msSpotSave.empty()) return PhaseTime() > 6 && Fail("the save point wrote no save");
        // The player moves again once the save point's effect has ended.
        return !mpInit->mpEffectHandler->GetSaveEffect()->IsActive() || (PhaseTime() > 10 && Fail("the save effect did not end"));
      case 5:  // the crate taken up and held, looked at on its top
        // The save point's closing message holds the player until a click takes it away.
        if (mpInit->mpPlayer->GetState() == ePlayerState_Message) {
          Click();
          Wait(0.5);
          return PhaseTime() > 10 && Fail("the save point's message stayed");
        }
        StandFacing(kFeet, kCratePos + kes::cVector3f(0, 0.3f, 0));
        Wait(0.3);
        return true;
      case 6:
        Press();
        Wait(0.5);
        return true;
      case 7:
        // The map's automatic save, written while the crate is held: the newest save.
        mbHeld = mpInit->mpPlayer->GetState() == ePlayerState_Grab;
        mpInit->RunScriptCommand("AutoSave()");
        return true;
      case 8: {
        // The saves put there before the game began are named "old...".
        const kes::tWString sLatest = mpInit->mpSaveHandler->GetLatest(L"save/auto", L"*.sav");
        if (sLatest.empty() || sLatest.rfind(L"old", 0) == 0)
          return PhaseTime() > 4 && Fail("the automatic save was not written");
        msDigestAtSave = scenariorig::Digest(mpInit);
        // Back to the main menu, the game put away.
        mpInit->ResetGame(true);
        mpInit->mpMainMenu->SetActive(true);
        Release();
        Wait(0.5);
        return true;
      }
      case 9:
        if (!ClickMainMenu<cMainMenuWidget_MainButton>(eMainMenuState_Continue)) return Fail("no Continue on the title page");
        Wait(0.5);
        return true;
      case 10:
        if (!ClickMainMenu<cMainMenuWidget_Continue>()) return Fail("no way to continue on the Continue page");
        // Taken in the step of the load: the crate let go starts to fall in the next.
        mbLoaded = !mpInit->mpMainMenu->IsActive();
        msDigestAfterLoad = scenariorig::Digest(mpInit);
        return Finish();
      default:
        return false;
    }
  }

 private:
  kes::iPhysicsJoint* Door() {
    iGameEntity* pDoor = Entity("OfficeDoor");
    return pDoor && !pDoor->GetJoints().empty() ? pDoor->GetJoints()[0] : nullptr;
  }
  bool Fail(const std::string& asWhy) {
    msFailure = asWhy;
    return Finish();
  }
};

}  // namespace

TEST_CASE("a game saved at the save point with a crate in hand and a door ajar continues from the main menu as it was") {
  playrig::cPlayRun run("savescenario");
  // As many automatic saves as the map keeps, from an hour ago: the map's save must take the
  // oldest one's place.
  const std::string sAuto = run.UserFolder() + "save/auto/";
  playrig::MakeFolders(sAuto.substr(0, sAuto.size() - 1));
  for (int i = 0; i < 10; ++i) {
    const std::string sOld = sAuto + "old" + std::to_string(i) + ".sav";
    REQUIRE(kestest::WriteFile(sOld, "x"));
    kestest::SetFileTime(sOld, time(nullptr) - 3600 + i);
  }
  cSaveScenario driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.msFailure == "");
  kes::tWStringList lstAuto;
  kes::Platform::FindFileInDir(lstAuto, kes::cString::To16Char(sAuto), L"*.sav");
  CHECK(lstAuto.size() == 10);
  CHECK_FALSE(kestest::FileExists(sAuto + "old0.sav"));
  CHECK(kestest::FileExists(sAuto + "old1.sav"));
  CHECK(driver.mfDoorAngle != doctest::Approx(0).epsilon(0.2));
  // The crate was in hand when the game was saved.
  CHECK(driver.mbHeld);
  CHECK(driver.msSpotSave.rfind("The Warehouse ", 0) == 0);
  CHECK(driver.mbLoaded);
  // What the digest must have caught for the comparison to mean something.
  CHECK(driver.msDigestAtSave.find("map map01_warehouse") != std::string::npos);
  CHECK(driver.msDigestAtSave.find("joint OfficeDoor_Hinge angle") != std::string::npos);
  CHECK(driver.msDigestAfterLoad == driver.msDigestAtSave);
}
