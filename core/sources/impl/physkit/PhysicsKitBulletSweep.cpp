// The Bullet kit's continuous sweep of compound bodies: Bullet stops a fast convex body at the
// first surface a sphere inside it meets on its way through the step, but moves a compound
// body by its whole step. Here each convex piece of a compound gets the same treatment: the
// earliest hit of any piece adds the predictive contact and clamps the body's step.
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "BulletKit.h"

namespace kes {
namespace physkit {
namespace bulletkit {

namespace {

/// The smallest half extent a swept piece is given (m): a flat piece still gets a sphere.
const btScalar kMinHalfExtent = 0.001f;

/// The closest surface a piece's sphere meets, skipping its own body, bodies it does not
/// collide with or answer, and surfaces it leaves or grazes by less than the allowed
/// penetration (as Bullet's sweep of convex bodies does).
class cPieceSweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  cPieceSweep(const btCollisionObject* apMe, btDispatcher* apDispatcher, const btVector3& avFrom,
              const btVector3& avTo, btScalar afAllowed)
      : ClosestConvexResultCallback(avFrom, avTo), mpMe(apMe), mpDispatcher(apDispatcher), mfAllowed(afAllowed) {
    m_collisionFilterGroup = apMe->getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = apMe->getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* apProxy) const override {
    const btCollisionObject* pOther = static_cast<const btCollisionObject*>(apProxy->m_clientObject);
    if (pOther == mpMe || !ClosestConvexResultCallback::needsCollision(apProxy)) return false;
    return mpDispatcher->needsCollision(mpMe, pOther) && mpDispatcher->needsResponse(mpMe, pOther);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& aResult, bool abNormalInWorld) override {
    const btCollisionObject* pOther = aResult.m_hitCollisionObject;
    if (pOther == mpMe || !pOther->hasContactResponse()) return 1;
    btVector3 vNormal = abNormalInWorld ? aResult.m_hitNormalLocal
                                        : pOther->getWorldTransform().getBasis() * aResult.m_hitNormalLocal;
    if (vNormal.dot(m_convexToWorld - m_convexFromWorld) >= -mfAllowed) return 1;
    return ClosestConvexResultCallback::addSingleResult(aResult, abNormalInWorld);
  }

 private:
  const btCollisionObject* mpMe;
  btDispatcher* mpDispatcher;
  btScalar mfAllowed;
};

/// A surface one point of a body meets in a step.
struct cPointHit {
  btScalar mfFraction = 1;
  const btCollisionObject* mpOther = nullptr;
  btVector3 mvNormal;
  /// The swept point in the body's frame (its centre of mass frame), and its move.
  btVector3 mvPoint, mvMove;
};

/// Calls aVisit(piece, piece frame in the body's frame) for every convex piece of a shape.
template <class F>
void VisitPieces(const btCollisionShape* apShape, const btTransform& aFrame, F& aVisit) {
  if (apShape->isCompound()) {
    const btCompoundShape* pCompound = static_cast<const btCompoundShape*>(apShape);
    for (int i = 0; i < pCompound->getNumChildShapes(); ++i)
      VisitPieces(pCompound->getChildShape(i), aFrame * pCompound->getChildTransform(i), aVisit);
  } else if (apShape->isConvex()) {
    aVisit(apShape, aFrame);
  }
}

/// Sweeps a sphere of afRadius about one point of a body through the step; true on a hit.
bool SweepPoint(btCollisionWorld& aWorld, btRigidBody* apBody, const btTransform& aPredicted, const btVector3& avPoint,
                btScalar afRadius, cPointHit& aHit) {
  const btVector3 vFrom = apBody->getWorldTransform() * avPoint;
  const btVector3 vTo = aPredicted * avPoint;
  // A point that moves less than half its piece's half thickness cannot take it through a surface.
  if ((vTo - vFrom).length2() <= 0.39f * afRadius * afRadius) return false;
  btSphereShape sphere(afRadius);
  cPieceSweep result(apBody, aWorld.getDispatcher(), vFrom, vTo, aWorld.getDispatchInfo().m_allowedCcdPenetration);
  aWorld.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), vFrom),
                         btTransform(btQuaternion::getIdentity(), vTo), result);
  if (!result.hasHit() || result.m_closestHitFraction >= 1) return false;
  aHit.mfFraction = result.m_closestHitFraction;
  aHit.mpOther = result.m_hitCollisionObject;
  aHit.mvNormal = result.m_hitNormalWorld;
  aHit.mvPoint = avPoint;
  aHit.mvMove = vTo - vFrom;
  return true;
}

/// Sweeps a compound body to its predicted placement and calls aOnHit(cPointHit) for every
/// swept point that meets a surface. Each piece is swept as spheres of 0.8 of its smallest half
/// extent, as the kit sweeps a convex body: about its centre, and for a flat or long piece
/// about the ends of its long axes too, so that a tilted piece whose end leads cannot pass a
/// floor ahead of its centre.
template <class F>
void SweepPieces(btCollisionWorld& aWorld, btRigidBody* apBody, const btTransform& aPredicted, F aOnHit) {
  if (apBody->getCcdSquareMotionThreshold() <= 0 || apBody->getCollisionShape()->isConvex()) return;
  cPointHit hit;
  auto sweep = [&](const btCollisionShape* apPiece, const btTransform& aFrame) {
    btVector3 vMin, vMax;
    apPiece->getAabb(btTransform::getIdentity(), vMin, vMax);
    const btVector3 vHalf = (vMax - vMin) * 0.5f;
    const int lThin = vHalf.minAxis();
    const btScalar fHalf = std::max(vHalf[lThin], kMinHalfExtent);
    const btScalar fRadius = 0.8f * fHalf;
    const btVector3 vCentre = (vMin + vMax) * 0.5f;
    if (SweepPoint(aWorld, apBody, aPredicted, aFrame * vCentre, fRadius, hit)) aOnHit(hit);
    // The ends: along each long axis, as far out as the sphere stays inside the piece.
    const int lAxis1 = (lThin + 1) % 3, lAxis2 = (lThin + 2) % 3;
    btScalar fReach1 = vHalf[lAxis1] - fHalf, fReach2 = vHalf[lAxis2] - fHalf;
    if (fReach1 < fHalf) fReach1 = 0;
    if (fReach2 < fHalf) fReach2 = 0;
    if (fReach1 == 0 && fReach2 == 0) return;
    for (int lCorner = 0; lCorner < 4; ++lCorner) {
      if ((fReach1 == 0 && (lCorner & 1)) || (fReach2 == 0 && (lCorner & 2))) continue;
      btVector3 vEnd = vCentre;
      vEnd[lAxis1] += (lCorner & 1) ? fReach1 : -fReach1;
      vEnd[lAxis2] += (lCorner & 2) ? fReach2 : -fReach2;
      if (SweepPoint(aWorld, apBody, aPredicted, aFrame * vEnd, fRadius, hit)) aOnHit(hit);
    }
  };
  VisitPieces(apBody->getCollisionShape(), btTransform::getIdentity(), sweep);
}

bool Moves(const btRigidBody* apBody) { return apBody->isActive() && !apBody->isStaticOrKinematicObject(); }

}  // namespace

void cDynamicsWorld::createPredictiveContacts(btScalar afStep) {
  btDiscreteDynamicsWorld::createPredictiveContacts(afStep);
  if (!getDispatchInfo().m_useContinuous) return;
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* pBody = m_nonStaticRigidBodies[i];
    if (!Moves(pBody)) continue;
    pBody->predictIntegratedTransform(afStep, predicted);
    // A contact ahead of every point that meets a surface, at the distance it has left to it,
    // which the solver keeps the body from closing beyond. One contact at the first point alone
    // would turn a piece landing flat about that point.
    SweepPieces(*this, pBody, predicted, [&](const cPointHit& aHit) {
      const btVector3 vFrom = pBody->getWorldTransform() * aHit.mvPoint;
      const btVector3 vReach = aHit.mvMove * aHit.mfFraction;
      const btVector3 vOnOther = vFrom + vReach;
      btPersistentManifold* pManifold = m_dispatcher1->getNewManifold(pBody, aHit.mpOther);
      m_predictiveManifolds.push_back(pManifold);
      btManifoldPoint point(aHit.mvPoint, aHit.mpOther->getWorldTransform().inverse() * vOnOther, aHit.mvNormal,
                            vReach.dot(-aHit.mvNormal));
      btManifoldPoint& added = pManifold->getContactPoint(pManifold->addManifoldPoint(point, true));
      added.m_combinedRestitution = 0;
      added.m_combinedFriction = gCalculateCombinedFrictionCallback(pBody, aHit.mpOther);
      added.m_positionWorldOnA = vFrom;
      added.m_positionWorldOnB = vOnOther;
    });
  }
}

void cDynamicsWorld::integrateTransforms(btScalar afStep) {
  mvPlainBodies.resize(0);
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* pBody = m_nonStaticRigidBodies[i];
    if (getDispatchInfo().m_useContinuous && Moves(pBody)) {
      pBody->predictIntegratedTransform(afStep, predicted);
      btScalar fFirst = 1;
      SweepPieces(*this, pBody, predicted, [&](const cPointHit& aHit) { fFirst = std::min(fFirst, aHit.mfFraction); });
      if (fFirst < 1) {
        // Moved only as far as the first point's surface, as Bullet clamps a convex body.
        pBody->predictIntegratedTransform(afStep * fFirst, predicted);
        pBody->setHitFraction(0);
        pBody->proceedToTransform(predicted);
        continue;
      }
    }
    mvPlainBodies.push_back(pBody);
  }
  if (mvPlainBodies.size() > 0) integrateTransformsInternal(&mvPlainBodies[0], mvPlainBodies.size(), afStep);
}

}  // namespace bulletkit
}  // namespace physkit
}  // namespace kes
