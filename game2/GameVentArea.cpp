/*
 * Watches for a player who jumps into the area's box and moves the crouched body to the bottom of
 * it. Update runs in one of two modes: while mbMovingPlayer is set it only advances the slide,
 * otherwise it tests the player against the box and may call StartSlide. StartSlide sets the
 * velocity and time that later updates consume, and switches off the body's gravity and own
 * movement, which Update restores when the time is up. mbPlayerIsInArea limits this to one attempt
 * per entry and is the only part of that state kept in the save record.
 */
#include "GameVentArea.h"

#include "GameAreaContents.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

kBeginSerialize(cGameVentArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVar(mbPlayerIsInArea, kes::eSerializeType_Bool)
kEndSerialize()

namespace {
/// Seconds the slide into the opening takes.
constexpr float kSlideTime = 1;

/// Gravity and collision tests of the player's body during the slide: the character body only
/// places itself while it does not move by itself.
void SetSliding(kes::iCharacterBody* apChar, bool abSliding) {
  apChar->SetGravityActive(!abSliding);
  apChar->SetMovesItself(!abSliding);
}
}  // namespace

cGameVentArea::cGameVentArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_VentArea;
}

void cGameVentArea::Update(float afTimeStep) {
  cPlayer* pPlayer = GetPlayer();
  kes::iCharacterBody* pChar = pPlayer ? pPlayer->GetCharacterBody() : nullptr;
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  // This also pauses a running slide: no time is taken off while a body is missing.
  if (pChar == nullptr || pChar->GetBody() == nullptr || pAreaBody == nullptr) return;

  if (mbMovingPlayer) {
    pChar->SetFeetPosition(pChar->GetFeetPosition() + mvMoveVelocity * afTimeStep, false);
    mfMoveTimeLeft -= afTimeStep;
    if (mfMoveTimeLeft <= 0) {
      mbMovingPlayer = false;
      SetSliding(pChar, false);
    }
    // The inside test is skipped during the slide, so mbPlayerIsInArea stays set until the first
    // update after it.
    return;
  }

  const kes::cVector3f vPos = pAreaBody->GetWorldPosition();
  // The body's position is its centre: at y 2 with a height of 1 the bottom is at 1.5.
  const float fBottom = vPos.y - pAreaBody->GetShape()->GetSize().y / 2;
  kes::iPhysicsBody* pPlayerBody = pChar->GetBody();
  const bool bInside = kes::cMath::CheckCollisionBV(*pPlayerBody->GetBoundingVolume(), *pAreaBody->GetBoundingVolume()) &&
                       pPlayerBody->GetWorldPosition().y >= fBottom;
  if (!bInside) {
    mbPlayerIsInArea = false;
    return;
  }
  // A player who walks in leaves the flag unset, so a later jump inside the box still counts.
  if (mbPlayerIsInArea || pPlayer->GetMoveState() != ePlayerMoveState_Jump) return;
  kes::cCollideData collideData;
  // One contact is enough for a yes or no answer; the overlap of bounding volumes above is only
  // the coarse test.
  collideData.SetMaxSize(1);
  if (!BodyTouchesArea(pChar->GetWorld(), pPlayerBody, pAreaBody, collideData)) return;
  StartSlide(pAreaBody, fBottom);
}

void cGameVentArea::StartSlide(kes::iPhysicsBody* apAreaBody, float afBottom) {
  cPlayer* pPlayer = GetPlayer();
  kes::iCharacterBody* pChar = pPlayer->GetCharacterBody();
  // Set before the fit is tested, so an attempt that fails is not repeated on each update until
  // the player has left the box.
  mbPlayerIsInArea = true;
  // The crouch must come first: the size and shape read below are those of the body after this
  // change.
  pPlayer->ChangeMoveState(ePlayerMoveState_Crouch, false);

  const kes::cVector3f vPos = apAreaBody->GetWorldPosition();
  // The centre of a body standing on the bottom: with the bottom at 1.5 and a height of 0.8, y is
  // 1.9.
  const kes::cVector3f vTarget(vPos.x, afBottom + pChar->GetSize().y / 2, vPos.z);
  kes::cVector3f vNewPos;
  pChar->GetWorld()->CheckShapeWorldCollision(&vNewPos, pChar->GetShape(), kes::cMath::MatrixTranslate(vTarget),
                                              pChar->GetBody(), false, true, nullptr, true, false);
  // A position that differs from the target means the check had to push the shape aside, so the
  // body doesn't fit and the player walks again.
  if (vNewPos != vTarget) {
    pPlayer->ChangeMoveState(ePlayerMoveState_Walk, false);
    return;
  }
  mbMovingPlayer = true;
  mfMoveTimeLeft = kSlideTime;
  // Feet to feet, unlike the centre used for the fit: from (0, 0, 0) to (2, 1.5, 0) in one second
  // gives (2, 1.5, 0) m/s.
  mvMoveVelocity = (kes::cVector3f(vPos.x, afBottom, vPos.z) - pChar->GetFeetPosition()) / mfMoveTimeLeft;
  SetSliding(pChar, true);
  pChar->SetForceVelocity(kes::cVector3f(0, 0, 0));
}

void cGameVentArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameVentArea_SaveData*>(apSaveData);
  pData->mvSize = GetAreaSize(this);
  pData->mbPlayerIsInArea = mbPlayerIsInArea;
}

void cGameVentArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  mbPlayerIsInArea = static_cast<cGameVentArea_SaveData*>(apSaveData)->mbPlayerIsInArea;
}
