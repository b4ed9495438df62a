/*
 * Lowers the character body while the player crouches and looks for headroom when the crouch ends.
 * Entering and leaving both swap the body's active size through one helper that holds the feet and
 * the velocity. Leaving grows the body first and tests the standing size afterwards; a blocked
 * test asks the player for this state again, whose entry shrinks the body once more.
 */
#include "PlayerMoveState_Crouch.h"

#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace {
// The standing size is tested this little above the floor, so that touching the floor does
// not count as being blocked.
constexpr float kStandUpLift = 0.005f;
}  // namespace

cPlayerMoveState_Crouch::cPlayerMoveState_Crouch(cPlayer* apPlayer, cInit* apInit)
    : iPlayerMoveState(apPlayer, apInit, ePlayerMoveState_Crouch) {
  ReadSection("Movement_Crouch", true);
  mfHeadMoveBackSpeed = 0.23f;
  mfFootStepMul = 1;
  msStepType = "sneak";
  // Negative, since the camera goes down by the height lost: a size of 1.8 and a crouch height of
  // 1 give −0.8.
  mfHeightAddTarget = -(apPlayer->GetSize().y - apPlayer->GetCrouchHeight());
  mfHeightAddSpeed = 1.8f;
}

void cPlayerMoveState_Crouch::SetSizeKeepFeet(int alSize) {
  kes::iCharacterBody* pBody = Body();
  const kes::cVector3f vFeet = pBody->GetFeetPosition();
  const kes::cVector3f vForce = pBody->GetForceVelocity();
  pBody->SetActiveSize(alSize);
  pBody->SetFeetPosition(vFeet, true);
  // Placing the body clears its velocity; a crouch in mid-air keeps falling as it did.
  pBody->SetForceVelocity(vForce);
}

void cPlayerMoveState_Crouch::EnterState(iPlayerMoveState* apPrevState) {
  (void)apPrevState;
  if (Body() == nullptr) return;
  SetSizeKeepFeet(1);
}

void cPlayerMoveState_Crouch::LeaveState(iPlayerMoveState* apNextState) {
  (void)apNextState;
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;
  const kes::cVector3f vForce = pBody->GetForceVelocity();
  SetSizeKeepFeet(0);

  pBody->SetPosition(pBody->GetPosition() + kes::cVector3f(0, kStandUpLift, 0), true);
  const kes::cVector3f vPos = pBody->GetPosition();
  const kes::cMatrixf mtxAt = kes::cMath::MatrixTranslate(vPos);
  kes::iPhysicsWorld* pWorld = pBody->GetWorld();
  bool bBlocked = false;
  for (int i = 0; i < 2 && i < pBody->GetExtraBodyNum() && !bBlocked; ++i) {
    kes::cVector3f vPushed = vPos;
    // The test moves vPushed out of whatever the shape overlaps, so a difference from vPos means
    // there is no room.
    pWorld->CheckShapeWorldCollision(&vPushed, pBody->GetExtraBody(i)->GetShape(), mtxAt, pBody->GetBody(), false,
                                     true, nullptr, true);
    bBlocked = vPushed != vPos;
  }
  // The lift served the test alone and is taken back whether or not there was room.
  pBody->SetPosition(pBody->GetPosition() - kes::cVector3f(0, kStandUpLift, 0), true);
  pBody->SetForceVelocity(vForce);

  if (bBlocked) mpPlayer->ChangeMoveStateSteps(ePlayerMoveState_Crouch);
}
