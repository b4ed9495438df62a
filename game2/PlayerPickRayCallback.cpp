#include "PlayerPickRayCallback.h"

#include <algorithm>
#include <cmath>

#include "GameEntity.h"
#include "GameObject.h"
#include "math/Math.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"

namespace {
// Areas that can be looked at; other areas let the ray through.
bool IsPickableAreaKind(eGameEntityType aType) {
  return aType == eGameEntityType_Area || aType == eGameEntityType_DamageArea || aType == eGameEntityType_ForceArea ||
         aType == eGameEntityType_VentArea;
}

// Whether an area has something to offer the look: a description, an interact or examine
// callback, or an interaction of its own.
bool AreaOffersSomething(iGameEntity* apEntity) {
  return !apEntity->msDescription.empty() || apEntity->HasScript(eGameEntityScriptType_PlayerInteract) ||
         apEntity->HasScript(eGameEntityScriptType_PlayerExamine) || apEntity->mbHasInteraction;
}

// Whether the picked body stays picked although an offering area lies nearer: an examinable
// entity, or a movable body that is not a static object, within the entity's examine range.
bool KeepsPickOverArea(iGameEntity* apEntity, kes::iPhysicsBody* apBody, float afDist) {
  if (afDist > apEntity->mfMaxExamineDist) return false;
  if (!apEntity->msDescription.empty()) return true;
  const cGameObject* pObject =
      apEntity->GetType() == eGameEntityType_Object ? dynamic_cast<cGameObject*>(apEntity) : nullptr;
  const bool bStaticObject = pObject && pObject->GetInteractMode() == eObjectInteractMode_Static;
  return apBody->GetMass() != 0 && !bStaticObject;
}

// Areas that answer an eye standing inside them: those the player uses or reads, not those that
// only act on what enters them (water, sockets) or that have their own way in (ladders).
bool AnswersFromInside(iGameEntity* apEntity) {
  const eGameEntityType type = apEntity->GetType();
  if (type == eGameEntityType_Link || type == eGameEntityType_SaveArea || type == eGameEntityType_MessArea) return true;
  return IsPickableAreaKind(type) && AreaOffersSomething(apEntity);
}

// How far along the ray (unit direction) from avStart it leaves the body's box; false when the
// start is not inside the box.
bool ExitFromBox(kes::iPhysicsBody* apBody, const kes::cVector3f& avStart, const kes::cVector3f& avDir, float& afExit) {
  kes::iCollideShape* pShape = apBody->GetShape();
  if (pShape == nullptr || pShape->GetType() != kes::eCollideShapeType_Box) return false;
  const kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(apBody->GetWorldMatrix());
  const kes::cVector3f vLocal = kes::cMath::MatrixMul(mtxInv, avStart);
  const kes::cVector3f vLocalDir = kes::cMath::MatrixMul(mtxInv, avStart + avDir) - vLocal;
  const kes::cVector3f vHalfSize = pShape->GetSize() * 0.5f;
  const float start[3] = {vLocal.x, vLocal.y, vLocal.z};
  const float dir[3] = {vLocalDir.x, vLocalDir.y, vLocalDir.z};
  const float half[3] = {vHalfSize.x, vHalfSize.y, vHalfSize.z};
  afExit = 1e30f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(start[i]) > half[i]) return false;
    if (dir[i] > 0) afExit = std::min(afExit, (half[i] - start[i]) / dir[i]);
    if (dir[i] < 0) afExit = std::min(afExit, (-half[i] - start[i]) / dir[i]);
  }
  return true;
}

// How far behind an area's far face what the look meets may lie and still count as in the area:
// a door's area ends at the wall the door is drawn on.
const float kFarFaceMargin = 0.05f;
}  // namespace

void cPlayerPickRayCallback::Clear() {
  mfPickedDist = mfMaxDistance + 10;
  mfPickedAreaDist = mfMaxDistance + 10;
  mpPickedBody = nullptr;
  mpPickedAreaBody = nullptr;
}

void cPlayerPickRayCallback::Cast(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart,
                                  const kes::cVector3f& avEnd) {
  Clear();
  if (apWorld == nullptr) return;
  apWorld->CastRay(this, avStart, avEnd, true, false, true, false);
  CalculateResults();
  PickAreaAroundStart(apWorld, avStart, avEnd);
}

void cPlayerPickRayCallback::PickAreaAroundStart(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart,
                                                 const kes::cVector3f& avEnd) {
  kes::cVector3f vDir = avEnd - avStart;
  const float fLength = vDir.Length();
  // Where the look stops: on the picked body, on what hides everything behind it, or nowhere.
  const float fLookDist = mfPickedDist;
  if (fLength <= 0 || fLookDist > mfMaxDistance) return;
  vDir = vDir / fLength;

  // The area around the eye that the look meets nearest, where it meets it: what the look stops
  // on must lie in it, so that an area is not used from behind, nor through what stands beyond.
  kes::iPhysicsBody* pArea = nullptr;
  float fAreaDist = 0;
  kes::cPhysicsBodyIterator it = apWorld->GetBodyIterator();
  while (it.HasNext()) {
    kes::iPhysicsBody* pBody = it.Next();
    auto* pEntity = static_cast<iGameEntity*>(pBody->GetUserData());
    if (pEntity == nullptr || !pBody->IsActive() || !AnswersFromInside(pEntity)) continue;
    float fExit = 0;
    if (!ExitFromBox(pBody, avStart, vDir, fExit) || fLookDist > fExit + kFarFaceMargin) continue;
    const float fDist = std::min(fLookDist, fExit);
    if (pArea == nullptr || fDist < fAreaDist) {
      pArea = pBody;
      fAreaDist = fDist;
    }
  }
  if (pArea == nullptr || pArea == mpPickedBody) return;

  // What the look meets inside the area keeps the pick as it would in front of the area: any
  // body before a link or a save point, an examinable or movable one before a script area.
  if (mpPickedBody) {
    auto* pPicked = static_cast<iGameEntity*>(mpPickedBody->GetUserData());
    auto* pEntity = static_cast<iGameEntity*>(pArea->GetUserData());
    if (!IsPickableAreaKind(pEntity->GetType())) return;
    if (pPicked && KeepsPickOverArea(pPicked, mpPickedBody, mfPickedDist)) return;
  }
  mpPickedBody = pArea;
  mfPickedDist = fAreaDist;
  mvPickedPos = avStart + vDir * fAreaDist;
}

bool cPlayerPickRayCallback::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  const float fDist = apParams->mfDist;
  if (fDist < 0 || fDist > mfMaxDistance || apBody->IsCharacter()) return true;

  iGameEntity* pEntity = static_cast<iGameEntity*>(apBody->GetUserData());
  if (pEntity) {
    const eGameEntityType type = pEntity->GetType();
    if (IsPickableAreaKind(type)) {
      if (fDist < mfPickedAreaDist && AreaOffersSomething(pEntity)) {
        mpPickedAreaBody = apBody;
        mfPickedAreaDist = fDist;
        mvPickedAreaPos = apParams->mvPoint;
      }
      return true;
    }
    if (type == eGameEntityType_StickArea) return true;
    if (fDist < mfPickedDist) {
      mpPickedBody = apBody;
      mfPickedDist = fDist;
      mvPickedPos = apParams->mvPoint;
    }
    return true;
  }

  // A body without a game entity: an invisible wall for characters only lets the look
  // through; anything else hides what lies behind it.
  if (apBody->GetCollideCharacter() && !apBody->GetCollide()) return true;
  if (fDist < mfPickedDist) {
    mfPickedDist = fDist;
    mpPickedBody = nullptr;
  }
  return true;
}

void cPlayerPickRayCallback::CalculateResults() {
  if (mpPickedAreaBody == nullptr || mfPickedDist <= mfPickedAreaDist) return;
  if (mpPickedBody) {
    iGameEntity* pEntity = static_cast<iGameEntity*>(mpPickedBody->GetUserData());
    if (pEntity && KeepsPickOverArea(pEntity, mpPickedBody, mfPickedDist)) return;
  }
  mpPickedBody = mpPickedAreaBody;
  mfPickedDist = mfPickedAreaDist;
  mvPickedPos = mvPickedAreaPos;
}
