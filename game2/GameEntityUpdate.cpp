// The per-step update of a game entity: its scripted move and its collide callbacks.
#include <algorithm>

#include "GameEntity.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "MapHandler.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "scene/PortalContainer.h"
#include "scene/World3D.h"
#include "system/Log.h"

// An inactive entity stops here, so its move stands still, its callbacks get no call and entries
// marked for deletion stay in the map. The move comes before the touch tests, so that these see
// the body at its new place. UpdateMove also needs the full mvBodies, which is swapped away below.
void iGameEntity::OnUpdate(float afTimeStep) {
  if (!mbActive) return;
  UpdateMove(afTimeStep);

  // An enemy touches with the body of its character's active size only.
  std::vector<kes::iPhysicsBody*> vOwnBodies;
  const bool bCharacter = mpCharBody != nullptr;
  if (bCharacter) {
    // Collides reads its own side from mvBodies, so the list is set aside for the pass. A
    // character without a body leaves it empty and touches nothing.
    vOwnBodies.swap(mvBodies);
    if (kes::iPhysicsBody* pBody = mpCharBody->GetBody()) mvBodies.push_back(pBody);
  }
  UpdateCollideScripts();
  // Has to follow the pass on every path: without it the entity would lose its own bodies when
  // vOwnBodies goes out of scope.
  if (bCharacter) mvBodies.swap(vOwnBodies);

  // The map owns its entries. Marked ones are deleted only now, when no pass holds an iterator to
  // them.
  for (auto it = m_mapCollideScripts.begin(); it != m_mapCollideScripts.end();) {
    if (it->second->mbDeleteMe) {
      delete it->second;
      it = m_mapCollideScripts.erase(it);
    } else {
      ++it;
    }
  }

  if (HasScript(eGameEntityScriptType_OnUpdate)) RunScript(GetScriptCommand(eGameEntityScriptType_OnUpdate));
  Update(afTimeStep);
}

void iGameEntity::UpdateCollideScripts() {
  mbUpdatingCollideScripts = true;
  // Entries added by a callback during the pass are walked too (the map keeps iterators valid);
  // removed ones are only marked.
  for (auto& entry : m_mapCollideScripts) {
    cGameCollideScript* pScript = entry.second;
    // Skipping leaves mbCollides as it was: an entity turned off while touching causes no Leave,
    // and if it still touches when turned on again, the next call is During, not Enter.
    if (pScript->mbDeleteMe || pScript->mpEntity == nullptr || !pScript->mpEntity->IsActive()) continue;

    // mbCollides holds the result of the step before, and the change between the two picks the
    // callback. Touching in steps 1 to 3 and apart in step 4 gives Enter, During, During, Leave.
    const bool bTouches = Collides(pScript->mpEntity);
    int lKind = -1;
    if (bTouches && !pScript->mbCollides) {
      lKind = eGameCollideScriptType_Enter;
      pScript->mbCollides = true;
    } else if (bTouches) {
      lKind = eGameCollideScriptType_During;
    } else if (pScript->mbCollides) {
      lKind = eGameCollideScriptType_Leave;
      pScript->mbCollides = false;
    }
    // mbCollides is already up to date here, so During and Leave work for an entry that has no
    // Enter function.
    if (lKind < 0 || pScript->msFuncName[lKind].empty()) continue;
    RunScript(pScript->msFuncName[lKind] + "(\"" + msName + "\", \"" + entry.first + "\")");
  }
  mbUpdatingCollideScripts = false;
}

// Tests each pair of bodies, the bounding volumes first to spare the exact shape test, and ends at
// the first hit. The caller has already narrowed mvBodies for a character; the other entity's side
// is narrowed here, on a copy.
bool iGameEntity::Collides(iGameEntity* apOther) {
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr) return false;

  std::vector<kes::iPhysicsBody*> vOther = apOther->mvBodies;
  if (apOther->mpCharBody && apOther->mpCharBody->GetBody()) {
    vOther.assign(1, apOther->mpCharBody->GetBody());
  }
  kes::cCollideData collideData;
  // Only yes or no is asked, so one contact point is enough.
  collideData.SetMaxSize(1);
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody == nullptr) continue;
    for (kes::iPhysicsBody* pOther : vOther) {
      if (pOther == nullptr || pOther == pBody) continue;
      if (!kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *pOther->GetBoundingVolume())) continue;
      if (pPhysicsWorld->CheckShapeCollision(pBody->GetShape(), pBody->GetLocalMatrix(), pOther->GetShape(),
                                             pOther->GetLocalMatrix(), collideData, 1)) {
        return true;
      }
    }
  }
  return false;
}

void iGameEntity::AddCollideScript(eGameCollideScriptType aType, const kes::tString& asFunc,
                                   const kes::tString& asEntity) {
  // aType indexes msFuncName below, so a value outside it must not get past this line.
  if (aType < 0 || aType >= eGameCollideScriptType_LastEnum) return;
  auto it = m_mapCollideScripts.find(asEntity);
  // One entry per entity name holds the functions of all kinds. Changing a function keeps
  // mbCollides, so an entity that already touches gets no second Enter.
  if (it != m_mapCollideScripts.end()) {
    it->second->msFuncName[aType] = asFunc;
    return;
  }
  iGameEntity* pOther = mpInit && mpInit->mpMapHandler ? mpInit->mpMapHandler->GetGameEntity(asEntity, true) : nullptr;
  if (pOther == nullptr) {
    kes::Warning("Couldn't find entity '%s'%s\n", asEntity.c_str(), GenericScript::InCurrentMap().c_str());
    return;
  }
  cGameCollideScript* pScript = new cGameCollideScript();
  pScript->mpEntity = pOther;
  pScript->msFuncName[aType] = asFunc;
  m_mapCollideScripts.insert({asEntity, pScript});
}

void iGameEntity::RemoveCollideScript(eGameCollideScriptType aType, const kes::tString& asEntity) {
  RemoveCollideScriptFrom(m_mapCollideScripts, mbUpdatingCollideScripts, aType, asEntity, msName);
}

// Entries hold a plain pointer to the other entity, which the pass dereferences, so this must be
// called before that entity is destroyed.
void iGameEntity::RemoveCollideScriptWithChildEntity(iGameEntity* apEntity) {
  RemoveCollideScriptsWith(m_mapCollideScripts, mbUpdatingCollideScripts, apEntity);
}

//---------------------------------------------------------------------------------------

void iGameEntity::MoveToPosition(const kes::cVector3f& avGoal, float afSpeed, float afAcceleration,
                                 float afSlowDownRange, const kes::tString& asCallback) {
  // Replaces a move in progress: its callback is dropped uncalled and the speed starts again from
  // 0. With an acceleration of 0 the entity would not set off.
  mbMoving = true;
  msMoveOverCallback = asCallback;
  mvMoveGoal = avGoal;
  mfMoveAcceleration = afAcceleration;
  mfMoveCurrentSpeed = 0;
  mfMoveGoalSpeed = afSpeed;
  mfMoveSlowDownRange = afSlowDownRange;
}

void iGameEntity::UpdateMove(float afTimeStep) {
  if (!mbMoving) return;
  kes::iPhysicsBody* pBody = mvBodies.empty() ? nullptr : mvBodies[0];
  if (pBody == nullptr && mpMeshEntity == nullptr) {
    mbMoving = false;
    return;
  }
  const kes::cVector3f vPos = pBody ? pBody->GetWorldPosition() : mpMeshEntity->GetWorldPosition();
  const kes::cVector3f vDelta = mvMoveGoal - vPos;
  const float fDist = vDelta.Length();

  kes::cVector3f vNewPos;
  // Arrives when the next step would cover the rest of the way, so the goal is hit exactly and not
  // overshot: at 2 m/s and a step of 0.02 s, from 0.04 m away.
  if (mfMoveCurrentSpeed * afTimeStep >= fDist || fDist < 0.01f) {
    vNewPos = mvMoveGoal;
    // Cleared before the callback runs, so that the callback can start the next move without it
    // being cancelled here.
    mbMoving = false;
    if (!msMoveOverCallback.empty()) RunScript(msMoveOverCallback + "(\"" + msName + "\")");
  } else {
    const kes::cVector3f vDir = vDelta / fDist;
    float fLimit = mfMoveGoalSpeed;
    if (mfMoveSlowDownRange > fDist) {
      // The limit shrinks with the distance left: a goal speed of 2 and a range of 4 give 0.5 at
      // distance 1.
      fLimit = mfMoveGoalSpeed * fDist / mfMoveSlowDownRange;
      // A move that starts inside the range would otherwise never get going: it still speeds
      // up while below the range's limit.
      if (mfMoveCurrentSpeed < fLimit) mfMoveCurrentSpeed += mfMoveAcceleration * afTimeStep;
    } else {
      mfMoveCurrentSpeed += mfMoveAcceleration * afTimeStep;
    }
    if (mfMoveCurrentSpeed > fLimit) mfMoveCurrentSpeed = fLimit;
    vNewPos = vPos + vDir * (mfMoveCurrentSpeed * afTimeStep);
  }

  if (pBody == nullptr) {
    mpMeshEntity->SetPosition(vNewPos);
    return;
  }
  pBody->SetPosition(vNewPos);
  // Set after the position, as placing a body stops it. It matches the distance just covered: 0.04
  // m in 0.02 s is 2 m/s.
  if (afTimeStep > 0) pBody->SetLinearVelocity((vNewPos - vPos) / afTimeStep);

  // Wakes the resting bodies around, so that they react to the moving one.
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::cPortalContainer* pContainer = pWorld ? pWorld->GetPortalContainer() : nullptr;
  if (pContainer == nullptr) return;
  kes::cBoundingVolume bv;
  // Grown by 0.1 on each side, so that bodies resting against this one are found as well.
  bv.SetLocalMinMax(pBody->GetBoundingVolume()->GetMin() - kes::cVector3f(0.1f, 0.1f, 0.1f),
                    pBody->GetBoundingVolume()->GetMax() + kes::cVector3f(0.1f, 0.1f, 0.1f));
  for (kes::iEntity3D* pEntity : pContainer->GetEntitiesInBV(&bv)) {
    kes::iPhysicsBody* pOther = dynamic_cast<kes::iPhysicsBody*>(pEntity);
    if (pOther && pOther != pBody && kes::cMath::CheckCollisionBV(bv, *pOther->GetBoundingVolume()))
      pOther->SetEnabled(true);
  }
}
