#include "PlayerLookAt.h"

#include <algorithm>

#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"

namespace {
/// The camera's normal field of view, in degrees; the zoom scales it.
constexpr float kNormalFovDeg = 70;
}  // namespace

cPlayerLookAt::cPlayerLookAt(cPlayer* apPlayer) : mpPlayer(apPlayer) {}

void cPlayerLookAt::Reset() {
  mbActive = false;
  mvTargetPos = kes::cVector3f(0, 1, 0);
  mfSpeedMul = 1;
  mfMaxSpeed = 9999;
  mfDestFovMul = 1;
  mfFovMul = 1;
  mfFovSpeedMul = 1;
  mfFovMaxSpeed = 1;
}

void cPlayerLookAt::SetTarget(const kes::cVector3f& avTargetPos, float afSpeedMul, float afMaxSpeed) {
  mvTargetPos = avTargetPos;
  mfSpeedMul = afSpeedMul;
  mfMaxSpeed = afMaxSpeed;
}

void cPlayerLookAt::SetZoomTarget(float afDestFovMul, float afSpeedMul, float afMaxSpeed) {
  mfDestFovMul = afDestFovMul;
  mfFovSpeedMul = afSpeedMul;
  mfFovMaxSpeed = afMaxSpeed;
}

void cPlayerLookAt::SetActive(bool abX) {
  mbActive = abX;
  if (!mbActive) mfDestFovMul = 1;
}

void cPlayerLookAt::Update(float afTimeStep) {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pCamera == nullptr) return;
  const float fNormalFov = kes::cMath::ToRad(kNormalFovDeg);

  if (!mbActive) {
    if (mfFovMul < 1) {
      mfFovMul += std::min((1 - mfFovMul) * mfFovSpeedMul, mfFovMaxSpeed);
      if (mfFovMul > 1) mfFovMul = 1;
      pCamera->SetFOV(fNormalFov * mfFovMul);
    }
    mfDestFovMul = 1;
    return;
  }

  // Only a positive step is bounded by the maximum: a turn the other way runs at its full
  // distance-scaled speed, which attacking enemies rely on to snap the view round.
  kes::cVector3f vGoal = kes::cMath::GetAngleFromPoints3D(pCamera->GetPosition(), mvTargetPos);
  float fPitchDist = kes::cMath::GetAngleDistanceRad(pCamera->GetPitch(), vGoal.x);
  float fYawDist = kes::cMath::GetAngleDistanceRad(pCamera->GetYaw(), vGoal.y);
  pCamera->AddPitch(std::min(fPitchDist * mfSpeedMul, mfMaxSpeed) * afTimeStep);
  pCamera->AddYaw(std::min(fYawDist * mfSpeedMul, mfMaxSpeed) * afTimeStep);

  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  if (pBody != nullptr) pBody->SetYaw(pCamera->GetYaw());

  if (mfDestFovMul < 1) {
    mfFovMul -= std::min((mfFovMul - mfDestFovMul) * mfFovSpeedMul, mfFovMaxSpeed);
    if (mfFovMul < mfDestFovMul) mfFovMul = mfDestFovMul;
    pCamera->SetFOV(fNormalFov * mfFovMul);
  }
}
