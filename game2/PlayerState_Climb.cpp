/*
 * Moves the player's body along a ladder in three stages held in mlStage. SetLadder has to come
 * first, since EnterState finds the ladder by the stored name and works out constant glide speeds
 * towards the stored start position. OnUpdate then runs the glide and the final walk off the top,
 * while the climbing between them happens in OnMoveForwards, driven by the movement keys. Gravity,
 * the body's own movement and the pitch limits are changed along the way, and LeaveState puts them
 * back whichever way the climb ends.
 */
#include "PlayerState_Climb.h"

#include "GameLadder.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/ConfigFile.h"

namespace {
// Getting on from above the ladder takes longer than from below, seconds.
constexpr float kAttachFromAbove = 1.2f;
constexpr float kAttachFromBelow = 0.5f;
// The walk off the top lasts at most this long, and runs four times as fast on the ground.
constexpr float kLeaveTopTime = 2;
constexpr float kTwoPi = 6.28318531f;
// Ground steps granted on jumping off, so that the jump counts as from standing.
constexpr int kJumpOffGroundCount = 25;
}  // namespace

cPlayerState_Climb::cPlayerState_Climb(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Climb) {
  if (kes::cConfigFile* pConfig = apInit->mpGameConfig) {
    mfUpSpeed = pConfig->GetFloat("Movement_Climb", "UpSpeed", 0);
    mfDownSpeed = pConfig->GetFloat("Movement_Climb", "DownSpeed", 0);
    // A step length of 0 makes each unblocked climbing call play a step sound.
    mfStepLength = pConfig->GetFloat("Movement_Climb", "StepLength", 0);
  }
}

void cPlayerState_Climb::PlaySound(const kes::tString& asSound) {
  kes::cWorld3D* pWorld = mpInit->mpGame ? mpInit->mpGame->GetScene()->GetWorld3D() : nullptr;
  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  if (asSound.empty() || pWorld == nullptr || pBody == nullptr) return;
  if (kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("LadderStep", asSound, true))
    pSound->SetPosition(pBody->GetPosition());
}

void cPlayerState_Climb::SetLadder(cGameLadder* apLadder, const kes::cVector3f& avStartPos) {
  msLadder = apLadder ? apLadder->GetName() : "";
  mvStartPos = avStartPos;
}

cGameLadder* cPlayerState_Climb::GetLadder() const {
  if (msLadder.empty() || mpInit->mpMapHandler == nullptr) return nullptr;
  // The lookup is repeated on each call, and a ladder already marked for deletion counts as gone,
  // so callers must handle null even in the middle of a climb.
  auto* pLadder = dynamic_cast<cGameLadder*>(mpInit->mpMapHandler->GetGameEntity(msLadder, false));
  return pLadder && !pLadder->GetDestroyMe() ? pLadder : nullptr;
}

bool cPlayerState_Climb::IsLadder(const cGameLadder* apLadder) const {
  // Compares names without asking the map, so the answer still holds when GetLadder already
  // returns null.
  return apLadder != nullptr && !msLadder.empty() && apLadder->GetName() == msLadder;
}

void cPlayerState_Climb::EnterState(iPlayerState* apPrevState) {
  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  cGameLadder* pLadder = GetLadder();
  // Refuses before anything on the body or camera is changed, so there is nothing to undo.
  if (pLadder == nullptr || pBody == nullptr || pCamera == nullptr) {
    mpPlayer->ChangeState(apPrevState->mType);
    return;
  }
  mpPlayer->SetCrossHairState(eCrossHairState_None);
  // Has to be read before the glide ends, when the limits are narrowed around the ladder;
  // LeaveState restores these two values.
  mfSavedMaxPitch = pCamera->GetMaxPitch();
  mfSavedMinPitch = pCamera->GetMinPitch();
  mlStage = kStageAttach;

  pBody->SetGravityActive(false);
  pBody->SetMovesItself(false);

  mvGoalPos = mvStartPos;
  mfGoalPitch = 0;
  mfGoalYaw = pLadder->GetStartRotation().y;
  mfAttachLength = pBody->GetPosition().y > pLadder->mfMaxY ? kAttachFromAbove : kAttachFromBelow;
  // Distance over time gives a constant speed: 0.6 units to cover in 0.5 seconds is 1.2 units per
  // second. The two view angles are spread over the same time, so glide and turn end together.
  mvPosSpeed = (mvGoalPos - pBody->GetPosition()) / mfAttachLength;
  mfPitchSpeed = kes::cMath::GetAngleDistance(pCamera->GetPitch(), mfGoalPitch, kTwoPi) / mfAttachLength;
  mfYawSpeed = kes::cMath::GetAngleDistance(pCamera->GetYaw(), mfGoalYaw, kTwoPi) / mfAttachLength;

  mvClimbPos = pBody->GetPosition();
  mfAttachTime = mfAttachLength;
  mfStepCount = 0;
  mbStepPlayed = false;
  PlaySound(pLadder->msAttachSound);
}

void cPlayerState_Climb::LeaveState(iPlayerState* apNextState) {
  (void)apNextState;
  mpPlayer->SetCrossHairState(eCrossHairState_None);
  if (kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody()) {
    pBody->SetGravityActive(true);
    pBody->SetMovesItself(true);
  }
  if (kes::cCamera3D* pCamera = mpPlayer->GetCamera()) {
    pCamera->SetPitchLimits(mfSavedMaxPitch, mfSavedMinPitch);
    pCamera->SetYawLimits(0, 0);
  }
}

void cPlayerState_Climb::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pBody == nullptr || pCamera == nullptr) return;
  // The walk off the top no longer needs the ladder, so losing it then does not cut the walk
  // short.
  if (mlStage != kStageLeaveTop && GetLadder() == nullptr) {
    mpPlayer->ChangeState(ePlayerState_Normal);
    return;
  }

  if (mlStage == kStageAttach) {
    mfAttachTime -= afTimeStep;
    mvClimbPos += mvPosSpeed * afTimeStep;
    pBody->SetPosition(mvClimbPos);
    // Reads the position back so that the next step starts from where the body really is.
    mvClimbPos = pBody->GetPosition();
    pCamera->AddPitch(mfPitchSpeed * afTimeStep);
    pCamera->AddYaw(mfYawSpeed * afTimeStep);
    pBody->SetYaw(pCamera->GetYaw());
    // Time alone ends the glide; the goal position is not compared.
    if (mfAttachTime <= 0) {
      pBody->SetMovesItself(true);
      const float fPitch = pCamera->GetPitch();
      const float fYaw = pCamera->GetYaw();
      // The limits are centred on the view reached by the glide: 79 degrees one way and 60 the
      // other in pitch, 120 to each side in yaw.
      pCamera->SetPitchLimits(fPitch + kes::cMath::ToRad(79), fPitch - kes::cMath::ToRad(60));
      pCamera->SetYawLimits(fYaw + kes::cMath::ToRad(120), fYaw - kes::cMath::ToRad(120));
      mlStage = kStageClimb;
    }
  } else if (mlStage == kStageLeaveTop) {
    mfLeaveTime -= afTimeStep;
    pBody->Move(kes::eCharDir_Forward, 1, afTimeStep);
    // Together with the step taken off above this makes four, so the 2 seconds last 0.5 when spent
    // wholly on the ground.
    if (pBody->IsOnGround()) mfLeaveTime -= 3 * afTimeStep;
    if (mfLeaveTime <= 0) mpPlayer->ChangeState(ePlayerState_Normal);
  }
}

bool cPlayerState_Climb::OnMoveForwards(float afMul, float afTimeStep) {
  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  cGameLadder* pLadder = GetLadder();
  if (mlStage != kStageClimb || pBody == nullptr || pLadder == nullptr) return false;

  mvClimbPos = pBody->GetPosition();
  if (afMul > 0) {
    mvClimbPos.y += mfUpSpeed * afMul * afTimeStep;
    // A change of direction drops the part of a step climbed the other way.
    if (mfStepCount < 0) mfStepCount = 0;
  } else if (afMul < 0) {
    mvClimbPos.y += mfDownSpeed * afMul * afTimeStep;
    if (mfStepCount > 0) mfStepCount = 0;
  } else {
    // Stopping finishes the step under way with its sound.
    if (!mbStepPlayed) {
      if (mfStepCount > 0) PlaySound(pLadder->msClimbUpSound);
      if (mfStepCount < 0) PlaySound(pLadder->msClimbDownSound);
    }
    mfStepCount = 0;
    mbStepPlayed = false;
  }

  // The exact comparison works because a free spot comes back unchanged. When blocked, the body
  // stays put and no distance is counted towards the next step sound.
  if (CharacterPushedClear(pBody, mvClimbPos) != mvClimbPos) return false;

  if (afMul > 0) {
    // With a speed of 2, a step length of 0.5 and 0.1 second updates the count goes 0.2, 0.4, 0.6:
    // the third call plays the sound, and the 0.1 left over is dropped.
    mfStepCount += afMul * mfUpSpeed * afTimeStep;
    if (mfStepCount >= mfStepLength) {
      mfStepCount = 0;
      PlaySound(pLadder->msClimbUpSound);
      mbStepPlayed = true;
    }
  } else if (afMul < 0) {
    mfStepCount += afMul * mfDownSpeed * afTimeStep;
    if (mfStepCount <= -mfStepLength) {
      mfStepCount = 0;
      PlaySound(pLadder->msClimbDownSound);
      mbStepPlayed = true;
    }
  }
  pBody->SetPosition(mvClimbPos);

  // The body's position is its middle, so half the height comes off: a body 1.8 tall at 5.0 has
  // its feet at 4.1, which is past a ladder top of 4.0.
  const float fFeet = mvClimbPos.y - pBody->GetSize().y * 0.5f;
  if (fFeet > pLadder->mfMaxY) {
    mlStage = kStageLeaveTop;
    mfLeaveTime = kLeaveTopTime;
    // Gravity returns here, ahead of LeaveState, so that the body can come down onto the ground
    // during the walk. From now on this method does nothing and OnUpdate moves the body.
    pBody->SetGravityActive(true);
  } else if (fFeet < pLadder->mfMinY) {
    mpPlayer->ChangeState(ePlayerState_Normal);
  }
  return false;
}

void cPlayerState_Climb::OnStartInteract() {
  if (mlStage != kStageAttach) mpPlayer->ChangeState(ePlayerState_Normal);
}

void cPlayerState_Climb::OnStartExamine() { OnStartInteract(); }

bool cPlayerState_Climb::OnJump() {
  // The state changes first, so that LeaveState has given back gravity and the body's own movement
  // before the jump starts. Unlike interact, this also works during the glide.
  mpPlayer->ChangeState(ePlayerState_Normal);
  mpPlayer->SetGroundCount(kJumpOffGroundCount);
  // The normal state's jump: the move state's own check, then the jump move state.
  mpPlayer->Jump();
  return false;
}

bool cPlayerState_Climb::OnAddYaw(float afVal) {
  if (mlStage == kStageAttach) return false;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pCamera) pCamera->AddYaw(-afVal * mpPlayer->GetLookSpeed());
  return false;
}
