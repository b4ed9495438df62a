/*
 * Moves one height offset between two limits at a signed speed; Update flips the sign at each
 * limit and plays a footstep at the lower one. Stop only clears a flag, so the closing step and
 * the return to rest happen in later updates.
 */
#include "PlayerHeadMove.h"

#include <algorithm>
#include <cmath>

#include "Player.h"
#include "physics/CharacterBody.h"

namespace {
// How long the camera holds its height after the body climbed a step, in seconds.
constexpr float kClimbHoldTime = 0.5f;
// The closing step of a stopped walk plays softer than the others.
constexpr float kClosingStepMul = 0.6f;
}  // namespace

cPlayerHeadMove::cPlayerHeadMove(cPlayer* apPlayer) : mpPlayer(apPlayer) {}

void cPlayerHeadMove::Start() {
  mbActive = true;
  if (std::fabs(std::fabs(mfCurrentSpeed) - mfHeadMoveSpeed) > 0.001f) mfCurrentSpeed = mfHeadMoveSpeed;
}

void cPlayerHeadMove::Update(float afTimeStep) {
  const float fMul = mpPlayer->GetHeadMoveSpeedMul();

  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  if (pBody && pBody->IsClimbing() && mfClimbCount == 0) {
    mfClimbCount = kClimbHoldTime;
    mfClimbPos = mfPos;
  } else if (mfClimbCount > 0) {
    mfClimbCount -= afTimeStep;
    if (mfClimbCount < 0) {
      mfClimbCount = 0;
      // mfPos kept bobbing unseen during the hold; starting again from the held offset avoids a
      // jump.
      mfPos = mfClimbPos;
      mfCurrentSpeed = mfHeadMoveSpeed;
    }
  }

  if (mbActive) {
    mbWasActive = true;
    // Speed and limits scale by the same factor, so a bob keeps its duration.
    mfPos += afTimeStep * mfCurrentSpeed * fMul;
    if (mfCurrentSpeed < 0) {
      if (mfPos <= mfMinHeadMove * fMul) {
        mfPos = mfMinHeadMove * fMul;
        mfCurrentSpeed = mfHeadMoveSpeed;
        if (mfFootStepMul > 0) mpPlayer->FootStep(mfFootStepMul, "", false);
        mbStepPlayed = true;
      }
    } else if (mfPos >= mfMaxHeadMove * fMul) {
      mfPos = mfMaxHeadMove * fMul;
      mfCurrentSpeed = -mfHeadMoveSpeed;
    }
    return;
  }

  // Plays if no bottom was reached yet or the head was still sinking below rest; clearing
  // mbWasActive keeps it to once per stop.
  if (mbWasActive && (!mbStepPlayed || (mfPos < 0 && mfCurrentSpeed < 0)) && mfFootStepMul > 0) {
    mpPlayer->FootStep(mfFootStepMul * kClosingStepMul, "", false);
  }
  mbStepPlayed = false;
  mbWasActive = false;
  const float fBack = afTimeStep * mfHeadMoveBackSpeed;
  if (mfPos > 0) {
    mfPos = std::max(0.0f, mfPos - fBack);
  } else if (mfPos < 0) {
    mfPos = std::min(0.0f, mfPos + fBack);
  }
}
