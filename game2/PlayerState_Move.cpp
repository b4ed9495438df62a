#include "PlayerState_Move.h"

#include <algorithm>
#include <cmath>

#include "GameEntity.h"
#include "Init.h"
#include "Player.h"
#include "PlayerHeadMove.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "scene/Camera3D.h"

namespace {
// Steps a pushed body stays free before it is held still again.
constexpr int kMoveCountSteps = 20;
// Mouse movement below this on an axis counts as none.
constexpr float kMouseDeadZone = 0.0001f;
// The player walks slowly and bobs little while working something.
constexpr float kSpeedMul = 0.3f;
constexpr float kHeadMoveMul = 0.2f;

iGameEntity* EntityOf(kes::iPhysicsBody* apBody) {
  return apBody ? static_cast<iGameEntity*>(apBody->GetUserData()) : nullptr;
}
}  // namespace

cPlayerState_Move::cPlayerState_Move(cInit* apInit, cPlayer* apPlayer)
    : iPlayerHoldState(apInit, apPlayer, ePlayerState_Move) {}

kes::cVector3f cPlayerState_Move::YawForce(float afVal) const { return mvRight * (100 * afVal * mpPlayer->mfRightMul); }

kes::cVector3f cPlayerState_Move::PitchForce(float afVal) const {
  return mvUp * (-100 * afVal * mpPlayer->mfUpMul) + mvForward * (-80 * afVal * mpPlayer->mfForwardUpMul);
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
  if (mlMoveCount <= 0) {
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

void cPlayerState_Move::Push(const kes::cVector3f& avForce) {
  if (mpBody) mpBody->AddForceAtPosition(avForce, mvPickPos);
  mlMoveCount = kMoveCountSteps;
}

bool cPlayerState_Move::OnMoveForwards(float afMul, float afTimeStep) {
  (void)afTimeStep;
  Push(mvForward * (4 * afMul));
  return true;
}

bool cPlayerState_Move::OnMoveSideways(float afMul, float afTimeStep) {
  (void)afTimeStep;
  Push(mvRight * (4 * afMul));
  return true;
}

bool cPlayerState_Move::OnAddYaw(float afVal) {
  if (std::fabs(afVal) > kMouseDeadZone) {
    Push(YawForce(afVal));
  } else if (mlMoveCount > 0) {
    --mlMoveCount;
  }
  return false;
}

bool cPlayerState_Move::OnAddPitch(float afVal) {
  if (std::fabs(afVal) > kMouseDeadZone) {
    Push(PitchForce(afVal));
  } else if (mlMoveCount > 0) {
    --mlMoveCount;
  }
  return false;
}

void cPlayerState_Move::OnStartExamine() {
  if (mpBody && mpPlayer->mbCanBeThrown) {
    mpBody->AddForce(CrossHairDirection() * (500 * std::min(mpBody->GetMass(), 3.0f)));
  }
  mpPlayer->ChangeState(mReturnState);
}
