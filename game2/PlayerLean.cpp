#include "PlayerLean.h"

#include <algorithm>
#include <cmath>

#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "system/Log.h"
#include "scene/Camera3D.h"

namespace {
// Rates of the lean's approach, per second: toward the held side and back upright.
constexpr float kLeanMoveRate = 3;
constexpr float kLeanRollRate = 2;
constexpr float kReturnMoveRate = 6;
constexpr float kReturnRollRate = 3;
// Near the goal the lean still moves at least this much per unit of rate.
constexpr float kMinMoveStep = 0.1f;
constexpr float kMinRollStep = 0.13f;
// Shape tests allowed in one update while backing the head out of a wall.
constexpr int kMaxHeadTests = 11;
// The head is this share of the body's half width.
constexpr float kHeadRadiusMul = 0.63f;

// The new value, not carried past the goal.
float NotPast(float afValue, float afGoal) {
  if (afGoal < 0) return std::max(afValue, afGoal);
  if (afGoal > 0) return std::min(afValue, afGoal);
  return afValue;
}
}  // namespace

cPlayerLean::cPlayerLean(cInit* apInit, cPlayer* apPlayer)
    : mfMaxRotation(kes::cMath::ToRad(15)), mpPlayer(apPlayer), mpInit(apInit) {}

void cPlayerLean::Reset() {
  mfDir = 0;
  mfMovement = 0;
  mfRotation = 0;
  mbPressed = false;
}

void cPlayerLean::OnWorldLoad() {
  mpHeadShape = nullptr;
  kes::iPhysicsWorld* pWorld = mpPlayer->GetPhysicsWorld();
  if (pWorld == nullptr) return;
  const float fRadius = mpPlayer->GetSize().x * 0.5f * kHeadRadiusMul;
  const float fHeight = std::fabs(2 * mpPlayer->GetCameraHeightAdd());
  if (fRadius <= 0 || fHeight <= 0) {
    kes::Warning("The player's head has no size (Player/Width, Player/CameraHeightAdd); leaning is not tested "
                 "against walls\n");
    return;
  }
  // The cylinder lies along x; turned a quarter about z it stands upright.
  kes::cMatrixf mtxOffset = kes::cMath::MatrixRotateZ(1.5708f);
  mpHeadShape = pWorld->CreateCylinderShape(fRadius, fHeight, &mtxOffset);
}

void cPlayerLean::Lean(float afDir, float afTimeStep) {
  (void)afTimeStep;
  mfDir = afDir;
  mbPressed = true;
}

bool cPlayerLean::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apParams;
  kes::iCharacterBody* pCharBody = mpPlayer->GetCharacterBody();
  if (pCharBody && apBody == pCharBody->GetBody()) return true;
  mbIntersected = true;
  return false;
}

bool cPlayerLean::HeadCollides() {
  kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody();
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (mpHeadShape == nullptr || pBody == nullptr || pCamera == nullptr) return false;
  const float fUp = mpPlayer->GetSize().y + mpPlayer->GetHeightAdd() + mpPlayer->GetCameraHeightAdd();
  const kes::cVector3f vHead = pBody->GetFeetPosition() + kes::cVector3f(0, fUp, 0) + pCamera->GetRight() * mfMovement;
  ++mlLastTestCount;
  return pBody->GetWorld()->CheckShapeWorldCollision(nullptr, mpHeadShape, kes::cMath::MatrixTranslate(vHead), nullptr,
                                                     false, true, nullptr, false);
}

void cPlayerLean::Update(float afTimeStep) {
  mlLastTestCount = 0;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (!mbPressed) {
    mfMovement += (0 - mfMovement) * afTimeStep * kReturnMoveRate;
    mfRotation += (0 - mfRotation) * afTimeStep * kReturnRollRate;
    if (pCamera) pCamera->AddRoll(mfRotation);
    return;
  }
  mbPressed = false;

  const float fGoalMove = mfMaxMovement * mfDir;
  const float fGoalRoll = -mfMaxRotation * mfDir;

  float fMoveStep = fGoalMove - mfMovement;
  if (std::fabs(fMoveStep) < kMinMoveStep) fMoveStep = kMinMoveStep * mfDir;
  const float fNewMove = NotPast(mfMovement + fMoveStep * afTimeStep * kLeanMoveRate, fGoalMove);

  float fRollStep = fGoalRoll - mfRotation;
  if (std::fabs(fRollStep) < kMinRollStep) fRollStep = -kMinRollStep * mfDir;
  const float fNewRoll = NotPast(mfRotation + fRollStep * afTimeStep * kLeanRollRate, fGoalRoll);

  const float fBackMove = mfMovement - fNewMove;
  const float fBackRoll = mfRotation - fNewRoll;
  mfMovement = fNewMove;
  mfRotation = fNewRoll;

  // Back the head out of a wall a step at a time; through upright, or after too many tries,
  // it stands upright.
  int lTests = 0;
  while (HeadCollides()) {
    if (++lTests >= kMaxHeadTests) {
      mfMovement = 0;
      mfRotation = 0;
      break;
    }
    const float fBefore = mfMovement;
    mfMovement += fBackMove;
    mfRotation += fBackRoll;
    if ((fBefore > 0 && mfMovement < 0) || (fBefore < 0 && mfMovement > 0)) {
      mfMovement = 0;
      mfRotation = 0;
      break;
    }
  }

  if (pCamera) pCamera->AddRoll(mfRotation);
}
