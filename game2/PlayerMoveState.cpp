/*
 * Pushes a movement state's speeds, accelerations and head movement values to the character body
 * and to the head movement object taken from the player. InitState runs EnterState before it
 * writes them, so values changed there take effect at once. Start and Stop bracket a stretch of
 * movement, while Update slides the player's height toward the state's target.
 */
#include "PlayerMoveState.h"

#include "Init.h"
#include "Player.h"
#include "PlayerHeadMove.h"
#include "PlayerTuning.h"
#include "physics/CharacterBody.h"

// The head movement pointer is fetched once here, so the player must already have created that
// object when it builds its states.
iPlayerMoveState::iPlayerMoveState(cPlayer* apPlayer, cInit* apInit, ePlayerMoveState aType)
    : mType(aType),
      mpPlayer(apPlayer),
      mpHeadMove(apPlayer->GetHeadMove()),
      mpInit(apInit),
      mpGameConfig(apInit->mpGameConfig) {}

kes::iCharacterBody* iPlayerMoveState::Body() { return mpPlayer->GetCharacterBody(); }

// With abHeadMove false the three head movement fields keep their earlier values.
void iPlayerMoveState::ReadSection(const kes::tString& asSection, bool abHeadMove) {
  cPlayerTuning tuning(mpGameConfig);
  mfForwardSpeed = tuning.GetPositive(asSection, "ForwardSpeed", 0);
  mfBackwardSpeed = tuning.GetPositive(asSection, "BackwardSpeed", 0);
  mfSidewaySpeed = tuning.GetPositive(asSection, "SidewaySpeed", 0);
  mfForwardAcc = tuning.GetPositive(asSection, "ForwardAcc", 0);
  mfForwardDeacc = tuning.GetPositive(asSection, "ForwardDeacc", 0);
  mfSidewayAcc = tuning.GetPositive(asSection, "SidewayAcc", 0);
  mfSidewayDeacc = tuning.GetPositive(asSection, "SidewayDeacc", 0);
  if (!abHeadMove) return;
  mfMaxHeadMove = tuning.GetFloat(asSection, "MaxHeadMove", 0);
  mfMinHeadMove = tuning.GetFloat(asSection, "MinHeadMove", 0);
  mfHeadMoveSpeed = tuning.GetPositive(asSection, "HeadMoveSpeed", 0);
}

void iPlayerMoveState::ApplySpeeds(float afMul) {
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;
  pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mfForwardSpeed * afMul);
  // Limits in the negative direction are passed as negative numbers: a backward speed of 2 with a
  // multiplier of 0.5 gives -1.
  pBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Forward, -mfBackwardSpeed * afMul);
  pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Right, mfSidewaySpeed * afMul);
  pBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Right, -mfSidewaySpeed * afMul);
  // Accelerations are not scaled by afMul; only the top speeds are.
  pBody->SetMoveAcc(kes::eCharDir_Forward, mfForwardAcc);
  pBody->SetMoveDeacc(kes::eCharDir_Forward, mfForwardDeacc);
  pBody->SetMoveAcc(kes::eCharDir_Right, mfSidewayAcc);
  pBody->SetMoveDeacc(kes::eCharDir_Right, mfSidewayDeacc);
}

void iPlayerMoveState::SetupBody() { ApplySpeeds(mpPlayer->GetSpeedMul() * mpPlayer->GetHealthSpeedMul()); }

void iPlayerMoveState::Start() {
  // Repeated calls do nothing until Stop clears the flag, so the head movement is not restarted
  // midway.
  if (mbActive) return;
  mbActive = true;
  // The health multiplier is left out here: it lasts only until the next start of movement.
  ApplySpeeds(mpPlayer->GetSpeedMul());
  SetHeadMoveValues();
  mpHeadMove->Start();
}

void iPlayerMoveState::Stop() {
  mpHeadMove->Stop();
  mbActive = false;
}

void iPlayerMoveState::SetHeadMoveValues() {
  mpHeadMove->mfMaxHeadMove = mfMaxHeadMove;
  mpHeadMove->mfMinHeadMove = mfMinHeadMove;
  mpHeadMove->mfHeadMoveSpeed = mfHeadMoveSpeed;
  mpHeadMove->mfHeadMoveBackSpeed = mfHeadMoveBackSpeed;
  mpHeadMove->mfFootStepMul = mfFootStepMul;
}

void iPlayerMoveState::InitState(iPlayerMoveState* apPrevState) {
  EnterState(apPrevState);
  SetupBody();
  SetHeadMoveValues();
}

void iPlayerMoveState::Update(float afTimeStep) {
  float fCurrent = mpPlayer->GetHeightAdd();
  const float fStep = mfHeightAddSpeed * afTimeStep;
  // Linear approach, clamped so it cannot overshoot: from 0 to -0.5 at speed 2 with 0.1 second
  // updates it goes -0.2, -0.4, -0.5.
  if (mfHeightAddTarget > fCurrent) {
    fCurrent += fStep;
    if (fCurrent > mfHeightAddTarget) fCurrent = mfHeightAddTarget;
  } else if (fCurrent > mfHeightAddTarget) {
    fCurrent -= fStep;
    if (fCurrent < mfHeightAddTarget) fCurrent = mfHeightAddTarget;
  }
  // Stored before OnUpdate, so the state's own step sees this update's height.
  mpPlayer->SetHeightAdd(fCurrent);
  OnUpdate(afTimeStep);
}
