/*
 * Pushes the characters and bodies that touch an area along the area's up axis until they reach a
 * wanted speed, and saves and restores the settings of that push. Setup must run once the area's
 * body is in place, since it works out the direction that Update pushes in. Each step Update
 * filters the bodies near the area, tests them for touch and lets ForceForSpeed turn their speed
 * into a force. KeepScriptValues puts copies of the four numeric settings aside; they travel in
 * the save record and stand in for saved numbers that are refused.
 */
#include "GameForceArea.h"

#include "GameAreaContents.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "scene/World3D.h"

// The numbers are left to their owner: one the file can't give stays as not given and is dealt
// with when it is applied. The flags need no such check.
kBeginSerialize(cGameForceArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mfMaxForce, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfConstant, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfDestSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMaxMass, kes::eSerializeType_Float32)
kSerializeVar(mbMulWithMass, kes::eSerializeType_Bool)
kSerializeVar(mbAffectCharacters, kes::eSerializeType_Bool)
kSerializeVar(mbAffectBodies, kes::eSerializeType_Bool)
kSerializeVar(mbForceAtPoint, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfScriptMaxForce, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptConstant, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptDestSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMaxMass, kes::eSerializeType_Float32)
kEndSerialize()

namespace {
/// A character's push is ten times a rigid body's with the same settings.
constexpr float kCharacterForceMul = 10;
}  // namespace

cGameForceArea::cGameForceArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_ForceArea;
}

// The direction is worked out once, so an area turned later still pushes the old way until this
// runs again. An area that isn't rotated pushes along (0, 1, 0).
void cGameForceArea::Setup() {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  if (pAreaBody == nullptr) return;
  const kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(pAreaBody->GetWorldMatrix());
  // The inverse's second row: the area's local up axis in world space.
  mvForceDir = kes::cVector3f(mtxInv.m[1][0], mtxInv.m[1][1], mtxInv.m[1][2]);
  // Unit length matters: Update's dot products are then speeds, and the force keeps the size
  // ForceForSpeed gave it.
  if (mvForceDir.Length() > 1e-8f) mvForceDir.Normalise();
}

// Copies what the settings hold at the moment of the call, so it has to come after the script has
// set them.
void cGameForceArea::KeepScriptValues() {
  mfScriptMaxForce = mfMaxForce;
  mfScriptConstant = mfConstant;
  mfScriptDestSpeed = mfDestSpeed;
  mfScriptMaxMass = mfMaxMass;
}

// Only speeds up, never brakes: at or above mfDestSpeed the force is 0. A mfMaxForce of 0 means no
// cap, and the cap comes before the mass. With mfDestSpeed 10, speed 4, mfConstant 5 and
// mfMaxForce 20, 6 * 5 = 30 is cut to 20, and a mass of 2 makes it 40. Moving against the push
// gives a negative speed and so a larger force.
float cGameForceArea::ForceForSpeed(float afSpeed, float afMass) const {
  const float fMissing = mfDestSpeed - afSpeed;
  if (fMissing <= 0) return 0;
  float fForce = fMissing * mfConstant;
  if (mfMaxForce != 0 && fForce > mfMaxForce) fForce = mfMaxForce;
  if (mbMulWithMass) fForce *= afMass;
  return fForce;
}

void cGameForceArea::Update(float afTimeStep) {
  (void)afTimeStep;
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pAreaBody == nullptr || pWorld == nullptr) return;

  kes::cCollideData collideData;
  collideData.SetMaxSize(4);
  for (kes::iPhysicsBody* pBody : GetCollidingBodiesNearArea(pWorld, pAreaBody)) {
    // The cast is unchecked: a body's user data must be null or an iGameEntity.
    auto* pEntity = static_cast<iGameEntity*>(pBody->GetUserData());
    const bool bCharacter = pBody->GetCharacterBody() != nullptr;
    if (pEntity == nullptr) {
      if (pBody->GetMass() == 0 && !bCharacter) continue;
      // The mass limit holds for bodies without an entity; those of an entity are not measured
      // against it.
      if (pBody->GetMass() > mfMaxMass) continue;
    } else {
      if (!pEntity->IsActive()) continue;
      if (pBody->GetMass() == 0 && pEntity->GetType() != eGameEntityType_Enemy) continue;
    }
    // Also fills collideData, whose contact points place the force below.
    if (!BodyTouchesArea(pWorld->GetPhysicsWorld(), pBody, pAreaBody, collideData)) continue;

    if (bCharacter && mbAffectCharacters) {
      kes::iCharacterBody* pChar = pBody->GetCharacterBody();
      const float fSpeed = kes::cMath::Vector3Dot(mvForceDir, pChar->GetForceVelocity());
      const float fForce = ForceForSpeed(fSpeed, pChar->GetMass());
      if (fForce > 0) pChar->AddForce(mvForceDir * (fForce * kCharacterForceMul));
    } else if (mbAffectBodies) {
      kes::cVector3f vPoint(0, 0, 0);
      kes::cVector3f vVel;
      if (mbForceAtPoint) {
        // The force acts at the mean of the contact points, at most four of them: points at x 1
        // and 3 give 2. The speed is then taken at that same point, so a body's spin counts too.
        for (int i = 0; i < collideData.mlNumOfPoints; ++i) vPoint += collideData.mvContactPoints[i].mvPoint;
        if (collideData.mlNumOfPoints > 0) vPoint = vPoint / static_cast<float>(collideData.mlNumOfPoints);
        vVel = pBody->GetVelocityAtPosition(vPoint);
      } else {
        vVel = pBody->GetLinearVelocity();
      }
      const float fForce = ForceForSpeed(kes::cMath::Vector3Dot(mvForceDir, vVel), pBody->GetMass());
      if (fForce <= 0) continue;
      if (mbForceAtPoint)
        pBody->AddForceAtPosition(mvForceDir * fForce, vPoint);
      else
        pBody->AddForce(mvForceDir * fForce);
    }
  }
}

void cGameForceArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  // The cast relies on the caller passing this class's own record, here and in LoadFromSaveData.
  auto* pData = static_cast<cGameForceArea_SaveData*>(apSaveData);
  pData->mvSize = GetAreaSize(this);
  pData->mfMaxForce = mfMaxForce;
  pData->mfConstant = mfConstant;
  pData->mfDestSpeed = mfDestSpeed;
  pData->mfMaxMass = mfMaxMass;
  pData->mbMulWithMass = mbMulWithMass;
  pData->mbAffectCharacters = mbAffectCharacters;
  pData->mbAffectBodies = mbAffectBodies;
  pData->mbForceAtPoint = mbForceAtPoint;
  pData->mfScriptMaxForce = mfScriptMaxForce;
  pData->mfScriptConstant = mfScriptConstant;
  pData->mfScriptDestSpeed = mfScriptDestSpeed;
  pData->mfScriptMaxMass = mfScriptMaxMass;
}

void cGameForceArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameForceArea_SaveData*>(apSaveData);
  // The script's values first: the area saves them again, and falls back to them below.
  mfScriptMaxForce = pData->mfScriptMaxForce;
  mfScriptConstant = pData->mfScriptConstant;
  mfScriptDestSpeed = pData->mfScriptDestSpeed;
  mfScriptMaxMass = pData->mfScriptMaxMass;
  // Pushed by a number it can't carry, a body would leave the map in one step.
  const char* const sForce = "a force the physics can't carry";
  // Each row refers to the member it fills, so loading writes straight into the area. If the saved
  // mfMaxMass is not given and the script's value is 50, the area takes 50 with one warning; if
  // neither is usable, it keeps the mass limit it has.
  const cSavedAreaNumber vNumbers[] = {
      {{"mfMaxForce", pData->mfMaxForce, kes::kForceRange, sForce, mfMaxForce}, mfScriptMaxForce},
      {{"mfConstant", pData->mfConstant, kes::kForceRange, sForce, mfConstant}, mfScriptConstant},
      {{"mfDestSpeed", pData->mfDestSpeed, kSavedSignedSpeedRange, "a speed no body moves at", mfDestSpeed},
       mfScriptDestSpeed},
      {{"mfMaxMass", pData->mfMaxMass, kes::kMassRange, "a mass no body can have", mfMaxMass}, mfScriptMaxMass},
  };
  // The result isn't needed: each number is settled by itself, and a refused one doesn't hold back
  // the others.
  LoadSavedAreaNumbers(vNumbers, pData->msReadFrom, msName);
  mbMulWithMass = pData->mbMulWithMass;
  mbAffectCharacters = pData->mbAffectCharacters;
  mbAffectBodies = pData->mbAffectBodies;
  mbForceAtPoint = pData->mbForceAtPoint;
}
