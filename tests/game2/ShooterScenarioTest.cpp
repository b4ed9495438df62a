// The hidden shooter in the whole program, headless, from a clean user folder: a new game from the
// first screen, the player taken to the arcade room's start, uses the cabinet's screen and types a
// wrong code (the screen says so and nothing opens), then the right one, key by key as the window
// system sends them, and the shooter opens. It is played until the ship is lost: first shooting
// until something scores, then flying into the enemies and their bullets. The high score is kept
// in its file, and leaving the shooter shows the cabinet's screen again. A second run of the
// program in the same user folder opens the shooter the same way; its title screen shows that
// high score.
#include <dirent.h>
#include <doctest/doctest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GameGui.h"
#include "GameGuiHandler.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "ScenarioRig.h"
#include "Shooter.h"
#include "ShooterHighScore.h"
#include "ShooterPlayer.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "gui/GuiSet.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/Scene.h"

namespace {

const int kSeed = 738;
// Before the cabinet, looking at its screen.
const kes::cVector3f kArcadeStart(144, 0, 4);
const kes::cVector3f kFeet(144, 0.05f, 1.5f);
const kes::cVector3f kScreen(144, 1.4f, 0.45f);
// The ship's most per step, in virtual-screen units: quick, and still a mouse's speed.
const float kShipStep = 8;

class cArcadeScenario : public scenariorig::cScenarioDriver {
 public:
  /// abPlay: play to a game over and leave; otherwise stop at the shooter's title screen.
  cArcadeScenario(cInit* apInit, bool abPlay)
      : cScenarioDriver("ArcadeScenarioDriver", apInit, 200), mbPlay(abPlay) {}

  std::string msFailure, msContainerAfter;
  float mfStartDistance = -1;
  bool mbOpenAfterWrong = true, mbOpened = false, mbTitle = false, mbLost = false, mbQuestion = false;
  bool mbWrongTold = false, mbGuiBack = false, mbGuiClosed = false;
  int mlScore = -1, mlHighScore = -1, mlFileScore = -1, mlShownHighScore = -1;
  std::string msFileBytes, msFileFolder;

 protected:
  bool RunPhase(int alPhase) override {
    cShooter* pShooter = mpInit->mpShooter;
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kSeed);
        mpInit->RunScriptCommand(
            "ChangeMap(\"map01_warehouse.dae\", \"ArcadeStart\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
        return true;
      case 1: {
        // The same map: the world stays, the player is put at the start position.
        if (mpInit->mpMapHandler->IsChangingMap() || !mpInit->mpPlayer->IsActive())
          return PhaseTime() > 20 && Fail("the start position was not reached");
        kes::cVector3f vAt = mpInit->mpPlayer->GetCharacterBody()->GetFeetPosition() - kArcadeStart;
        vAt.y = 0;
        mfStartDistance = vAt.Length();
        StandFacing(kFeet, kScreen);
        Wait(0.3);
        return true;
      }
      case 2:  // the cabinet's screen used
        StandFacing(kFeet, kScreen);
        Click();
        return true;
      case 3:
        if (!mpInit->mpGameGuiHandler->HasOpenScreenGui())
          return PhaseTime() > 3 && Fail("using the cabinet opened no screen");
        Wait(0.3);
        return Enter(mbPlay ? "KEL738" : "kel738");
      case 4:
        if (!Typed()) return false;
        if (!mbPlay) {
          mlPhase = 5;  // straight on to the shooter's title
          return true;
        }
        mbOpenAfterWrong = pShooter->IsActive();
        if (kes::iWidget* pStatus = Widget("status"))
          mbWrongTold = pStatus->GetText() == mpInit->mpGame->GetResources()->Translate("Arcade", "WrongCode");
        return Enter("kel738");
      case 5:
        if (!Typed()) return false;
        return true;
      case 6:
        if (!pShooter->IsActive()) return PhaseTime() > 1 && Fail("the right code opened no shooter");
        mbOpened = mpInit->mpGame->GetUpdater()->GetCurrentContainerName() == "Shooter";
        mbTitle = pShooter->mbStartScreen;
        mlShownHighScore = pShooter->mlHighScore;
        if (!mbPlay) return Finish();
        Wait(1);
        return true;
      case 7:  // the title clicked away
        kes::cMath::Randomize(kSeed);
        Click();
        Wait(0.5);
        return true;
      case 8:  // shooting under the lowest enemy until something scores
        if (pShooter->mlScore > 0) return true;
        if (PhaseTime() > 60) return Fail("nothing scored");
        Steer(Lowest(), kes::cVector2f(400, 500));
        if (++mlSteps % 8 == 0) Click();
        return false;
      case 9:  // then into the nearest enemy or bullet until the ship is lost
        if (pShooter->mbGameOver) {
          mbLost = pShooter->mpPlayer->mlLives <= 0;
          mlScore = pShooter->mlScore;
          mlHighScore = pShooter->mlHighScore;
          ReadHighScoreFile(kes::cString::To8Char(pShooter->GetHighScoreFile()));
          Wait(1);
          return true;
        }
        if (PhaseTime() > 90) return Fail("the ship was not lost");
        Steer(Nearest(), kes::cVector2f(400, 300));
        return false;
      case 10:  // Escape asks, a click answers yes
        playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
        return true;
      case 11:
        playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
        Wait(0.3);
        return true;
      case 12:
        mbQuestion = pShooter->mbExitQuestion;
        Click();
        Wait(0.5);
        return true;
      case 13:  // back before the cabinet's screen, which Escape closes
        msContainerAfter = mpInit->mpGame->GetUpdater()->GetCurrentContainerName();
        mbGuiBack = mpInit->mpGameGuiHandler->HasOpenScreenGui() &&
                    mpInit->mpGameGuiHandler->GetScreenGui()->GetSet()->IsActive();
        playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
        return true;
      case 14:
        playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
        Wait(0.5);
        return true;
      case 15:
        mbGuiClosed = !mpInit->mpGameGuiHandler->HasOpenScreenGui();
        return Finish();
      default:
        return false;
    }
  }

 private:
  bool Fail(const std::string& asWhy) {
    msFailure = asWhy;
    return Finish();
  }

  kes::iWidget* Widget(const char* asName) {
    cGameGui* pGui = mpInit->mpGameGuiHandler->GetScreenGui();
    return pGui ? pGui->GetSet()->GetWidgetFromName(asName) : nullptr;
  }

  /// Starts typing a code into the screen's box and pressing OK, as a player does: the pointer to
  /// the box, a click, each key down and up, the pointer to OK, a click.
  bool Enter(const std::string& asCode) {
    msCode = asCode;
    mlTypeStep = 0;
    return true;
  }
  /// One step of the typing; true when it is done and the screen has had time to answer.
  bool Typed() {
    const int lStep = mlTypeStep++;
    // Steps: 0 point at the box, 2 click, 20.. keys (down, up two steps later, every 4 steps),
    // then point at OK, click two steps later, done 30 steps after.
    const int lKeysFrom = 20, lOkAt = lKeysFrom + 4 * static_cast<int>(msCode.size()) + 4;
    if (lStep == 0 || lStep == lOkAt) {
      kes::iWidget* pWidget = Widget(lStep == 0 ? "code" : "ok");
      if (pWidget == nullptr) return Fail("the cabinet's screen has no code box or OK button");
      PointAt(pWidget);
    } else if (lStep == 2 || lStep == lOkAt + 2) {
      Click();
    } else if (lStep >= lKeysFrom && lStep < lOkAt - 4) {
      const char cKey = msCode[(lStep - lKeysFrom) / 4];
      if ((lStep - lKeysFrom) % 4 == 0) KeyDown(cKey);
      if ((lStep - lKeysFrom) % 4 == 2) KeyUp(cKey);
    }
    return lStep >= lOkAt + 30;
  }

  /// The enemy lowest on the screen, the one that will pass the ship first; null when none.
  cShooterObject* Lowest() {
    cShooterObject* pFound = nullptr;
    for (cShooterObject* pObject : mpInit->mpShooter->GetObjects())
      if (pObject->mType == eShooterObject_Enemy && !pObject->mbDestroyed &&
          (pFound == nullptr || pObject->mvPosition.y > pFound->mvPosition.y))
        pFound = pObject;
    return pFound;
  }
  /// The enemy or enemy bullet nearest the ship; null when none.
  cShooterObject* Nearest() {
    const kes::cVector2f vShip = mpInit->mpShooter->mpPlayer->mvPosition;
    cShooterObject* pFound = nullptr;
    float fBest = 0;
    for (cShooterObject* pObject : mpInit->mpShooter->GetObjects()) {
      if ((pObject->mType & (eShooterObject_Enemy | eShooterObject_EnemyBullet)) == 0 || pObject->mbDestroyed) continue;
      const float fDist = (pObject->mvPosition - vShip).Length();
      if (pFound == nullptr || fDist < fBest) {
        pFound = pObject;
        fBest = fDist;
      }
    }
    return pFound;
  }
  /// Moves the ship, as the mouse does, towards apTarget; below an enemy being shot at it stays
  /// at avRest's height. Without a target it goes to avRest.
  void Steer(cShooterObject* apTarget, const kes::cVector2f& avRest) {
    cShooter* pShooter = mpInit->mpShooter;
    kes::cVector2f vGoal = avRest;
    if (apTarget) vGoal = mlPhase == 8 ? kes::cVector2f(apTarget->mvPosition.x, avRest.y) : apTarget->mvPosition;
    kes::cVector2f vDelta = vGoal - pShooter->mpPlayer->mvPosition;
    const float fLength = vDelta.Length();
    if (fLength > kShipStep) vDelta = vDelta * (kShipStep / fLength);
    pShooter->AddMousePos(vDelta);
  }

  void ReadHighScoreFile(const std::string& asPath) {
    msFileFolder = asPath.substr(0, asPath.rfind('/') + 1);
    msFileBytes = kestest::ReadFile(asPath);
    int lScore = -1;
    if (ParseShooterHighScore(msFileBytes, lScore)) mlFileScore = lScore;
  }

  bool mbPlay;
  std::string msCode;
  int mlTypeStep = 0;
  int mlSteps = 0;
};

/// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& asFolder) {
  std::vector<std::string> vNames;
  if (DIR* pDir = opendir(asFolder.c_str())) {
    while (dirent* pEntry = readdir(pDir)) vNames.push_back(pEntry->d_name);
    closedir(pDir);
  }
  return vNames;
}

}  // namespace

TEST_CASE("the arcade cabinet opens the shooter with the access code; a lost game's high score is kept for the next run") {
  std::string sHome;
  int lScore = -1;
  {
    playrig::cPlayRun run("shooterscenario");
    sHome = std::getenv("HOME");
    cArcadeScenario driver(run.Root(), true);
    const std::string sLog = phaserig::PlayChecked(run, driver);
    // The cabinet's screen loads whole and its script runs every command it is given.
    std::istringstream lines(sLog);
    for (std::string sLine; std::getline(lines, sLine);)
      if (sLine.find("WARNING: ") != std::string::npos &&
          (sLine.find("arcade") != std::string::npos || sLine.find("gui") != std::string::npos))
        FAIL_CHECK("warning about the cabinet's screen: " << sLine);
    CHECK(driver.msFailure == "");
    CHECK(driver.mfStartDistance >= 0);
    CHECK(driver.mfStartDistance < 0.5f);
    // The wrong code: the screen says so, and nothing opens.
    CHECK_FALSE(driver.mbOpenAfterWrong);
    CHECK(driver.mbWrongTold);
    CHECK(driver.mbOpened);
    CHECK(driver.mbTitle);
    CHECK(driver.mlShownHighScore == 0);
    // Lost, with a score that is the new high score, in its file and nothing else beside it.
    CHECK(driver.mbLost);
    CHECK(driver.mlScore > 0);
    CHECK(driver.mlHighScore == driver.mlScore);
    CHECK(driver.msFileBytes.size() == 4);
    CHECK(driver.mlFileScore == driver.mlScore);
    CHECK(driver.msFileFolder == sHome + "/.config/");
    for (const std::string& sName : FilesIn(driver.msFileFolder))
      if (sName.find("schmup") != std::string::npos) CHECK(sName == "schmup.123");
    // Leaving the shooter shows the cabinet's screen again, and Escape closes it.
    CHECK(driver.mbQuestion);
    CHECK(driver.msContainerAfter == "Default");
    CHECK(driver.mbGuiBack);
    CHECK(driver.mbGuiClosed);
    lScore = driver.mlScore;
  }
  playrig::cPlayRun again("shooterscenario_again");
  scenariorig::ShareHome(sHome);
  cArcadeScenario driver(again.Root(), false);
  phaserig::PlayChecked(again, driver);
  CHECK(driver.msFailure == "");
  CHECK(driver.mbOpened);
  CHECK(driver.mbTitle);
  CHECK(driver.mlShownHighScore == lScore);
}
