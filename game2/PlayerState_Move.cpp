#include "PlayerState_Move.h"

#include <algorithm>
#include <cmath>

#include "GameEntity.h"
#include "GameSwingDoor.h"
#include "Init.h"
#include "Player.h"
#include "PlayerHeadMove.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "scene/Camera3D.h"

namespace {
// Steps a pushed door stays free before it is held still again. The button handler passes the
// keys on every step, held or not, and each call restarts the count: a door the hand has pushed
// swings on. Whatever else is moved is gripped instead (see OnUpdate).
constexpr int kMoveCountSteps = 20;
// Mouse movement below this on an axis counts as none.
constexpr float kMouseDeadZone = 0.0001f;
// The player walks slowly and bobs little while working something.
constexpr float kSpeedMul = 0.3f;
constexpr float kHeadMoveMul = 0.2f;
// The push of the mouse, in newtons for each share of the screen it crosses in a logic step
// (sideways and up; the pull along the view is 0.8 of it). A hand's brisk drag, 300 pixels a
// second, crosses about a hundredth of the screen in a step: some 20 to 25 N, which swings a
// door open in half a second. A thirtieth of this gave such a drag under a newton, which never
// stirred a door off its stop.
constexpr float kMousePush = 3000;
constexpr float kMousePushForward = 0.8f * kMousePush;
// The hand behind the mouse: the held point is not pushed faster than the hand moves, this many
// metres for each share of the screen the mouse crosses, so a quick flick swings a door open
// instead of slamming it, and a light lever or wheel keeps pace with the hand. The push is
// whole below half the hand's speed and fades out as the held point reaches it.
constexpr float kHandReach = 1.5f;
constexpr float kHandFadeShare = 0.5f;

iGameEntity* EntityOf(kes::iPhysicsBody* apBody) {
  return apBody ? static_cast<iGameEntity*>(apBody->GetUserData()) : nullptr;
}

/// A door is pushed and swings on after the hand; a lever's handle, a wheel or a drawer is
/// gripped: it goes where the hand takes it and no further.
bool IsGripped(kes::iPhysicsBody* apBody) { return dynamic_cast<cGameSwingDoor*>(EntityOf(apBody)) == nullptr; }
}  // namespace

cPlayerState_Move::cPlayerState_Move(cInit* apInit, cPlayer* apPlayer)
    : iPlayerHoldState(apInit, apPlayer, ePlayerState_Move) {}

kes::cVector3f cPlayerState_Move::YawForce(float afVal) const {
  return mvRight * (kMousePush * afVal * mpPlayer->mfRightMul);
}

kes::cVector3f cPlayerState_Move::PitchForce(float afVal) const {
  return mvUp * (-kMousePush * afVal * mpPlayer->mfUpMul) +
         mvForward * (-kMousePushForward * afVal * mpPlayer->mfForwardUpMul);
}

float cPlayerState_Move::HandSpeed(float afVal) const {
  const float fStep = mpInit->mpGame ? mpInit->mpGame->GetStepSize() : 0;
  return std::fabs(afVal) * kHandReach / (fStep > 0 ? fStep : 1.0f / 60.0f);
}

void cPlayerState_Move::PauseControllers(bool abPaused) {
  for (int i = 0; i < mpBody->GetJointNum(); ++i) mpBody->GetJoint(i)->SetAllControllersPaused(abPaused);
}

void cPlayerState_Move::EnterState(iPlayerState* apPrevState) {
  if (!TakeInteractBody(apPrevState)) return;
  kes::iPhysicsBody* pBody = mpBody;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  mSavedMoveState = mpPlayer->GetMoveState();
  mpPlayer->SetSpeedMul(kSpeedMul);
  mpPlayer->SetHeadMoveSizeMul(kHeadMoveMul);
  mpPlayer->SetHeadMoveSpeedMul(kHeadMoveMul);

  mvForward = pCamera->GetForward();
  mvForward.y = 0;
  if (mvForward.Length() > 1e-8f) mvForward.Normalise();
  mvRight = pCamera->GetRight();
  mvUp = pCamera->GetUp();

  pBody->SetAutoDisable(false);
  mvPickPos = mpPlayer->GetPickedPos();
  iGameEntity* pEntity = EntityOf(pBody);
  if (pEntity && pEntity->mbPauseControllers) PauseControllers(true);
  mbPausedGravity = pBody->GetGravity() && pEntity && pEntity->mbPauseGravity;
  if (mbPausedGravity) pBody->SetGravity(false);

  mvLocalPickPos = kes::cMath::MatrixMul(kes::cMath::MatrixInverse(pBody->GetLocalMatrix()), mvPickPos);
  mpPlayer->SetCrossHairState(eCrossHairState_Grab);
  mlMoveCount = 0;
  mbGripped = IsGripped(pBody);
  mbHandMoved = false;
}

void cPlayerState_Move::LeaveState(iPlayerState* apNextState) {
  (void)apNextState;
  if (mpBody) {
    iGameEntity* pEntity = EntityOf(mpBody);
    if (pEntity && pEntity->mbPauseControllers) PauseControllers(false);
    if (mbPausedGravity) mpBody->SetGravity(true);
    mpBody->SetAutoDisable(true);
  }
  RestoreMoveState(mSavedMoveState);
  mpPlayer->SetSpeedMul(1);
  mpPlayer->SetHeadMoveSizeMul(1);
  mpPlayer->SetHeadMoveSpeedMul(1);
  if (mReturnState == ePlayerState_Normal) mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));
}

void cPlayerState_Move::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (mpBody == nullptr || pCamera == nullptr) return;
  mvPickPos = kes::cMath::MatrixMul(mpBody->GetLocalMatrix(), mvLocalPickPos);
  if ((mvPickPos - pCamera->GetPosition()).Length() > 1.7f * mpPlayer->mfCurrentMaxInteractDist) {
    mpPlayer->ChangeState(mReturnState);
    return;
  }
  // A gripped body stops with the hand: it is held still through every step in which the hand
  // did not move it. Left free as a pushed door is, a light lever (its weight taken off while
  // held) coasted from a two-pixel twitch to its stop, and a drawer slid to its end on any tug.
  const bool bHold = mbGripped ? !mbHandMoved : mlMoveCount <= 0;
  mbHandMoved = false;
  if (bHold) {
    mpBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
    mpBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
  }

  // The crosshair stays on the held point, unclamped; near the edge the view follows it.
  const kes::cVector3f vScreen = kes::cMath::MatrixMulDivideW(
      kes::cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix()), mvPickPos);
  const kes::cVector2f vCross((vScreen.x + 1) * 0.5f * 800, (1 - vScreen.y) * 0.5f * 600);
  mpPlayer->SetCrossHairPos(vCross);

  const kes::cVector2f& vBorder = mpPlayer->mvCrossHairBorder;
  const float fLook = mpPlayer->GetLookSpeed();
  if (vCross.x < vBorder.x) pCamera->AddYaw((vBorder.x - vCross.x) / 800 * fLook);
  if (vCross.x > 799 - vBorder.x) pCamera->AddYaw((vCross.x - (799 - vBorder.x)) / -800 * fLook);
  if (kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody()) pBody->SetYaw(pCamera->GetYaw());
  if (vCross.y < vBorder.y) pCamera->AddPitch((vBorder.y - vCross.y) / 600 * fLook);
  if (vCross.y > 599 - vBorder.y) pCamera->AddPitch((vCross.y - (599 - vBorder.y)) / -600 * fLook);
}

void cPlayerState_Move::Push(const kes::cVector3f& avForce, float afHandSpeed) {
  mlMoveCount = kMoveCountSteps;
  if (mpBody == nullptr) return;
  if (avForce.SqrLength() > 0) mbHandMoved = true;
  float fShare = 1;
  const float fForce = avForce.Length();
  if (afHandSpeed > 0 && fForce > 0) {
    const kes::cVector3f vCentre = kes::cMath::MatrixMul(mpBody->GetLocalMatrix(), mpBody->GetMassCentre());
    const kes::cVector3f vPointSpeed =
        mpBody->GetLinearVelocity() + kes::cMath::Vector3Cross(mpBody->GetAngularVelocity(), mvPickPos - vCentre);
    const float fAlong = kes::cMath::Vector3Dot(vPointSpeed, avForce / fForce);
    fShare = std::min(1.0f, (afHandSpeed - fAlong) / (kHandFadeShare * afHandSpeed));
    if (fShare <= 0) return;
  }
  mpBody->AddForceAtPosition(avForce * fShare, mvPickPos);
}

bool cPlayerState_Move::OnMoveForwards(float afMul, float afTimeStep) {
  (void)afTimeStep;
  Push(mvForward * (4 * afMul), 0);
  return true;
}

bool cPlayerState_Move::OnMoveSideways(float afMul, float afTimeStep) {
  (void)afTimeStep;
  Push(mvRight * (4 * afMul), 0);
  return true;
}

bool cPlayerState_Move::OnAddYaw(float afVal) {
  if (std::fabs(afVal) > kMouseDeadZone) {
    Push(YawForce(afVal), HandSpeed(afVal));
  } else if (mlMoveCount > 0) {
    --mlMoveCount;
  }
  return false;
}

bool cPlayerState_Move::OnAddPitch(float afVal) {
  if (std::fabs(afVal) > kMouseDeadZone) {
    Push(PitchForce(afVal), HandSpeed(afVal));
  } else if (mlMoveCount > 0) {
    --mlMoveCount;
  }
  return false;
}

void cPlayerState_Move::OnStartExamine() {
  if (mpBody && mpPlayer->mbCanBeThrown) {
    mpPlayer->SetThrownBody(mpBody);
    mpBody->AddForce(CrossHairDirection() * (500 * std::min(mpBody->GetMass(), 3.0f)));
  }
  mpPlayer->ChangeState(mReturnState);
}
