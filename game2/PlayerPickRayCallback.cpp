#include "PlayerPickRayCallback.h"

#include "GameEntity.h"
#include "GameObject.h"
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
