// Dragging things with the mouse in the whole program, headless, as a player does: the player
// stands before a door, a lever, a wheel or a drawer of the shipped maps and points at it, the
// left button goes down through the window system, the mouse moves at a hand's speed for a
// moment (SDL motion events, which the button handler turns into the player's look amounts), and
// the button comes up. Doors swing well open, a lever and a wheel reach their ends and a drawer
// comes out; a slow drag swings a door less than a brisk one, a flick swings it open without
// slamming it, and a jittering hand leaves it shut. A lever and a wheel follow the hand that holds
// them: a twitch or a drift of two pixels leaves them where they were, and they stop where the
// hand stops. A drawer slides out along its guide without turning and stops at its end.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameEntity.h"
#include "GameLever.h"
#include "GameWheel.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointHinge.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

enum eKind { eKind_Door, eKind_Lever, eKind_Wheel, eKind_Drawer };
enum eHand { eHand_Steady, eHand_Jitter, eHand_Twitch, eHand_Round };

/// One thing dragged: where the player stands, where on it he points (from its centre of mass),
/// and how the hand moves: steadily at (mfPxX, mfPxY) pixels a second, two pixels to and fro
/// (jittering at every other step, or twitching now and then), or round the held wheel's hub at
/// the speed of (mfPxX, mfPxY), for mfSeconds (a wheel only until it reaches its end). The
/// reading is the kind's measure: a door's largest hinge angle and a wheel's angle turned
/// (degrees), a lever's angle when the hand stops (degrees), a drawer's largest distance out
/// along its guide (metres).
struct cDrag {
  const char* msCase;
  const char* msEntity;
  eKind mKind;
  cVector3f mvFeet;
  cVector3f mvAimOffset;
  eHand mHand;
  float mfPxX, mfPxY;
  double mfSeconds;
  float mfAtLeast, mfAtMost;
  /// The fastest the body may turn (radians a second).
  float mfMaxTurn;
  /// The thing is taken as the drag before left it, not as the map placed it.
  bool mbAsLeft = false;
};

/// What became of a drag.
struct cResult {
  bool mbTaken = false;
  bool mbLetGo = false;
  float mfReading = 0;
  float mfMaxTurn = 0;
  /// A wheel's end reached, if any; a lever's state when the hand stops.
  int mlState = eGameLeverState_Middle;
  /// The thing's place (a door's or a lever's hinge angle or a wheel's angle turned, in degrees;
  /// a drawer's distance out, in metres) when the hand took hold, when its last movement had
  /// reached the thing and when the button came up, and the farthest it went from where it was
  /// taken while held.
  float mfTaken = 0, mfHandStop = 0, mfLetGo = 0, mfMaxSwing = 0;
  /// Drawers: the lowest its centre went (it must stay on its bench), the least distance out
  /// along its guide and the distance out when the result is read (metres), the farthest it went
  /// off the guide's line (metres) and the most it turned (degrees).
  float mfLowest = 1e9f;
  float mfLeastOut = 1e9f, mfLastOut = 0, mfOffGuide = 0, mfMaxTwistDeg = 0;
};

const double kTimeOut = 120.0;
const int kRandomSeed = 2718;
// The button is held this long after the hand stops, and the result is read this long after
// the button comes up.
const double kHoldAfter = 0.5, kSettle = 1.0;
// The hand's last movement has reached the thing this long after the hand stops.
const double kHandLag = 0.1;

class cDragDriver : public phaserig::cPhaseDriver {
 public:
  cDragDriver(cInit* apInit, std::vector<cDrag> avDrags, bool abTutorial)
      : cPhaseDriver("DragDriver", apInit, kTimeOut), mvDrags(std::move(avDrags)) {
    mStarter = playrig::cNewGameStarter(abTutorial);
    mvResults.resize(mvDrags.size());
  }

  std::vector<cDrag> mvDrags;
  std::vector<cResult> mvResults;

 private:
  enum eStage { eStage_Stand, eStage_Press, eStage_Drag, eStage_Hold, eStage_Settle };

  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {
      kes::cMath::Randomize(kRandomSeed);
      return true;
    }
    const size_t lDrag = static_cast<size_t>(alPhase - 1);
    if (lDrag >= mvDrags.size()) return Finish();
    const cDrag& drag = mvDrags[lDrag];
    cResult& result = mvResults[lDrag];
    cPlayer* pPlayer = mpInit->mpPlayer;
    iGameEntity* pEntity = Entity(drag.msEntity);
    kes::iPhysicsBody* pBody = playrig::MovingBody(mpInit, drag.msEntity);
    if (pEntity == nullptr || pBody == nullptr) {
      FAIL_CHECK("no entity " << drag.msEntity);
      return Finish();
    }
    const float fStep = mpInit->mpGame->GetStepSize();
    const double fIn = PhaseTime() - mfStageStart;
    switch (mStage) {
      case eStage_Stand:
        if (!mbPlaced) Place(drag, pBody);
        playrig::FacePoint(pPlayer, MassCentre(pBody) + drag.mvAimOffset);
        if (fIn < 0.4) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return NextStage(eStage_Press);
      case eStage_Press:
        if (fIn < 0.1) return false;
        result.mbTaken = pPlayer->GetState() == ePlayerState_Move && pPlayer->mpInteractBody == pBody;
        result.mfTaken = Place(drag, pEntity, pBody);
        mSteady = handmouse::cSteadyDrag(drag.mfPxX, drag.mfPxY);
        return NextStage(eStage_Drag);
      case eStage_Drag:
        MoveHand(drag, fStep);
        Note(drag, result, pEntity, pBody);
        if (fIn < drag.mfSeconds && !(drag.mKind == eKind_Wheel && result.mlState == eGameLeverState_Max)) return false;
        return NextStage(eStage_Hold);
      case eStage_Hold:
        Note(drag, result, pEntity, pBody);
        if (fIn <= kHandLag) result.mfHandStop = Place(drag, pEntity, pBody);
        if (fIn < kHoldAfter) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return NextStage(eStage_Settle);
      case eStage_Settle:
        Note(drag, result, pEntity, pBody);
        if (fIn < kSettle) return false;
        result.mbLetGo = pPlayer->GetState() == ePlayerState_Normal;
        mStage = eStage_Stand;
        mfStageStart = 0;
        mbPlaced = false;
        return true;
    }
    return false;
  }

  bool NextStage(eStage aStage) {
    mStage = aStage;
    mfStageStart = PhaseTime();
    return false;
  }

  /// The player stands at the drag's place, and the thing is as the map placed it, at rest.
  void Place(const cDrag& aDrag, kes::iPhysicsBody* apBody) {
    mbPlaced = true;
    kes::iCharacterBody* pChar = PlayerBody();
    pChar->SetFeetPosition(aDrag.mvFeet);
    pChar->SetPosition(pChar->GetPosition());
    auto it = mStartMatrices.find(apBody);
    if (it == mStartMatrices.end()) {
      mStartMatrices[apBody] = apBody->GetWorldMatrix();
    } else if (!aDrag.mbAsLeft) {
      apBody->SetMatrix(it->second);
      apBody->SetLinearVelocity(cVector3f(0, 0, 0));
      apBody->SetAngularVelocity(cVector3f(0, 0, 0));
    }
    mvStartPos = apBody->GetWorldPosition();
    mmtxStart = apBody->GetWorldMatrix();
    mfWheelSign = 1;
    mlHandSteps = 0;
    mfRoundX = mfRoundY = 0;
  }

  static cVector3f MassCentre(kes::iPhysicsBody* apBody) {
    return kes::cMath::MatrixMul(apBody->GetWorldMatrix(), apBody->GetMassCentre());
  }

  void MoveHand(const cDrag& aDrag, float afStep) {
    ++mlHandSteps;
    switch (aDrag.mHand) {
      case eHand_Steady:
        mSteady.Step(afStep, true);
        break;
      case eHand_Jitter: {
        // Two steps one way, two the other: a hand that jitters but goes nowhere.
        const int lPx = (mlHandSteps / 2) % 2 == 0 ? 2 : -2;
        handmouse::Move(lPx, lPx, true);
        break;
      }
      case eHand_Twitch: {
        // Two pixels down and right, a quarter of a second later back again, and so on.
        const int lEvery = 15;
        if (mlHandSteps % lEvery == 1) {
          const int lPx = (mlHandSteps / lEvery) % 2 == 0 ? 2 : -2;
          handmouse::Move(lPx, lPx, true);
        }
        break;
      }
      case eHand_Round:
        TurnWheel(aDrag, afStep);
        break;
    }
  }

  /// The hand follows the held point, which the crosshair shows, round the wheel's hub on the
  /// screen, the way that turns the wheel on: a player who finds it turning the wrong way (here,
  /// not at all) goes round the other way.
  void TurnWheel(const cDrag& aDrag, float afStep) {
    auto* pWheel = dynamic_cast<cGameWheel*>(Entity(aDrag.msEntity));
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    if (pWheel == nullptr || pCamera == nullptr || pWheel->GetHinge() == nullptr) return;
    if (mlHandSteps == 10 && pWheel->GetAngle() < 0.01f) mfWheelSign = -mfWheelSign;
    const cVector3f vHub =
        kes::cMath::MatrixMulDivideW(kes::cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix()),
                                     pWheel->GetHinge()->GetPivotPoint());
    const kes::cVector2f vHubPx((vHub.x + 1) * 0.5f * 800, (1 - vHub.y) * 0.5f * 600);
    const kes::cVector2f vArm = mpInit->mpPlayer->GetCrossHairPos() - vHubPx;
    const float fArm = std::sqrt(vArm.x * vArm.x + vArm.y * vArm.y);
    if (fArm < 1) return;
    const float fSpeed = std::sqrt(aDrag.mfPxX * aDrag.mfPxX + aDrag.mfPxY * aDrag.mfPxY) * afStep * mfWheelSign;
    mfRoundX += -vArm.y / fArm * fSpeed;
    mfRoundY += vArm.x / fArm * fSpeed;
    const int lDX = static_cast<int>(std::trunc(mfRoundX)), lDY = static_cast<int>(std::trunc(mfRoundY));
    mfRoundX -= static_cast<float>(lDX);
    mfRoundY -= static_cast<float>(lDY);
    handmouse::Move(lDX, lDY, true);
  }

  /// A door's or a lever's hinge angle or a wheel's angle turned (degrees), a drawer's distance
  /// out along its guide (metres).
  float Place(const cDrag& aDrag, iGameEntity* apEntity, kes::iPhysicsBody* apBody) const {
    if (aDrag.mKind == eKind_Drawer)
      return kes::cMath::Vector3Dot(apBody->GetWorldPosition() - mvStartPos, DrawerOut());
    if (aDrag.mKind == eKind_Wheel) {
      auto* pWheel = dynamic_cast<cGameWheel*>(apEntity);
      return pWheel ? kes::cMath::ToDeg(pWheel->GetAngle()) : 0;
    }
    kes::iPhysicsJoint* pJoint = apEntity->GetJoints().empty() ? nullptr : apEntity->GetJoints()[0];
    return pJoint ? kes::cMath::ToDeg(pJoint->GetAngle()) : 0;
  }

  /// The way a drawer comes out of its case: its front, its own -z, as it was placed.
  cVector3f DrawerOut() const { return cVector3f(-mmtxStart.m[0][2], -mmtxStart.m[1][2], -mmtxStart.m[2][2]); }

  /// The angle (degrees) the body has turned through since it was placed.
  float TurnedDeg(kes::iPhysicsBody* apBody) const {
    const kes::cMatrixf& mtx = apBody->GetWorldMatrix();
    float fTrace = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) fTrace += mmtxStart.m[r][c] * mtx.m[r][c];
    return kes::cMath::ToDeg(std::acos(std::clamp((fTrace - 1) * 0.5f, -1.0f, 1.0f)));
  }

  void Note(const cDrag& aDrag, cResult& aResult, iGameEntity* apEntity, kes::iPhysicsBody* apBody) {
    aResult.mfMaxTurn = std::max(aResult.mfMaxTurn, apBody->GetAngularVelocity().Length());
    kes::iPhysicsJoint* pJoint = apEntity->GetJoints().empty() ? nullptr : apEntity->GetJoints()[0];
    const float fDeg = pJoint ? kes::cMath::ToDeg(pJoint->GetAngle()) : 0;
    const float fPlace = Place(aDrag, apEntity, apBody);
    if (mStage != eStage_Settle) aResult.mfMaxSwing = std::max(aResult.mfMaxSwing, std::fabs(fPlace - aResult.mfTaken));
    if (mStage == eStage_Hold) aResult.mfLetGo = fPlace;
    switch (aDrag.mKind) {
      case eKind_Door:
        aResult.mfReading = std::max(aResult.mfReading, fDeg);
        break;
      case eKind_Lever:
        // Let go, an upright lever falls whichever way it leans: it is read as the hand leaves it.
        if (mStage != eStage_Drag) break;
        aResult.mfReading = fDeg;
        if (auto* pLever = dynamic_cast<cGameLever*>(apEntity)) aResult.mlState = pLever->GetState();
        break;
      case eKind_Wheel:
        if (auto* pWheel = dynamic_cast<cGameWheel*>(apEntity)) {
          aResult.mfReading = std::max(aResult.mfReading, kes::cMath::ToDeg(pWheel->GetAngle()));
          if (pWheel->GetState() != eGameLeverState_Middle) aResult.mlState = pWheel->GetState();
        }
        break;
      case eKind_Drawer: {
        const cVector3f vMoved = apBody->GetWorldPosition() - mvStartPos;
        aResult.mfReading = std::max(aResult.mfReading, fPlace);
        aResult.mfLeastOut = std::min(aResult.mfLeastOut, fPlace);
        aResult.mfLastOut = fPlace;
        aResult.mfOffGuide = std::max(aResult.mfOffGuide, (vMoved - DrawerOut() * fPlace).Length());
        aResult.mfMaxTwistDeg = std::max(aResult.mfMaxTwistDeg, TurnedDeg(apBody));
        aResult.mfLowest = std::min(aResult.mfLowest, apBody->GetWorldPosition().y);
        break;
      }
    }
  }

  eStage mStage = eStage_Stand;
  double mfStageStart = 0;
  bool mbPlaced = false;
  handmouse::cSteadyDrag mSteady{0, 0};
  int mlHandSteps = 0;
  cVector3f mvStartPos;
  kes::cMatrixf mmtxStart;
  float mfWheelSign = 1, mfRoundX = 0, mfRoundY = 0;
  std::map<kes::iPhysicsBody*, kes::cMatrixf> mStartMatrices;
};

/// Plays the drags in one run of the game and checks each against its table row; the results
/// by case.
std::map<std::string, cResult> PlayDrags(const char* asTag, const std::vector<cDrag>& avDrags, bool abTutorial) {
  playrig::cPlayRun run(asTag);
  cDragDriver driver(run.Root(), avDrags, abTutorial);
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mvResults.size() == avDrags.size());
  for (size_t i = 0; i < avDrags.size(); ++i) {
    const cDrag& drag = avDrags[i];
    const cResult& result = driver.mvResults[i];
    INFO(std::string(drag.msCase) << ": reading " << result.mfReading << ", fastest turn " << result.mfMaxTurn
                                  << " rad/s");
    CHECK(result.mbTaken);
    CHECK(result.mbLetGo);
    CHECK(result.mfReading >= drag.mfAtLeast);
    CHECK(result.mfReading <= drag.mfAtMost);
    CHECK(result.mfMaxTurn <= drag.mfMaxTurn);
  }
  std::map<std::string, cResult> results;
  for (size_t i = 0; i < avDrags.size(); ++i) results[avDrags[i].msCase] = driver.mvResults[i];
  return results;
}

}  // namespace

TEST_CASE("a hand's drag swings the tutorial's door open") {
  // The player stands a metre before the shut door and pushes it away with the mouse.
  const std::vector<cDrag> vDrags = {
      {"a brisk push", "TutDoor", eKind_Door, cVector3f(-41.0f, 0, 3.0f), cVector3f(0, 0, 0), eHand_Steady, 0, -300,
       0.5, 45, 105, 3.5f},
  };
  PlayDrags("drag_tutorial_home", vDrags, true);
}

// Where the player stands before the warehouse's things, and where on them he takes hold.
const cVector3f kOffice(7.0f, 0, 4.0f), kLever(76.0f, 0, 0.9f), kWheel(81.0f, 0, 0.9f), kDrawer(43.8f, 0, 2.6f);
const cVector3f kCentre(0, 0, 0), kLeverTop(0, 0.15f, 0.03f), kWheelRim(0, 0.22f, 0.03f), kHandle(0, 0, 0.25f);

TEST_CASE("a hand's drag works the warehouse's doors, lever and wheel") {
  const std::vector<cDrag> vDrags = {
      // The office door, pushed away with the mouse at 150, 300 and 600 pixels a second for half
      // a second, flung (a third of the screen in a quarter of a second), and held by a hand that
      // only twitches.
      {"office door, slow", "OfficeDoor", eKind_Door, kOffice, kCentre, eHand_Steady, 0, -150, 0.5, 15, 45, 3.5f},
      {"office door, brisk", "OfficeDoor", eKind_Door, kOffice, kCentre, eHand_Steady, 0, -300, 0.5, 45, 105, 3.5f},
      {"office door, a flick", "OfficeDoor", eKind_Door, kOffice, kCentre, eHand_Steady, 0, -600, 0.5, 90, 105, 3.5f},
      {"office door, a fling", "OfficeDoor", eKind_Door, kOffice, kCentre, eHand_Steady, 0, -800, 0.25, 90, 105, 4},
      {"office door, a twitching hand", "OfficeDoor", eKind_Door, kOffice, kCentre, eHand_Jitter, 0, 0, 0.5, 0, 3,
       0.2f},
      // The workshop's door, pulled towards the player.
      {"work door, pulled", "WorkDoor", eKind_Door, cVector3f(45.55f, 0, 6.3f), kCentre, eHand_Steady, 0, 300, 0.5, 45,
       105, 3.5f},
      // The lever, pulled down from upright to its end (35 degrees and more), and pushed back up.
      {"lever, pulled down", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, 300, 0.5, 35, 48, 5},
      {"lever, pushed back up", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, -300, 0.5, -5, 10, 5,
       true},
      // The wheel, turned round by a hand circling at 400 pixels a second till its end: two turns.
      {"wheel, turned round", "WorksWheel", eKind_Wheel, kWheel, kWheelRim, eHand_Round, 0, 400, 8, 719, 725, 8},
  };
  std::map<std::string, cResult> results = PlayDrags("drag_warehouse_home", vDrags, false);
  // A slower hand swings the door less far.
  CHECK(results["office door, slow"].mfReading < results["office door, brisk"].mfReading);
  // The lever and the wheel came to their ends.
  CHECK(results["lever, pulled down"].mlState == eGameLeverState_Max);
  CHECK(results["lever, pushed back up"].mlState == eGameLeverState_Middle);
  CHECK(results["wheel, turned round"].mlState == eGameLeverState_Max);
}

TEST_CASE("a lever and a wheel follow the hand that holds them") {
  // The reading: a lever's angle when the hand stops, the most a wheel has turned (degrees).
  const std::vector<cDrag> vDrags = {
      // A hand that jitters or twitches two pixels to and fro, or drifts two pixels in half a
      // second.
      {"lever, a jittering hand", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Jitter, 0, 0, 0.5, -3, 3, 1},
      {"lever, a twitching hand", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Twitch, 0, 0, 1, -3, 3, 1},
      {"lever, drifting down", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, 4, 0.5, -3, 3, 1},
      {"lever, drifting up", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, -4, 0.5, -3, 3, 1},
      {"wheel, a jittering hand", "WorksWheel", eKind_Wheel, kWheel, kWheelRim, eHand_Jitter, 0, 0, 0.5, 0, 3, 1},
      {"wheel, a twitching hand", "WorksWheel", eKind_Wheel, kWheel, kWheelRim, eHand_Twitch, 0, 0, 1, 0, 3, 1},
      {"wheel, drifting across", "WorksWheel", eKind_Wheel, kWheel, kWheelRim, eHand_Steady, 4, 0, 0.5, 0, 3, 1},
      {"wheel, drifting back", "WorksWheel", eKind_Wheel, kWheel, kWheelRim, eHand_Steady, -4, 0, 0.5, 0, 3, 1},
      // A deliberate drag of 100 pixels, briskly, and of 200 slowly, takes the lever to its end
      // (35 degrees and more; its stop is at 45).
      {"lever, pulled 100 pixels", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, 300, 0.34, 35, 48, 5},
      {"lever, pulled 100 pixels slowly", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, 150, 0.67, 35,
       48, 5},
      {"lever, pulled 200 pixels slowly", "WorksLever", eKind_Lever, kLever, kLeverTop, eHand_Steady, 0, 150, 1.34, 35,
       48, 5},
      // A drag of 150 pixels across the wheel's rim turns it part of the way round.
      {"wheel, dragged across", "WorksWheel", eKind_Wheel, kWheel, kWheelRim, eHand_Steady, 300, 0, 0.5, 30, 180, 8},
  };
  std::map<std::string, cResult> results = PlayDrags("drag_follow_home", vDrags, false);
  for (const auto& item : results) {
    const std::string& sCase = item.first;
    const cResult& result = item.second;
    INFO(sCase << ": taken at " << result.mfTaken << ", hand stopped at " << result.mfHandStop << ", let go at "
               << result.mfLetGo << ", swung " << result.mfMaxSwing << " degrees");
    // Where the hand stops, the thing stops: it does not coast on while the button is held.
    CHECK(std::fabs(result.mfLetGo - result.mfHandStop) <= 2);
    // A hand that twitches or drifts moves it a few degrees at most.
    if (sCase.find("hand") != std::string::npos || sCase.find("drifting") != std::string::npos)
      CHECK(result.mfMaxSwing <= 3);
  }
  CHECK(results["lever, pulled 100 pixels"].mlState == eGameLeverState_Max);
  CHECK(results["lever, pulled 100 pixels slowly"].mlState == eGameLeverState_Max);
  CHECK(results["lever, pulled 200 pixels slowly"].mlState == eGameLeverState_Max);
}

TEST_CASE("a drawer slides out along its guide and stops at its end") {
  // The reading: the most the drawer came out along its guide (metres). Its end is 0.35 out: a
  // pull of 75 pixels takes it part of the way, one of 150 pixels or more to its end (a
  // centimetre is left for the stop's give).
  const std::vector<cDrag> vDrags = {
      {"pulled at 150 pixels a second", "WorkDrawer", eKind_Drawer, kDrawer, kHandle, eHand_Steady, 0, 150, 0.5, 0.1f,
       0.3f, 0.1f},
      {"pulled at 300 pixels a second, briefly", "WorkDrawer", eKind_Drawer, kDrawer, kHandle, eHand_Steady, 0, 300,
       0.25, 0.1f, 0.3f, 0.1f},
      {"pulled at 300 pixels a second", "WorkDrawer", eKind_Drawer, kDrawer, kHandle, eHand_Steady, 0, 300, 0.5, 0.34f,
       0.36f, 0.1f},
      {"pulled at 600 pixels a second", "WorkDrawer", eKind_Drawer, kDrawer, kHandle, eHand_Steady, 0, 600, 0.5, 0.34f,
       0.36f, 0.1f},
      // Shut, it goes no further in.
      {"pushed in", "WorkDrawer", eKind_Drawer, kDrawer, kHandle, eHand_Steady, 0, -300, 0.5, 0, 0.01f, 0.1f},
  };
  std::map<std::string, cResult> results = PlayDrags("drag_drawer_home", vDrags, false);
  for (const auto& item : results) {
    const cResult& result = item.second;
    INFO(item.first << ": out " << result.mfLeastOut << " to " << result.mfReading << ", at last " << result.mfLastOut
                    << ", off its guide " << result.mfOffGuide << " m, turned " << result.mfMaxTwistDeg
                    << " degrees, lowest " << result.mfLowest);
    CHECK(result.mfLeastOut >= -0.01f);
    CHECK(result.mfOffGuide <= 0.01f);
    CHECK(result.mfMaxTwistDeg <= 1.5f);
    // It stays on its bench, and where the hand stops, the drawer stops.
    CHECK(result.mfLowest > 0.8f);
    CHECK(std::fabs(result.mfLetGo - result.mfHandStop) <= 0.01f);
    CHECK(std::fabs(result.mfLastOut - result.mfLetGo) <= 0.01f);
  }
  // Pulled hard, it comes to its end and stays there.
  CHECK(results["pulled at 300 pixels a second"].mfLastOut >= 0.34f);
  CHECK(results["pulled at 600 pixels a second"].mfLastOut >= 0.34f);
}
