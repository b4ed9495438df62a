// The kit-independent part of a physics world: the step order, object lists, lookups, the
// shape-against-world query and teardown.
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsMaterial.h"
#include "physics/SurfaceData.h"
#include "scene/PortalContainer.h"
#include "scene/World3D.h"
#include "system/SaveDataHandler.h"
#include "PushOut.h"

namespace kes {

namespace {

// Removes the first entry holding apObject, if any.
template <class LIST, class T>
void RemoveFirst(LIST& aList, T* apObject) {
  // The entry is unlinked but not deleted; that stays with the caller. The loop has to end after
  // the erase, because the iterator is invalid from then on.
  for (auto it = aList.begin(); it != aList.end(); ++it) {
    if (*it == apObject) {
      aList.erase(it);
      return;
    }
  }
}

// Compares pointer values and does not dereference them, so it can be asked about an object that
// may already have been deleted.
template <class LIST, class T>
bool Contains(const LIST& aList, T* apObject) {
  return std::find(aList.begin(), aList.end(), apObject) != aList.end();
}

// With duplicate names the earliest entry in the list wins. The list has to hold pointers, since a
// miss returns null.
template <class LIST>
typename LIST::value_type FindByName(LIST& aList, const tString& asName) {
  for (auto pObject : aList) {
    if (pObject->GetName() == asName) return pObject;
  }
  return nullptr;
}

}  // namespace

iPhysicsWorld::iPhysicsWorld() : mpWorld3D(nullptr), mbSaveContactPoints(false) {
  // This one buffer is reused by the CheckShapeWorldCollision calls, and the same constant is
  // passed there as the point limit, so size and limit have to stay equal.
  mWorldCollideData.SetMaxSize(kWorldCollisionPoints);
}

// Frees none of the listed objects; DestroyAll does that.
iPhysicsWorld::~iPhysicsWorld() {}

//---------------------------------------------------------------------------------------
// Stepping

void iPhysicsWorld::Update(float afTimeStep) {
  // From here until LeaveStep, destroy calls for bodies, joints and character bodies are queued,
  // so the loops below do not lose the element they stand on.
  EnterStep();
  mvContactPoints.clear();

  // Controllers, characters and bodies are updated ahead of Simulate so that what they change is
  // in place when the simulation runs.
  for (iPhysicsController* pController : mlstControllers) pController->Update(afTimeStep);
  for (iCharacterBody* pCharBody : mlstCharBodies) pCharBody->Update(afTimeStep);
  for (iPhysicsBody* pBody : mlstBodies) pBody->UpdateBeforeSimulate(afTimeStep);

  Simulate(afTimeStep);
  // Once the world has been marked for deletion, the joint and body updates are skipped. In a
  // nested step LeaveStep returns false, and the outermost one does the deleting.
  if (mbDeleteAfterStep) {
    if (LeaveStep()) delete this;
    return;
  }

  tPhysicsJointListIt it = mlstJoints.begin();
  while (it != mlstJoints.end()) {
    iPhysicsJoint* pJoint = *it;
    // A queued joint stays in the list until DestroyPending, but it is no longer updated or tested
    // for breakage.
    if (pJoint->IsDestroyPending()) {
      ++it;
      continue;
    }
    pJoint->OnPhysicsUpdate();
    if (pJoint->CheckBreakage()) {
      // A broken joint is deleted at once, as DestroyJoint would just queue it here. Erasing first
      // yields the next valid iterator. If the joint had also been queued during its own update,
      // the Contains check in DestroyPending skips it.
      it = mlstJoints.erase(it);
      delete pJoint;
    } else {
      ++it;
    }
  }

  for (iPhysicsBody* pBody : mlstBodies) pBody->UpdateAfterSimulate(afTimeStep);

  // Has to stay the last statement, because no member may be touched after the delete. The world
  // must therefore live on the heap if it can be marked for deletion.
  if (LeaveStep()) delete this;
}

bool iPhysicsWorld::LeaveStep() {
  // With a depth of 2, the inner call lowers it to 1 and returns false; the outer one reaches 0
  // and does the clean-up.
  if (--mlStepDepth > 0) return false;
  DestroyPending();
  return mbDeleteAfterStep;
}

void iPhysicsWorld::DestroyPending() {
  // Joints first: a joint takes itself off its bodies, so a body destroyed next finds none of
  // them. Each destroy only acts on what is still in the world.
  std::vector<iPhysicsJoint*> vJoints;
  // The queue is emptied into a local vector first, so a destroy call that queues something cannot
  // disturb this loop. The depth must already be zero, or the objects would simply be queued
  // again.
  vJoints.swap(mvPendingJoints);
  for (iPhysicsJoint* pJoint : vJoints) {
    if (Contains(mlstJoints, pJoint)) DestroyJoint(pJoint);
  }
  std::vector<iCharacterBody*> vCharBodies;
  vCharBodies.swap(mvPendingCharBodies);
  for (iCharacterBody* pCharBody : vCharBodies) {
    if (Contains(mlstCharBodies, pCharBody)) DestroyCharacterBody(pCharBody);
  }
  std::vector<iPhysicsBody*> vBodies;
  vBodies.swap(mvPendingBodies);
  // No Contains check is needed, since DestroyBody searches the list itself and ignores a body
  // that is not there.
  for (iPhysicsBody* pBody : vBodies) DestroyBody(pBody);
}

//---------------------------------------------------------------------------------------
// Destroying and finding

void iPhysicsWorld::DestroyShape(iCollideShape* apShape) {
  if (apShape == nullptr) return;
  // Shapes are shared by count: with two users, the first call lowers the count to 1 and keeps the
  // shape, the second deletes it.
  apShape->DecUserCount();
  if (apShape->GetUserCount() <= 0) {
    RemoveFirst(mlstShapes, apShape);
    delete apShape;
  }
}

void iPhysicsWorld::DestroyBody(iPhysicsBody* apBody) {
  if (apBody == nullptr) return;
  if (IsStepping()) {
    if (apBody->IsDestroyPending() || !Contains(mlstBodies, apBody)) return;
    apBody->SetDestroyPending();
    // The body stays in the list for the rest of the step. Making it inactive keeps
    // CheckShapeWorldCollision from reporting it meanwhile.
    apBody->SetActive(false);
    mvPendingBodies.push_back(apBody);
    return;
  }
  for (tPhysicsBodyListIt it = mlstBodies.begin(); it != mlstBodies.end(); ++it) {
    if (*it != apBody) continue;
    // The portal container must forget the body before it is freed, or a later volume query would
    // return a dangling pointer.
    if (mpWorld3D) mpWorld3D->GetPortalContainer()->RemoveEntity(apBody);
    mlstBodies.erase(it);
    apBody->Destroy();
    delete apBody;
    return;
  }
}

void iPhysicsWorld::DestroyJoint(iPhysicsJoint* apJoint) {
  if (apJoint == nullptr) return;
  if (IsStepping()) {
    if (apJoint->IsDestroyPending() || !Contains(mlstJoints, apJoint)) return;
    apJoint->SetDestroyPending();
    mvPendingJoints.push_back(apJoint);
    return;
  }
  RemoveFirst(mlstJoints, apJoint);
  delete apJoint;
}

void iPhysicsWorld::DestroyCharacterBody(iCharacterBody* apCharBody) {
  if (apCharBody == nullptr) return;
  if (IsStepping()) {
    // No pending flag is used for character bodies, so the queue itself is searched. A second
    // entry is avoided this way when the same character is destroyed twice in a step.
    if (Contains(mlstCharBodies, apCharBody) &&
        std::find(mvPendingCharBodies.begin(), mvPendingCharBodies.end(), apCharBody) == mvPendingCharBodies.end()) {
      mvPendingCharBodies.push_back(apCharBody);
    }
    return;
  }
  RemoveFirst(mlstCharBodies, apCharBody);
  delete apCharBody;
}

void iPhysicsWorld::DestroyController(iPhysicsController* apController) {
  if (apController == nullptr) return;
  RemoveFirst(mlstControllers, apController);
  delete apController;
}

iPhysicsBody* iPhysicsWorld::GetBody(const tString& asName) { return FindByName(mlstBodies, asName); }

iPhysicsJoint* iPhysicsWorld::GetJoint(const tString& asName) { return FindByName(mlstJoints, asName); }

iCharacterBody* iPhysicsWorld::GetCharacterBody(const tString& asName) { return FindByName(mlstCharBodies, asName); }

iPhysicsMaterial* iPhysicsWorld::GetMaterialFromName(const tString& asName) {
  tPhysicsMaterialMapIt it = m_mapMaterials.find(asName);
  if (it == m_mapMaterials.end()) return nullptr;

  iPhysicsMaterial* pMaterial = it->second;
  // The first lookup loads what the surface may play, so it is ready before the first contact.
  if (!pMaterial->IsPreloaded() && pMaterial->GetSurfaceData()) {
    // A material without surface data is not marked, so a lookup made after ToMaterial has
    // attached the data still preloads it.
    pMaterial->SetPreloaded(true);
    pMaterial->GetSurfaceData()->PreloadData();
  }
  return pMaterial;
}

void iPhysicsWorld::GetBodiesInBV(cBoundingVolume* apBV, std::list<iPhysicsBody*>* apBodyList) {
  for (iPhysicsBody* pBody : mlstBodies) {
    // Bodies without mass are left out. The test compares bounding volumes, not exact shapes, and
    // matches are appended to whatever the caller's list already holds.
    if (pBody->GetMass() > 0 && cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *apBV)) {
      apBodyList->push_back(pBody);
    }
  }
}

void iPhysicsWorld::EnableBodiesInBV(cBoundingVolume* apBV, bool abEnabled) {
  for (iPhysicsBody* pBody : mlstBodies) {
    if (pBody->GetMass() > 0 && cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *apBV)) {
      pBody->SetEnabled(abEnabled);
    }
  }
}

//---------------------------------------------------------------------------------------
// Shape against world

bool iPhysicsWorld::CheckShapeWorldCollision(cVector3f* apNewPos, iCollideShape* apShape,
                                             const cMatrixf& a_mtxTransform, iPhysicsBody* apSkipBody,
                                             bool abSkipStatic, bool abIsCharacter,
                                             iPhysicsWorldCollisionCallback* apCallback, bool abCollideCharacter,
                                             bool abDebug) {
  (void)abDebug;
  // Works on a copy, so placing the volume in the world leaves the shape's own volume unchanged.
  cBoundingVolume placedBV = apShape->GetBoundingVolume();
  placedBV.SetTransform(cMath::MatrixMul(a_mtxTransform, placedBV.GetTransform()));

  // The candidates: what the portal container files near the volume, or, in a physics world
  // that no 3D world owns, every body.
  std::vector<iPhysicsBody*> vCandidates;
  if (mpWorld3D) {
    for (iEntity3D* pEntity : mpWorld3D->GetPortalContainer()->GetEntitiesInBV(&placedBV)) {
      // The container also files other kinds of entity, which the cast filters out.
      if (iPhysicsBody* pBody = dynamic_cast<iPhysicsBody*>(pEntity)) vCandidates.push_back(pBody);
    }
  } else {
    vCandidates.assign(mlstBodies.begin(), mlstBodies.end());
  }

  bool bCollide = false;
  cVector3f vPush(0, 0, 0);
  for (iPhysicsBody* pBody : vCandidates) {
    // The cheap flag tests come first and the exact shape test last. abIsCharacter decides which
    // of the body's two collide flags counts.
    if (pBody->IsCharacter() && !abCollideCharacter) continue;
    if (!pBody->IsActive()) continue;
    if (pBody == apSkipBody) continue;
    if (abSkipStatic && pBody->GetMass() == 0) continue;
    if (abIsCharacter && !pBody->GetCollideCharacter()) continue;
    if (!abIsCharacter && !pBody->GetCollide()) continue;
    if (!cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), placedBV)) continue;

    mWorldCollideData.mlNumOfPoints = 0;
    if (!CheckShapeCollision(apShape, a_mtxTransform, pBody->GetShape(), pBody->GetLocalMatrix(), mWorldCollideData,
                             kWorldCollisionPoints)) {
      continue;
    }
    // The callback gets the shared buffer before the pushes are read from it, so altering the
    // points or starting another query from there changes the result below.
    if (apCallback) apCallback->OnCollision(pBody, &mWorldCollideData);
    bCollide = true;

    // Pushes are not summed: each axis keeps the largest one, so two contacts against the same
    // wall do not push twice as far.
    for (int i = 0; i < mWorldCollideData.mlNumOfPoints; ++i) {
      const cCollidePoint& point = mWorldCollideData.mvContactPoints[i];
      // Pushes of (0.3, 0, 0), (0.5, 0, 0) and (0, -0.2, 0) combine to (0.5, -0.2, 0). For equal
      // magnitudes the earlier one stays.
      KeepLargestPush(vPush, point.mvNormal * point.mfDepth);
    }
  }

  // Without a collision this is the unchanged input position. The pushed position is not tested
  // again, so it may overlap something else.
  if (apNewPos) *apNewPos = a_mtxTransform.GetTranslation() + vPush;
  return bCollide;
}

//---------------------------------------------------------------------------------------
// Debug, saving, teardown

void iPhysicsWorld::RenderContactPoints(iLowLevelGraphics* apLowLevel, const cColor& aPointColor,
                                        const cColor& aNormalColor) {
  for (const cCollidePoint& point : mvContactPoints) {
    apLowLevel->DrawSphere(point.mvPoint, 0.2f, aPointColor);
    apLowLevel->DrawLine(point.mvPoint, point.mvPoint + point.mvNormal * (point.mfDepth * 0.2f), aNormalColor);
  }
}

void iPhysicsWorld::AddSaveData(cSaveDataHandler* apHandler) {
  auto addRecord = [apHandler](iSaveObject* apObject) {
    // Objects not meant for saving are skipped, as are those whose CreateSaveData returns null. A
    // record is filled before it is handed over.
    if (!apObject->IsSaved()) return;
    iSaveData* pData = apObject->CreateSaveData();
    if (pData == nullptr) return;
    apObject->SaveToSaveData(pData);
    apHandler->Add(pData);
  };
  for (iPhysicsBody* pBody : mlstBodies) addRecord(pBody);
  for (iCharacterBody* pCharBody : mlstCharBodies) addRecord(pCharBody);
  for (iPhysicsJoint* pJoint : mlstJoints) addRecord(pJoint);
}

// Deletes directly without looking at the step depth, so it must not be called from within
// Update's loops.
void iPhysicsWorld::DestroyAll() {
  while (!mlstCharBodies.empty()) {
    iCharacterBody* pCharBody = mlstCharBodies.front();
    mlstCharBodies.pop_front();
    delete pCharBody;
  }

  while (!mlstBodies.empty()) {
    iPhysicsBody* pBody = mlstBodies.front();
    mlstBodies.pop_front();
    pBody->Destroy();
    delete pBody;
  }

  // Latest first: a compound is always made after its parts, so it goes before them and gives
  // back the users it holds; parts it was the last holder of leave the list then.
  while (!mlstShapes.empty()) {
    iCollideShape* pShape = mlstShapes.back();
    mlstShapes.pop_back();
    // The shape is already off the list here. Deleting it may take further shapes off as well,
    // which is why the loop tests for empty again on each pass.
    delete pShape;
  }

  while (!mlstJoints.empty()) {
    iPhysicsJoint* pJoint = mlstJoints.front();
    mlstJoints.pop_front();
    delete pJoint;
  }

  while (!mlstControllers.empty()) {
    iPhysicsController* pController = mlstControllers.front();
    mlstControllers.pop_front();
    delete pController;
  }

  STLMapDeleteAll(m_mapMaterials);
}

}  // namespace kes
