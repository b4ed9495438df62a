/*
 * Moves the player through water by switching the body's own gravity and adding vertical forces on
 * each update. The two move callbacks only note whether the player is moving, and the update reads
 * those flags to choose between no gravity and weak gravity. Leaving sets gravity and pitch to
 * fixed land values, not to those found on entry. Once the player is out of the water, the update
 * hands over to the state remembered on entry.
 */
#include "PlayerMoveState_Swim.h"

#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
// The body's own gravity in and out of water, units per second per second.
const kes::cVector3f kWaterGravity(0, -1.8f, 0);
const kes::cVector3f kLandGravity(0, -18, 0);
// Upward force per unit of mass while rising with the jump button.
constexpr float kLift = 10;
// Rising is held back once the body goes up this fast.
constexpr float kMaxRiseSpeed = 2;
}  // namespace

cPlayerMoveState_Swim::cPlayerMoveState_Swim(cPlayer* apPlayer, cInit* apInit)
    : iPlayerMoveState(apPlayer, apInit, ePlayerMoveState_Swim) {
  mfForwardSpeed = 2;
  mfBackwardSpeed = 1;
  mfSidewaySpeed = 1.4f;
  mfForwardAcc = 8;
  mfForwardDeacc = 12;
  mfSidewayAcc = 8;
  mfSidewayDeacc = 12;
  mfMaxHeadMove = 0;
  mfMinHeadMove = 0;
  mfHeadMoveSpeed = 0;
  mfHeadMoveBackSpeed = 0.33f;
  mfFootStepMul = 0;
  msStepType = "";
  mfHeightAddTarget = 0;
  mfHeightAddSpeed = 1.5f;
}

void cPlayerMoveState_Swim::EnterState(iPlayerMoveState* apPrevState) {
  mPrevMoveState = apPrevState ? apPrevState->mType : ePlayerMoveState_Walk;
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;
  const kes::cVector3f vVel = pBody->GetForceVelocity();
  // Falling in at 10 units per second leaves 5 downward, while sideways motion drops to a tenth.
  pBody->SetForceVelocity(kes::cVector3f(vVel.x * 0.1f, vVel.y * 0.5f, vVel.z * 0.1f));
  pBody->SetCustomGravity(kWaterGravity);
  if (mpPlayer->GetCamera()) pBody->SetPitch(mpPlayer->GetCamera()->GetPitch());
}

void cPlayerMoveState_Swim::LeaveState(iPlayerMoveState* apNextState) {
  (void)apNextState;
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;
  pBody->SetCustomGravity(kLandGravity);
  pBody->SetPitch(0);
}

bool cPlayerMoveState_Swim::OnMoveForwards(float afMul, float afTimeStep) {
  (void)afTimeStep;
  // A move amount of 0 clears the flag, which is how the update learns that the player stopped.
  mbMovingForward = afMul != 0;
  return true;
}

bool cPlayerMoveState_Swim::OnMoveSideways(float afMul, float afTimeStep) {
  (void)afTimeStep;
  mbMovingSideways = afMul != 0;
  return true;
}

void cPlayerMoveState_Swim::OnUpdate(float afTimeStep) {
  if (!mpPlayer->IsUnderWater()) {
    if (mpPlayer->GetMoveState() != mPrevMoveState) mpPlayer->ChangeMoveStateSteps(mPrevMoveState);
    return;
  }
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;
  if (mpPlayer->GetCamera()) pBody->SetPitch(mpPlayer->GetCamera()->GetPitch());

  const bool bMoving = mbMovingForward || mbMovingSideways;
  // A swimmer who stops sinks slowly.
  pBody->SetCustomGravity(bMoving ? kes::cVector3f(0, 0, 0) : kWaterGravity);

  const float fVelY = pBody->GetForceVelocity().y;
  const float fY = pBody->GetPosition().y;
  const float fHeight = pBody->GetSize().y;
  const float fMass = pBody->GetMass();

  if (bMoving && !mpPlayer->IsHeadUnderWater()) {
    // Counts down only while moving with the head out of the water. It starts at 0, so the first
    // stroke sounds at once and later ones follow after a second of such movement.
    mfSwimSoundCount -= afTimeStep;
    if (mfSwimSoundCount <= 0) {
      mfSwimSoundCount = 1;
      if (mpInit->mpGame) mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui("water_swim", false, 1);
    }
  }

  // Brakes a fall in proportion to its speed: at −3 the upward force is 6 times the mass.
  if (fVelY < 0) pBody->AddForce(kes::cVector3f(0, -2 * fVelY * fMass, 0));

  if (mpPlayer->GetJumpButtonDown() && fVelY < kMaxRiseSpeed) {
    // The lift fades as the centre nears the surface.
    const float fDepth = mpPlayer->GetWaterSurfaceY() - fY;
    const float fHalf = fHeight / 2;
    // With a height of 1.8 the fade begins 0.9 below the surface, and at a depth of 0.45 half the
    // lift is left. A height of zero takes the full lift and avoids the division.
    const float fMul = (fHalf <= 0 || fDepth > fHalf) ? 1 : fDepth / fHalf;
    pBody->AddForce(kes::cVector3f(0, kLift * fMass * fMul, 0));
  }
}
