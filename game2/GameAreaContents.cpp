/*
 * Finds which bodies lie in an area in two stages. The portal container first gives a rough list
 * from the area's bounding volume, then BodyTouchesArea tests one body's real shape. Callers
 * filter the list in between, which spares them shape tests.
 */
#include "GameAreaContents.h"

#include "GameEntity.h"
#include "math/Math.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/PortalContainer.h"
#include "scene/World3D.h"

kes::iPhysicsBody* GetAreaBody(iGameEntity* apArea) {
  if (apArea == nullptr || apArea->GetBodies().empty()) return nullptr;
  return apArea->GetBodies()[0];
}

std::vector<kes::iPhysicsBody*> GetCollidingBodiesNearArea(kes::cWorld3D* apWorld, kes::iPhysicsBody* apAreaBody) {
  std::vector<kes::iPhysicsBody*> vBodies;
  kes::cPortalContainer* pContainer = apWorld ? apWorld->GetPortalContainer() : nullptr;
  if (pContainer == nullptr || apAreaBody == nullptr) return vBodies;
  for (kes::iEntity3D* pEntity : pContainer->GetEntitiesInBV(apAreaBody->GetBoundingVolume())) {
    auto* pBody = dynamic_cast<kes::iPhysicsBody*>(pEntity);
    // The area's own body lies in its own volume and has to be left out.
    if (pBody == nullptr || pBody == apAreaBody || !pBody->GetCollide() || !pBody->IsActive()) continue;
    vBodies.push_back(pBody);
  }
  return vBodies;
}

bool BodyTouchesArea(kes::iPhysicsWorld* apPhysicsWorld, kes::iPhysicsBody* apBody, kes::iPhysicsBody* apAreaBody,
                     kes::cCollideData& aCollideData) {
  if (apPhysicsWorld == nullptr) return false;
  // The cheap volume test comes first; when it fails, aCollideData is not touched. Both bodies
  // must be non-null.
  if (!kes::cMath::CheckCollisionBV(*apBody->GetBoundingVolume(), *apAreaBody->GetBoundingVolume())) return false;
  return apPhysicsWorld->CheckShapeCollision(apBody->GetShape(), apBody->GetLocalMatrix(), apAreaBody->GetShape(),
                                             apAreaBody->GetLocalMatrix(), aCollideData, 1);
}

kes::cVector3f GetBodyMassCentre(kes::iPhysicsBody* apBody) {
  // The mass centre is relative to the body: an unrotated body at (10, 0, 0) with centre (0, 1, 0)
  // gives (10, 1, 0).
  return kes::cMath::MatrixMul(apBody->GetLocalMatrix(), apBody->GetMassCentre());
}
