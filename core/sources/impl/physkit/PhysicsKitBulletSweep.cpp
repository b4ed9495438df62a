// The Bullet kit's continuous sweep: a fast body is stopped at the first surface a sphere inside
// it meets on its way through the step. Bullet does this for convex bodies but moves a compound
// body by its whole step; here each convex piece of a compound gets the same treatment, and the
// earliest hit of any piece adds the predictive contact and clamps the body's step. Small
// spheres are swept against triangle trees here: Bullet's sweep of such a sphere against a
// triangle metres wide misses it at many places (its closest points lose the few millimetres
// the sphere has to spare), and a thin item passed the floor it fell on.
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BulletKit.h"

namespace kes {
namespace physkit {
namespace bulletkit {

namespace {

/// The smallest half extent a swept piece is given (m): a flat piece still gets a sphere.
const btScalar kMinHalfExtent = 0.001f;
/// Spheres smaller than this (m), those of items up to 5 cm thick, are swept against triangle
/// trees here; Bullet's error of about a millimetre does larger ones no harm, and their paths
/// stay as Bullet makes them.
const btScalar kExactTreeSweepRadius = 0.021f;

//-- A sphere swept against a triangle ------------------------------------------------------
// In doubles: with corners metres from the sphere, the products below lose in floats the
// millimetres a thin item's sphere has to spare.

struct cVec3d {
  double x = 0, y = 0, z = 0;
};
cVec3d Vec3d(const btVector3& v) { return cVec3d{v.x(), v.y(), v.z()}; }
btVector3 ToBtVector(const cVec3d& v) {
  return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}
cVec3d operator+(const cVec3d& a, const cVec3d& b) { return cVec3d{a.x + b.x, a.y + b.y, a.z + b.z}; }
cVec3d operator-(const cVec3d& a, const cVec3d& b) { return cVec3d{a.x - b.x, a.y - b.y, a.z - b.z}; }
cVec3d operator*(const cVec3d& a, double f) { return cVec3d{a.x * f, a.y * f, a.z * f}; }
double Dot(const cVec3d& a, const cVec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cVec3d Cross(const cVec3d& a, const cVec3d& b) {
  return cVec3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// The point of triangle abc closest to the origin.
cVec3d ClosestOnTriangle(const cVec3d& a, const cVec3d& b, const cVec3d& c) {
  const cVec3d ab = b - a, ac = c - a, ap = a * -1.0;
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const cVec3d bp = b * -1.0;
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const cVec3d cp = c * -1.0;
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  if (va + vb + vc <= 0) return a;  // no area: the edges above have it
  const double denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

/// Where a sphere of afRadius moving from the origin by avMove first touches the triangle
/// apCorners (given relative to the sphere's start): the share of the move, and the normal out of
/// the triangle towards the sphere's centre there. A sphere that already overlaps the triangle
/// touches it at share 0.
bool SweepSphereTriangle(const cVec3d& avMove, double afRadius, const cVec3d* apCorners, double& afShare,
                         cVec3d& avNormal) {
  const cVec3d &a = apCorners[0], &b = apCorners[1], &c = apCorners[2];
  const double fRadius2 = afRadius * afRadius;
  cVec3d vFace = Cross(b - a, c - a);
  const double fFaceLength = std::sqrt(Dot(vFace, vFace));
  const cVec3d vClosest = ClosestOnTriangle(a, b, c);
  const double fDist2 = Dot(vClosest, vClosest);
  if (fDist2 < fRadius2) {
    afShare = 0;
    if (fDist2 > 1e-18) {
      avNormal = vClosest * (-1 / std::sqrt(fDist2));
    } else if (fFaceLength > 0) {
      avNormal = vFace * ((Dot(vFace, avMove) > 0 ? -1 : 1) / fFaceLength);
    } else {
      return false;
    }
    return true;
  }
  const double fMove2 = Dot(avMove, avMove);
  if (fMove2 <= 0) return false;

  // The face: the sphere meets its plane inside the triangle first, if at all.
  if (fFaceLength > 0) {
    cVec3d vNormal = vFace * (1 / fFaceLength);
    double fAbove = -Dot(a, vNormal);
    if (fAbove < 0) {
      vNormal = vNormal * -1.0;
      fAbove = -fAbove;
    }
    const double fApproach = -Dot(avMove, vNormal);
    if (fApproach > 0 && fAbove >= afRadius) {
      const double t = (fAbove - afRadius) / fApproach;
      if (t > 1) return false;
      const cVec3d p = avMove * t - vNormal * afRadius;
      if (Dot(Cross(b - a, p - a), vFace) >= 0 && Dot(Cross(c - b, p - b), vFace) >= 0 &&
          Dot(Cross(a - c, p - c), vFace) >= 0) {
        afShare = t;
        avNormal = vNormal;
        return true;
      }
    }
  }

  // Otherwise an edge or a corner.
  double fBest = 2;
  cVec3d vBestCentre, vBestOn;
  for (int i = 0; i < 3; ++i) {
    const cVec3d& e0 = apCorners[i];
    const cVec3d vEdge = apCorners[(i + 1) % 3] - e0;
    const cVec3d m = e0 * -1.0;
    const double ee = Dot(vEdge, vEdge), ed = Dot(vEdge, avMove), em = Dot(vEdge, m);
    const double qa = ee * fMove2 - ed * ed, qb = ee * Dot(m, avMove) - ed * em;
    const double qc = ee * (Dot(m, m) - fRadius2) - em * em;
    const double fDisc = qb * qb - qa * qc;
    if (ee > 0 && qa > 0 && qb < 0 && fDisc >= 0) {
      const double t = (-qb - std::sqrt(fDisc)) / qa;
      const double s = (em + t * ed) / ee;
      if (t >= 0 && t < fBest && s >= 0 && s <= 1) {
        fBest = t;
        vBestCentre = avMove * t;
        vBestOn = e0 + vEdge * s;
      }
    }
    const double fToward = Dot(e0, avMove);
    const double fOut = Dot(e0, e0) - fRadius2;
    const double fCornerDisc = fToward * fToward - fMove2 * fOut;
    if (fToward > 0 && fCornerDisc >= 0) {
      const double t = (fToward - std::sqrt(fCornerDisc)) / fMove2;
      if (t >= 0 && t < fBest) {
        fBest = t;
        vBestCentre = avMove * t;
        vBestOn = e0;
      }
    }
  }
  if (fBest > 1) return false;
  afShare = fBest;
  avNormal = (vBestCentre - vBestOn) * (1 / afRadius);
  return true;
}

/// The first triangle of a tree a sphere meets, in the tree's frame, skipping triangles it
/// leaves or grazes by less than the allowed penetration.
class cTreeSweep : public btTriangleCallback {
 public:
  cTreeSweep(const btVector3& avFrom, const btVector3& avMove, btScalar afRadius, btScalar afAllowed)
      : mvFrom(Vec3d(avFrom)), mvMove(Vec3d(avMove)), mfRadius(afRadius), mfAllowed(afAllowed) {}

  void processTriangle(btVector3* apTriangle, int, int) override {
    cVec3d vCorners[3];
    for (int k = 0; k < 3; ++k) vCorners[k] = Vec3d(apTriangle[k]) - mvFrom;
    double fShare;
    cVec3d vNormal;
    if (!SweepSphereTriangle(mvMove, mfRadius, vCorners, fShare, vNormal) || fShare >= mfShare) return;
    if (Dot(vNormal, mvMove) >= -mfAllowed) return;
    mfShare = fShare;
    mvNormal = vNormal;
  }

  double mfShare = 1;
  cVec3d mvNormal;

 private:
  cVec3d mvFrom, mvMove;
  double mfRadius, mfAllowed;
};

/// The closest surface a sphere meets, skipping its own body, bodies it does not collide with
/// or answer (by Bullet's flags or its pair's begin callback), and surfaces it leaves or grazes by
/// less than the allowed penetration (as Bullet's sweep of convex bodies does). Triangle trees
/// are only gathered when abGatherTrees, for SweepPoint to sweep.
class cPieceSweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  cPieceSweep(const btCollisionObject* apMe, cDispatcher* apDispatcher, const btVector3& avFrom, const btVector3& avTo,
              btScalar afAllowed, bool abGatherTrees, std::vector<const btCollisionObject*>& avTrees)
      : ClosestConvexResultCallback(avFrom, avTo),
        mpMe(apMe),
        mpDispatcher(apDispatcher),
        mfAllowed(afAllowed),
        mbGatherTrees(abGatherTrees),
        mvTrees(avTrees) {
    m_collisionFilterGroup = apMe->getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = apMe->getBroadphaseHandle()->m_collisionFilterMask;
    mvTrees.clear();
  }

  bool needsCollision(btBroadphaseProxy* apProxy) const override {
    const btCollisionObject* pOther = static_cast<const btCollisionObject*>(apProxy->m_clientObject);
    if (pOther == mpMe || !ClosestConvexResultCallback::needsCollision(apProxy)) return false;
    if (!mpDispatcher->needsCollision(mpMe, pOther) || !mpDispatcher->needsResponse(mpMe, pOther)) return false;
    if (!mbGatherTrees || pOther->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
    if (PairTouches(pOther)) mvTrees.push_back(pOther);
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& aResult, bool abNormalInWorld) override {
    const btCollisionObject* pOther = aResult.m_hitCollisionObject;
    if (pOther == mpMe || !pOther->hasContactResponse() || !PairTouches(pOther)) return 1;
    btVector3 vNormal =
        abNormalInWorld ? aResult.m_hitNormalLocal : pOther->getWorldTransform().getBasis() * aResult.m_hitNormalLocal;
    if (vNormal.dot(m_convexToWorld - m_convexFromWorld) >= -mfAllowed) return 1;
    return ClosestConvexResultCallback::addSingleResult(aResult, abNormalInWorld);
  }

 private:
  /// Whether the pair's begin callback lets the two bodies touch. A pair it turns away (the body
  /// of an area, which nothing collides with, or of a thing switched off) makes no contacts, so
  /// its surface is none for the sweep either: a fast body stopped at the face of an area's box
  /// and fell as if it had hit a wall. Bullet hands over a body's hits one after another: the
  /// answer for the last body asked is kept.
  bool PairTouches(const btCollisionObject* apOther) const {
    if (apOther != mpAsked) {
      mpAsked = apOther;
      cBody* pMe = static_cast<cBody*>(mpMe->getUserPointer());
      cBody* pOther = static_cast<cBody*>(apOther->getUserPointer());
      cWorld* pWorld = mpDispatcher->mpWorld;
      mbTouches = true;
      if (pMe && pOther && pWorld) {
        const cPairSettings& pair = pWorld->Pair(pMe->mlGroup, pOther->mlGroup);
        mbTouches = pair.mpBegin == nullptr || pair.mpBegin(pWorld, pair.mpPairData, pMe, pOther) != 0;
      }
    }
    return mbTouches;
  }

  const btCollisionObject* mpMe;
  cDispatcher* mpDispatcher;
  mutable const btCollisionObject* mpAsked = nullptr;
  mutable bool mbTouches = true;
  btScalar mfAllowed;
  bool mbGatherTrees;
  std::vector<const btCollisionObject*>& mvTrees;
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
bool SweepPoint(cDynamicsWorld& aWorld, btRigidBody* apBody, const btTransform& aPredicted, const btVector3& avPoint,
                btScalar afRadius, cPointHit& aHit) {
  const btVector3 vFrom = apBody->getWorldTransform() * avPoint;
  const btVector3 vTo = aPredicted * avPoint;
  const btVector3 vMove = vTo - vFrom;
  const btScalar fAllowed = aWorld.getDispatchInfo().m_allowedCcdPenetration;
  std::vector<const btCollisionObject*>& vTrees = aWorld.ScratchTrees();
  btSphereShape sphere(afRadius);
  cPieceSweep result(apBody, static_cast<cDispatcher*>(aWorld.getDispatcher()), vFrom, vTo, fAllowed,
                     afRadius < kExactTreeSweepRadius, vTrees);
  aWorld.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), vFrom),
                         btTransform(btQuaternion::getIdentity(), vTo), result);
  aHit.mfFraction = 1;
  if (result.hasHit() && result.m_closestHitFraction < 1) {
    aHit.mfFraction = result.m_closestHitFraction;
    aHit.mpOther = result.m_hitCollisionObject;
    aHit.mvNormal = result.m_hitNormalWorld;
  }
  for (const btCollisionObject* pTree : vTrees) {
    const btTransform& frame = pTree->getWorldTransform();
    const btVector3 vLocalMove = frame.getBasis().transpose() * vMove;
    cTreeSweep sweep(frame.invXform(vFrom), vLocalMove, afRadius, fAllowed);
    sweep.mfShare = aHit.mfFraction;
    const btVector3 vReach(afRadius, afRadius, afRadius);
    static_cast<btBvhTriangleMeshShape*>(const_cast<btCollisionShape*>(pTree->getCollisionShape()))
        ->performConvexcast(&sweep, frame.invXform(vFrom), frame.invXform(vTo), -vReach, vReach);
    if (sweep.mfShare >= aHit.mfFraction) continue;
    aHit.mfFraction = static_cast<btScalar>(sweep.mfShare);
    aHit.mpOther = pTree;
    aHit.mvNormal = frame.getBasis() * ToBtVector(sweep.mvNormal);
  }
  if (aHit.mfFraction >= 1) return false;
  aHit.mvPoint = avPoint;
  aHit.mvMove = vMove;
  return true;
}

/// Sweeps a body to its predicted placement and calls aOnHit(cPointHit) for every swept point
/// that meets a surface; false when the body is not swept at all. Each convex piece (a convex
/// body is one piece) is swept as spheres of 0.8 of its smallest half extent: about its centre,
/// as Bullet sweeps a convex body, and for a flat or long piece about the ends of its long axes
/// too, so that a tilted piece whose end leads cannot pass a floor ahead of its centre.
template <class F>
bool SweepPieces(cDynamicsWorld& aWorld, btRigidBody* apBody, const btTransform& aPredicted, F aOnHit) {
  if (apBody->getCcdSquareMotionThreshold() <= 0) return false;
  cPointHit hit;
  auto sweep = [&](const btCollisionShape* apPiece, const btTransform& aFrame) {
    btVector3 vMin, vMax;
    apPiece->getAabb(btTransform::getIdentity(), vMin, vMax);
    const btVector3 vHalf = (vMax - vMin) * 0.5f;
    const int lThin = vHalf.minAxis();
    const btScalar fHalf = std::max(vHalf[lThin], kMinHalfExtent);
    const btScalar fRadius = 0.8f * fHalf;
    // A point that moves less than half its piece's half thickness cannot take it through a surface.
    auto sweepAt = [&](const btVector3& avPoint) {
      if ((aPredicted * avPoint - apBody->getWorldTransform() * avPoint).length2() <= 0.39f * fRadius * fRadius) return;
      if (SweepPoint(aWorld, apBody, aPredicted, avPoint, fRadius, hit)) aOnHit(hit);
    };
    const btVector3 vCentre = (vMin + vMax) * 0.5f;
    sweepAt(aFrame * vCentre);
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
      sweepAt(aFrame * vEnd);
    }
  };
  VisitPieces(apBody->getCollisionShape(), btTransform::getIdentity(), sweep);
  return true;
}

bool Moves(const btRigidBody* apBody) { return apBody->isActive() && !apBody->isStaticOrKinematicObject(); }

}  // namespace

void cDynamicsWorld::createPredictiveContacts(btScalar afStep) {
  releasePredictiveContacts();
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* pBody = m_nonStaticRigidBodies[i];
    pBody->setHitFraction(1);
    if (!getDispatchInfo().m_useContinuous || !Moves(pBody)) continue;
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
      const bool bSwept = SweepPieces(*this, pBody, predicted,
                                      [&](const cPointHit& aHit) { fFirst = std::min(fFirst, aHit.mfFraction); });
      if (fFirst < 1) {
        // Moved only as far as the first point's surface, as Bullet clamps a convex body.
        pBody->predictIntegratedTransform(afStep * fFirst, predicted);
        pBody->setHitFraction(0);
        pBody->proceedToTransform(predicted);
        continue;
      }
      if (bSwept) {
        // Not handed to Bullet, which would sweep it again with its own test.
        pBody->setHitFraction(1);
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
