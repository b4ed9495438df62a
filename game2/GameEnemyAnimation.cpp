// The enemy's animation: special animations that states play, the movement animations picked
// from the body's speed, and the model tilt to the ground.

#include <cmath>

#include "GameEnemy.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/AnimationState.h"
#include "scene/MeshEntity.h"

// Asking again for an animation that is still active and not over returns at once, so a state can
// call this in each step without restarting it; the new loop, speed and override arguments are
// then dropped too.
void iGameEnemy::PlayAnim(const kes::tString& asName, bool abLoop, float afFadeTime, bool abDependsOnSpeed,
                          float afSpeedMul, bool abSyncWithPrevious, bool abOverideMove) {
  if (mpCurrentAnim && mpCurrentAnim->GetName() == asName && mpCurrentAnim->IsActive() && !mpCurrentAnim->IsOver())
    return;
  kes::cAnimationState* pAnim = mpMeshEntity ? mpMeshEntity->GetAnimationStateFromName(asName) : nullptr;
  if (pAnim == nullptr) return;

  pAnim->SetActive(true);
  if (mpCurrentAnim && mpCurrentAnim != pAnim) {
    mpCurrentAnim->FadeOut(afFadeTime);
    // An animation still fading keeps its present weight, so bringing it back midway through a
    // fade doesn't make the pose jump.
    if (!pAnim->IsFading()) pAnim->SetWeight(0);
    pAnim->FadeIn(afFadeTime);
  } else {
    pAnim->SetWeight(1);
  }
  pAnim->SetLoop(abLoop);
  // The relative position carries the stride over: a walk 0.4 through its cycle starts the run at
  // 0.4 of its own length.
  if (abSyncWithPrevious && mpCurrentAnim) pAnim->SetRelativeTimePosition(mpCurrentAnim->GetRelativeTimePosition());
  else pAnim->SetTimePosition(0);

  mpCurrentAnim = pAnim;
  mbAnimSpeedFollowsMove = abDependsOnSpeed;
  mfAnimSpeedMul = afSpeedMul;
  mbOverrideMoveAnims = abOverideMove;
}

void iGameEnemy::UseMoveStateAnimations() {
  if (!mbOverrideMoveAnims) return;
  mbOverrideMoveAnims = false;
  // 4 matches no case in UpdateAnimations, so the next update falls to the default, moves to 1 and
  // sees a change, which starts the idle animation anew.
  mlMoveAnimState = 4;
}

void iGameEnemy::UpdateAnimations(float afTimeStep) {
  if (mpCharBody == nullptr) return;
  // The length of the velocity has no sign, so the sign comes from the forward move speed; below
  // zero means walking backwards.
  float fSpeed = mpCharBody->GetVelocity(afTimeStep).Length();
  if (mpCharBody->GetMoveSpeed(kes::eCharDir_Forward) < 0) fSpeed = -fSpeed;
  float fTurn = mpMover->GetTurnSpeed();
  auto FollowSpeed = [&](float afMul) {
    if (!mbAnimSpeedFollowsMove || mpCurrentAnim == nullptr) return;
    // When the body hardly moves, turning drives the animation instead: a turn speed of 0.5 with
    // afMul 1 plays it at speed 1.
    mpCurrentAnim->SetSpeed(std::fabs(fSpeed) > 0.05f ? std::fabs(fSpeed) * afMul : std::fabs(fTurn) * afMul * 2);
  };

  if (mbOverrideMoveAnims && mpCurrentAnim) {
    // The state is told first and may start another animation here, so FollowSpeed works on
    // whatever is current afterwards. RunCallback empties the script callback, so it runs once
    // even if the animation stays over.
    if (mpCurrentAnim->IsOver()) {
      if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnAnimationOver(mpCurrentAnim->GetName());
      RunCallback(msAnimOverCallback);
    }
    FollowSpeed(mfAnimSpeedMul);
    return;
  }

  int lPrev = mlMoveAnimState;
  // One transition at most per update, with separate thresholds for entering and leaving so the
  // animation doesn't flicker. A turn speed above 0.07 starts the walk, but it must fall below
  // 0.03 to end it.
  switch (mlMoveAnimState) {
    case 0:
      if (fSpeed >= 0) mlMoveAnimState = 1;
      break;
    case 1:
      if (fSpeed < -0.05f) mlMoveAnimState = 0;
      else if (fSpeed >= mfStoppedToWalkSpeed || std::fabs(fTurn) > 0.07f) mlMoveAnimState = 2;
      break;
    case 2:
      if (fSpeed >= mfWalkToRunSpeed) mlMoveAnimState = 3;
      else if (fSpeed <= mfWalkToStoppedSpeed && std::fabs(fTurn) < 0.03f) mlMoveAnimState = 1;
      break;
    case 3:
      if (fSpeed <= mfRunToWalkSpeed) mlMoveAnimState = 2;
      break;
    default:
      mlMoveAnimState = 1;
      break;
  }
  if (mlMoveAnimState != lPrev) {
    switch (mlMoveAnimState) {
      case 0: PlayAnim(msBackwardAnim, true, 0.4f, true, mfMoveAnimSpeedMul, false, false); break;
      case 1: PlayAnim(msIdleAnim, true, 0.7f, false, 1, false, false); break;
      case 2: PlayAnim(msWalkAnim, true, 0.5f, true, mfMoveAnimSpeedMul, lPrev == 3, false); break;
      case 3: PlayAnim(msRunAnim, true, 0.5f, true, mfMoveAnimSpeedMul, lPrev == 2, false); break;
      default: break;
    }
  }
  FollowSpeed(mfMoveAnimSpeedMul);
}

void iGameEnemy::UpdateEnemyPose(float afTimeStep) {
  if (!mbAlignToGroundNormal || mpCharBody == nullptr) return;
  // The ground is sampled only when the blend is 0; other steps turn the model from the previous
  // pose towards the goal. At 60 steps a second the blend grows by about 0.108, so one sample
  // serves ten steps.
  if (mfPoseBlend != 0) {
    mpCharBody->SetEntityPostOffset(kes::cMath::MatrixSlerp(mfPoseBlend, m_mtxPrevPose, m_mtxGoalPose, true));
  } else {
    m_mtxPrevPose = m_mtxGoalPose;
    const kes::cVector3f vUp(0, 1, 0);
    kes::cVector3f vStart = mpCharBody->GetFeetPosition() + kes::cVector3f(0, 0.05f, 0);
    kes::cVector3f vNormal = vUp;
    kes::cVector3f vPoint = vStart;
    kes::iPhysicsWorld* pPhysics = CurrentPhysics();
    if (!mGroundFinder.GetGround(pPhysics, vStart, kes::cVector3f(0, -1, 0), &vPoint, &vNormal, 10)) {
      vNormal = vUp;
      vPoint = vStart;
    }
    if (vNormal.Length() > 1e-8f) vNormal.Normalise();

    kes::cMatrixf mtxPose = kes::cMatrixf::Identity;
    if (!mbAlignToGroundSkipNormal) {
      float fAngle = kes::cMath::Vector3Angle(vUp, vNormal);
      kes::cVector3f vAxis = kes::cMath::Vector3Cross(vUp, vNormal);
      // On level ground the two vectors are parallel and the cross product vanishes; it can't be
      // normalised, so the pose stays upright.
      if (vAxis.Length() > 1e-8f) {
        vAxis.Normalise();
        mtxPose = kes::cMath::MatrixQuaternion(kes::cQuaternion(fAngle, vAxis));
      }
    }
    if (vNormal != vUp) {
      mGroundFinder.GetGround(pPhysics, mpCharBody->GetPosition(), vNormal * -1, &vPoint, nullptr, 10);
      float fDist = (vPoint - mpCharBody->GetPosition()).Length();
      float fHeight = mpCharBody->GetSize().y;
      // Measured from the body's centre along the normal. With a height of 2, a distance of 1.2
      // shifts the model 0.2 towards the ground; beyond 1.64 the shift is dropped, while the
      // rotation stays.
      if (fDist > 0.82f * fHeight) vNormal = vUp;
      if (vNormal != vUp) mtxPose.SetTranslation(vNormal * -(fDist - 0.5f * fHeight));
    }
    m_mtxGoalPose = mtxPose;
  }
  mfPoseBlend += afTimeStep * 6.5f;
  if (mfPoseBlend > 1) mfPoseBlend = 0;
}
