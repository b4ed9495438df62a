// The Bullet kit's worlds: the update with its callbacks, contacts and material pairs, auto
// freezing, ray casts and shape tests.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "BulletKit.h"
#include "impl/physkit/PhysicsKitBullet.h"

namespace kes {
namespace physkit {

using namespace bulletkit;

namespace {

/// Manifold points up to this far apart (m) count as contacts: Bullet keeps points a little
/// beyond touching, and a resting body's points hover around 0.
const float kContactSlop = 0.005f;
/// Relative sliding speed (m/s) below which a contact uses the static friction.
const float kStaticFrictionSpeed = 0.1f;
/// Hits of one triangle tree closer than this share of the ray are one surface (a ray through
/// an edge or a vertex meets several triangles of the same surface).
const float kSameSurfaceFraction = 1e-4f;
/// Share of a ray's length by which Bullet's ray reaches past each end: Bullet reports only
/// surfaces crossed strictly inside the segment, and a surface a ray starts or ends on (a floor
/// at the bottom of a world's bounds) is met all the same.
const float kRayEndMargin = 1e-4f;

/// A contact point as the process callback sees it. Most callbacks read little or nothing of
/// a point, so each value is worked out only when asked for.
struct cContact : public cKitContact {
  const btManifoldPoint* mpPoint = nullptr;
  /// Bullet's body 0 of the manifold is the pair's body 1.
  bool mbSwapped = false;
  /// Out of body 1 towards body 0, and the velocity of body 0 relative to body 1 at the point,
  /// measured before the solver.
  btVector3 mvNormal, mvPosition, mvRel;
  float mfStep = 1.0f / 60.0f;

  float NormalSpeed() const { return -mvRel.dot(mvNormal); }
  float TangentSpeed(int alIndex) const {
    btVector3 vTangent = mvRel - mvNormal * mvRel.dot(mvNormal);
    float fSlide = vTangent.length();
    if (fSlide > 1e-6f) return alIndex == 1 ? 0 : fSlide;
    btVector3 vT1, vT2;
    btPlaneSpace1(mvNormal, vT1, vT2);
    return vTangent.dot(alIndex == 1 ? vT2 : vT1);
  }
  cVector3f Force() const {
    const btManifoldPoint& point = *mpPoint;
    btVector3 vImpulse = point.m_normalWorldOnB * point.m_appliedImpulse +
                         point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                         point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
    return FromBt((mbSwapped ? -vImpulse : vImpulse) / mfStep);
  }
};

cWorld* World(cKitWorld* apWorld) { return static_cast<cWorld*>(apWorld); }
cBody* Body(cKitBody* apBody) { return static_cast<cBody*>(apBody); }
cBody* BodyOf(const btCollisionObject* apObject) { return static_cast<cBody*>(apObject->getUserPointer()); }

//---------------------------------------------------------------------------------------

void PreTick(btDynamicsWorld* apDynamics, btScalar afStep) {
  cWorld* pWorld = static_cast<cWorld*>(apDynamics->getWorldUserInfo());
  pWorld->mfStep = afStep;
  for (size_t i = 0; i < pWorld->mvBodies.size(); ++i) {
    cBody* pBody = pWorld->mvBodies[i];
    if (pBody->mpForceCallback && pBody->IsAwake()) pBody->mpForceCallback(pBody, pBody->mpUserData);
  }
  for (size_t i = 0; i < pWorld->mvJoints.size(); ++i) {
    cJoint* pJoint = pWorld->mvJoints[i];
    pJoint->mlApplied = 0;
    if (!pJoint->mpCallback || !pJoint->IsActive()) continue;
    if (!pJoint->mpChild->IsAwake() && !(pJoint->mpParent && pJoint->mpParent->IsAwake())) continue;
    for (cKitJointRow& row : pJoint->mvRows) {
      row = cKitJointRow();
      row.mfTimeStep = afStep;
    }
    pJoint->mlApplied = pJoint->mpCallback(pJoint, pJoint->mpUserData, pJoint->mvRows);
  }
}

void PostTick(btDynamicsWorld* apDynamics, btScalar) {
  cWorld* pWorld = static_cast<cWorld*>(apDynamics->getWorldUserInfo());
  for (cJoint* pJoint : pWorld->mvJoints) pJoint->SettleStops();
}

/// Gives a manifold point the pair's elasticity and friction: the static value while the two
/// bodies slide slower than kStaticFrictionSpeed there. Returns the velocity of body 0 relative
/// to body 1 at the point, measured before the solver.
btVector3 PrepareContact(btManifoldPoint& aPoint, const btVector3& avNormal, cBody* apBody0, cBody* apBody1,
                         const cPairSettings& aPair, const btVector3& avPos) {
  btVector3 vRel = apBody0->VelocityAt(avPos) - apBody1->VelocityAt(avPos);
  btVector3 vTangent = vRel - avNormal * vRel.dot(avNormal);
  aPoint.m_combinedRestitution = aPair.mfElasticity;
  aPoint.m_combinedFriction = vTangent.length2() < kStaticFrictionSpeed * kStaticFrictionSpeed
                                  ? aPair.mfStaticFriction
                                  : aPair.mfKineticFriction;
  return vRel;
}

/// Runs every overlapping pair through the pair's begin callback, lets Bullet make its contact
/// points, then hands each point to the process callback and ends the pair.
void NearCallback(btBroadphasePair& aPair, btCollisionDispatcher& aDispatcher, const btDispatcherInfo& aInfo) {
  cWorld* pWorld = static_cast<cDispatcher&>(aDispatcher).mpWorld;
  btCollisionObject* pObj0 = static_cast<btCollisionObject*>(aPair.m_pProxy0->m_clientObject);
  btCollisionObject* pObj1 = static_cast<btCollisionObject*>(aPair.m_pProxy1->m_clientObject);
  btManifoldArray& vManifolds = pWorld->mvScratchManifolds;
  vManifolds.resize(0);
  if (!aDispatcher.needsCollision(pObj0, pObj1)) {
    // A pair that stopped colliding (joint, flags) must not keep solving its old points; a
    // pair that merely sleeps keeps them.
    if (aPair.m_algorithm && (pObj0->isActive() || pObj1->isActive())) {
      aPair.m_algorithm->getAllContactManifolds(vManifolds);
      for (int i = 0; i < vManifolds.size(); ++i) vManifolds[i]->clearManifold();
    }
    return;
  }
  cBody* pBody0 = BodyOf(pObj0);
  cBody* pBody1 = BodyOf(pObj1);
  const cPairSettings& pair = pWorld->Pair(pBody0->mlGroup, pBody1->mlGroup);

  if (pair.mpBegin && pair.mpBegin(pWorld, pair.mpPairData, pBody0, pBody1) == 0) {
    // Points kept from earlier updates would still be solved: drop them.
    if (aPair.m_algorithm) {
      aPair.m_algorithm->getAllContactManifolds(vManifolds);
      for (int i = 0; i < vManifolds.size(); ++i) vManifolds[i]->clearManifold();
    }
    return;
  }
  // Bullet's own near callback from here on, less the collision test already passed above.
  btCollisionObjectWrapper wrap0(nullptr, pObj0->getCollisionShape(), pObj0, pObj0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrap1(nullptr, pObj1->getCollisionShape(), pObj1, pObj1->getWorldTransform(), -1, -1);
  if (!aPair.m_algorithm) {
    aPair.m_algorithm = aDispatcher.findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!aPair.m_algorithm) return;
  }
  btManifoldResult result(&wrap0, &wrap1);
  if (aInfo.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
    aPair.m_algorithm->processCollision(&wrap0, &wrap1, aInfo, &result);
  } else {
    btScalar fImpact = aPair.m_algorithm->calculateTimeOfImpact(pObj0, pObj1, aInfo, &result);
    if (aInfo.m_timeOfImpact > fImpact) aInfo.m_timeOfImpact = fImpact;
  }
  vManifolds.resize(0);
  aPair.m_algorithm->getAllContactManifolds(vManifolds);

  cContact contact;
  if (pWorld->mfStep > 0) contact.mfStep = pWorld->mfStep;
  int lKept = 0;
  for (int m = 0; m < vManifolds.size(); ++m) {
    btPersistentManifold* pManifold = vManifolds[m];
    bool bSwapped = pManifold->getBody0() != pObj0;
    for (int p = pManifold->getNumContacts() - 1; p >= 0; --p) {
      btManifoldPoint& point = pManifold->getContactPoint(p);
      const btVector3 vNormal = bSwapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
      const btVector3 vPos = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
      const btVector3 vRel = PrepareContact(point, vNormal, pBody0, pBody1, pair, vPos);
      if (point.getDistance() > kContactSlop) continue;
      if (pair.mpProcess) {
        contact.mpPoint = &point;
        contact.mbSwapped = bSwapped;
        contact.mvNormal = vNormal;
        contact.mvPosition = vPos;
        contact.mvRel = vRel;
        if (pair.mpProcess(pWorld, pair.mpPairData, &contact) == 0) {
          pManifold->removeContactPoint(p);
          continue;
        }
      }
      ++lKept;
    }
  }
  if (lKept > 0 && pair.mpEnd) pair.mpEnd(pWorld, pair.mpPairData);
}

/// Freezes every island whose awake bodies have all rested for their step counts.
void AutoFreeze(cWorld* apWorld) {
  // Island tags are small indices (negative for a body in no island, which stands alone).
  std::vector<signed char>& vReady = apWorld->mvIslandReady;
  vReady.assign(apWorld->mvBodies.size() + 1, -1);
  auto readyOf = [&vReady](int alTag) -> signed char* {
    if (alTag < 0) return nullptr;
    if (static_cast<size_t>(alTag) >= vReady.size()) vReady.resize(alTag + 1, -1);
    return &vReady[alTag];
  };
  for (cBody* pBody : apWorld->mvBodies) {
    if (!pBody->IsAwake()) continue;
    btRigidBody* pRigid = pBody->mpRigid.get();
    bool bResting = pRigid->getLinearVelocity().length2() < pBody->mfFreezeLinear &&
                    pRigid->getAngularVelocity().length2() < pBody->mfFreezeAngular;
    pBody->mlRestSteps = bResting ? pBody->mlRestSteps + 1 : 0;
    bool bReady = pBody->mbAutoFreeze && pBody->mlRestSteps >= pBody->mlFreezeSteps;
    signed char* pReady = readyOf(pRigid->getIslandTag());
    if (pReady) *pReady = (*pReady != 0 && bReady) ? 1 : 0;
  }
  for (cBody* pBody : apWorld->mvBodies) {
    if (!pBody->IsAwake()) continue;
    const int lTag = pBody->mpRigid->getIslandTag();
    const bool bAlone = pBody->mbAutoFreeze && pBody->mlRestSteps >= pBody->mlFreezeSteps;
    if (lTag < 0 ? !bAlone : vReady[lTag] != 1) continue;
    pBody->mpRigid->forceActivationState(ISLAND_SLEEPING);
    pBody->mpRigid->setLinearVelocity(btVector3(0, 0, 0));
    pBody->mpRigid->setAngularVelocity(btVector3(0, 0, 0));
  }
}

}  // namespace

//---------------------------------------------------------------------------------------

namespace bulletkit {

btTransform ToBt(const cKitMatrix& a_mtxMatrix) {
  const float* m = a_mtxMatrix.m;
  btMatrix3x3 basis(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
  btQuaternion rot;
  basis.getRotation(rot);
  if (rot.length2() < 1e-12f) {
    rot = btQuaternion::getIdentity();
  } else {
    rot.normalize();
  }
  return btTransform(rot, btVector3(m[12], m[13], m[14]));
}

cKitMatrix FromBt(const btTransform& aTransform) {
  cKitMatrix mtx;
  aTransform.getOpenGLMatrix(mtx.m);
  return mtx;
}

cWorld::cWorld() : mDispatcher(&mConfig, this), mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfig), mvPairs(1) {
  mWorld.setGravity(btVector3(0, 0, 0));
  mWorld.setForceUpdateAllAabbs(false);
  mWorld.setInternalTickCallback(PreTick, this, true);
  mWorld.setInternalTickCallback(PostTick, this, false);
  mDispatcher.setNearCallback(NearCallback);
  mWorld.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  // Bullet's sweep ignores a surface that a step would enter by less than this (4 cm by
  // default): more than a thin item's whole thickness, so such an item fell through floors.
  mWorld.getDispatchInfo().m_allowedCcdPenetration = 0.0005f;
  // Convex shapes whose faces are known (small boxes) meet triangles by clipping their faces;
  // the others are not affected.
  mWorld.getDispatchInfo().m_enableSatConvex = true;
}

cWorld::~cWorld() {
  for (cJoint* pJoint : mvJoints) delete pJoint;
  for (cBody* pBody : mvBodies) {
    mWorld.removeRigidBody(pBody->mpRigid.get());
    cCollision* pCollision = pBody->mpCollision;
    delete pBody;
    DropCollision(pCollision);
  }
}

const cPairSettings& cWorld::Pair(int alGroup0, int alGroup1) const {
  static const cPairSettings kDefault;
  if (alGroup0 < 0 || alGroup1 < 0 || alGroup0 >= mlGroups || alGroup1 >= mlGroups) return kDefault;
  return mvPairs[alGroup0 * mlGroups + alGroup1];
}

cPairSettings& cWorld::EditPair(int alGroup0, int alGroup1) { return mvPairs[alGroup0 * mlGroups + alGroup1]; }

}  // namespace bulletkit

//---------------------------------------------------------------------------------------

cPhysicsKitBullet::cPhysicsKitBullet() = default;
cPhysicsKitBullet::~cPhysicsKitBullet() = default;

cKitWorld* cPhysicsKitBullet::CreateWorld() { return new cWorld(); }

void cPhysicsKitBullet::DestroyWorld(cKitWorld* apWorld) { delete World(apWorld); }

void cPhysicsKitBullet::Update(cKitWorld* apWorld, float afTimeStep) {
  if (afTimeStep <= 0) return;
  cWorld* pWorld = World(apWorld);
  for (cBody* pBody : pWorld->mvBodies) pBody->mbWasAwake = pBody->IsAwake();
  pWorld->mWorld.stepSimulation(afTimeStep, 0, afTimeStep);
  AutoFreeze(pWorld);
  for (size_t i = 0; i < pWorld->mvBodies.size(); ++i) {
    cBody* pBody = pWorld->mvBodies[i];
    if (!pBody->mpTransformCallback || !pBody->IsDynamic() || !(pBody->mbWasAwake || pBody->IsAwake())) continue;
    pBody->mpTransformCallback(pBody, pBody->mpUserData, FromBt(pBody->GetFrame()));
  }
}

void cPhysicsKitBullet::SetSolverModel(cKitWorld* apWorld, int alModel) {
  // Exact takes twice the passes of adaptive; a number of 2 or more is the pass count itself.
  int lPasses = alModel <= 0 ? 20 : alModel == 1 ? 10 : alModel;
  World(apWorld)->mWorld.getSolverInfo().m_numIterations = lPasses;
}

void cPhysicsKitBullet::SetFrictionModel(cKitWorld* apWorld, int alModel) {
  btContactSolverInfo& info = World(apWorld)->mWorld.getSolverInfo();
  if (alModel <= 0) {
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  } else {
    info.m_solverMode &= ~SOLVER_USE_2_FRICTION_DIRECTIONS;
  }
}

void cPhysicsKitBullet::SetWorldSize(cKitWorld* apWorld, const cVector3f& avMin, const cVector3f& avMax) {
  World(apWorld)->mvWorldMin = avMin;
  World(apWorld)->mvWorldMax = avMax;
}

void cPhysicsKitBullet::FreezeBody(cKitWorld*, cKitBody* apBody) {
  cBody* pBody = Body(apBody);
  if (!pBody->IsDynamic()) return;
  pBody->mpRigid->forceActivationState(ISLAND_SLEEPING);
  pBody->mpRigid->setLinearVelocity(btVector3(0, 0, 0));
  pBody->mpRigid->setAngularVelocity(btVector3(0, 0, 0));
}

void cPhysicsKitBullet::UnfreezeBody(cKitWorld*, cKitBody* apBody) {
  cBody* pBody = Body(apBody);
  pBody->mlRestSteps = 0;
  if (!pBody->IsDynamic()) return;
  pBody->mpRigid->forceActivationState(ACTIVE_TAG);
  pBody->mpRigid->setDeactivationTime(0);
}

//-- Materials and contacts ---------------------------------------------------------------

int cPhysicsKitBullet::MaterialGetDefaultGroupID(cKitWorld*) { return 0; }

int cPhysicsKitBullet::MaterialCreateGroupID(cKitWorld* apWorld) {
  cWorld* pWorld = World(apWorld);
  int lOld = pWorld->mlGroups;
  std::vector<cPairSettings> vPairs((lOld + 1) * (lOld + 1));
  for (int a = 0; a < lOld; ++a) {
    for (int b = 0; b < lOld; ++b) vPairs[a * (lOld + 1) + b] = pWorld->mvPairs[a * lOld + b];
  }
  pWorld->mvPairs.swap(vPairs);
  pWorld->mlGroups = lOld + 1;
  return lOld;
}

namespace {
/// Applies an edit to both orders of a pair of valid groups.
template <class F>
void EditBoth(cWorld* apWorld, int alGroup0, int alGroup1, F aEdit) {
  if (alGroup0 < 0 || alGroup1 < 0 || alGroup0 >= apWorld->mlGroups || alGroup1 >= apWorld->mlGroups) return;
  aEdit(apWorld->EditPair(alGroup0, alGroup1));
  aEdit(apWorld->EditPair(alGroup1, alGroup0));
}
}  // namespace

void cPhysicsKitBullet::MaterialSetDefaultElasticity(cKitWorld* apWorld, int alGroup0, int alGroup1, float afValue) {
  EditBoth(World(apWorld), alGroup0, alGroup1, [afValue](cPairSettings& p) { p.mfElasticity = afValue; });
}

void cPhysicsKitBullet::MaterialSetDefaultFriction(cKitWorld* apWorld, int alGroup0, int alGroup1, float afStatic,
                                                   float afKinetic) {
  EditBoth(World(apWorld), alGroup0, alGroup1, [=](cPairSettings& p) {
    p.mfStaticFriction = afStatic;
    p.mfKineticFriction = afKinetic;
  });
}

void cPhysicsKitBullet::MaterialSetContinuousCollisionMode(cKitWorld* apWorld, int alGroup0, int alGroup1, bool abOn) {
  EditBoth(World(apWorld), alGroup0, alGroup1, [abOn](cPairSettings& p) { p.mbContinuous = abOn; });
}

void cPhysicsKitBullet::MaterialSetCollisionCallback(cKitWorld* apWorld, int alGroup0, int alGroup1, void* apPairData,
                                                     tKitContactBeginCallback apBegin,
                                                     tKitContactProcessCallback apProcess,
                                                     tKitContactEndCallback apEnd) {
  EditBoth(World(apWorld), alGroup0, alGroup1, [=](cPairSettings& p) {
    p.mpBegin = apBegin;
    p.mpProcess = apProcess;
    p.mpEnd = apEnd;
    p.mpPairData = apPairData;
  });
}

float cPhysicsKitBullet::ContactGetNormalSpeed(const cKitContact* apContact) {
  return static_cast<const cContact*>(apContact)->NormalSpeed();
}

float cPhysicsKitBullet::ContactGetTangentSpeed(const cKitContact* apContact, int alIndex) {
  return static_cast<const cContact*>(apContact)->TangentSpeed(alIndex == 1 ? 1 : 0);
}

cVector3f cPhysicsKitBullet::ContactGetForce(const cKitContact* apContact) {
  return static_cast<const cContact*>(apContact)->Force();
}

void cPhysicsKitBullet::ContactGetPositionAndNormal(const cKitContact* apContact, cVector3f& avPosition,
                                                    cVector3f& avNormal) {
  const cContact* pContact = static_cast<const cContact*>(apContact);
  avPosition = FromBt(pContact->mvPosition);
  avNormal = FromBt(pContact->mvNormal);
}

//-- Ray casts ------------------------------------------------------------------------------

namespace {

struct cRayHit {
  cBody* mpBody;
  float mfT;
  btVector3 mvNormal;
  int mlAttribute;
};

/// Gathers every raw hit of a Bullet ray test (after the prefilter) for sorting and merging.
struct cRayGather : public btCollisionWorld::RayResultCallback {
  tKitRayPrefilterCallback mpPrefilter;
  void* mpUserData;
  mutable std::map<const btCollisionObject*, bool> m_mapTested;
  std::vector<cRayHit> mvHits;

  cRayGather(tKitRayPrefilterCallback apPrefilter, void* apUserData)
      : mpPrefilter(apPrefilter), mpUserData(apUserData) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* apProxy) const override {
    if (!RayResultCallback::needsCollision(apProxy)) return false;
    if (!mpPrefilter) return true;
    const btCollisionObject* pObj = static_cast<const btCollisionObject*>(apProxy->m_clientObject);
    auto it = m_mapTested.find(pObj);
    if (it == m_mapTested.end()) {
      cBody* pBody = BodyOf(pObj);
      it = m_mapTested.insert(std::make_pair(pObj, mpPrefilter(pBody, pBody->mpCollision, mpUserData))).first;
    }
    return it->second;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& aResult, bool abNormalInWorldSpace) override {
    cBody* pBody = BodyOf(aResult.m_collisionObject);
    btVector3 vNormal = abNormalInWorldSpace
                            ? aResult.m_hitNormalLocal
                            : aResult.m_collisionObject->getWorldTransform().getBasis() * aResult.m_hitNormalLocal;
    if (vNormal.length2() > 0) vNormal.normalize();
    int lAttribute = 0;
    const cCollision* pColl = pBody->mpCollision;
    if (pColl->IsTree() && aResult.m_localShapeInfo) {
      int lTri = aResult.m_localShapeInfo->m_triangleIndex;
      if (lTri >= 0 && lTri < static_cast<int>(pColl->mvTriangleAttributes.size())) {
        lAttribute = pColl->mvTriangleAttributes[lTri];
      }
    }
    mvHits.push_back(cRayHit{pBody, aResult.m_hitFraction, vNormal, lAttribute});
    // Keeping the bound at 1 lets Bullet report every hit along the whole ray.
    return 1;
  }
};

}  // namespace

void cPhysicsKitBullet::WorldRayCast(cKitWorld* apWorld, const cVector3f& avP0, const cVector3f& avP1,
                                     tKitRayFilterCallback apFilter, void* apUserData,
                                     tKitRayPrefilterCallback apPrefilter) {
  if (!apFilter) return;
  cWorld* pWorld = World(apWorld);
  cRayGather gather(apPrefilter, apUserData);
  const btVector3 vFrom = ToBt(avP0), vTo = ToBt(avP1);
  const btVector3 vMargin = (vTo - vFrom) * kRayEndMargin;
  pWorld->mWorld.rayTest(vFrom - vMargin, vTo + vMargin, gather);

  // One hit per convex body (its entry), one per surface of a tree.
  std::vector<cRayHit>& vHits = gather.mvHits;
  for (cRayHit& hit : vHits) {
    hit.mfT = std::min(std::max(hit.mfT * (1 + 2 * kRayEndMargin) - kRayEndMargin, 0.0f), 1.0f);
  }
  std::stable_sort(vHits.begin(), vHits.end(), [](const cRayHit& a, const cRayHit& b) { return a.mfT < b.mfT; });
  std::vector<cRayHit> vKept;
  std::map<cBody*, float> mapLast;
  for (const cRayHit& hit : vHits) {
    auto it = mapLast.find(hit.mpBody);
    if (it != mapLast.end()) {
      if (!hit.mpBody->mpCollision->IsTree() || hit.mfT - it->second < kSameSurfaceFraction) continue;
      it->second = hit.mfT;
    } else {
      mapLast[hit.mpBody] = hit.mfT;
    }
    vKept.push_back(hit);
  }

  float fBound = 1;
  for (const cRayHit& hit : vKept) {
    if (hit.mfT > fBound) break;
    fBound = apFilter(hit.mpBody, FromBt(hit.mvNormal), hit.mlAttribute, apUserData, hit.mfT);
    if (fBound <= 0) break;
  }
}

//-- Shape tests ------------------------------------------------------------------------------

namespace {

struct cCollideGather : public btCollisionWorld::ContactResultCallback {
  const btCollisionObject* mpObjA;
  int mlMax;
  int mlCount = 0;
  float* mpPoints;
  float* mpNormals;
  float* mpDepths;

  cCollideGather(const btCollisionObject* apObjA, int alMax, float* apPoints, float* apNormals, float* apDepths)
      : mpObjA(apObjA), mlMax(alMax), mpPoints(apPoints), mpNormals(apNormals), mpDepths(apDepths) {}

  btScalar addSingleResult(btManifoldPoint& aPoint, const btCollisionObjectWrapper* apWrap0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (mlCount >= mlMax || aPoint.getDistance() >= 0) return 0;
    // Bullet's normal points from the second object to the first: out of B for A.
    btVector3 vNormal = apWrap0->getCollisionObject() == mpObjA ? aPoint.m_normalWorldOnB : -aPoint.m_normalWorldOnB;
    btVector3 vPoint = (aPoint.getPositionWorldOnA() + aPoint.getPositionWorldOnB()) * 0.5f;
    for (int k = 0; k < 3; ++k) {
      mpPoints[mlCount * 3 + k] = vPoint[k];
      mpNormals[mlCount * 3 + k] = vNormal[k];
    }
    mpDepths[mlCount] = -aPoint.getDistance();
    ++mlCount;
    return 0;
  }
};

}  // namespace

int cPhysicsKitBullet::CollisionCollide(cKitWorld* apWorld, int alMaxPoints, cKitCollision* apCollA,
                                        const cKitMatrix& a_mtxA, cKitCollision* apCollB, const cKitMatrix& a_mtxB,
                                        float* apPoints, float* apNormals, float* apDepths) {
  if (alMaxPoints <= 0 || !apCollA || !apCollB) return 0;
  cWorld* pWorld = World(apWorld);
  pWorld->mTestA.setCollisionShape(static_cast<cCollision*>(apCollA)->mpShape);
  pWorld->mTestA.setWorldTransform(ToBt(a_mtxA));
  pWorld->mTestB.setCollisionShape(static_cast<cCollision*>(apCollB)->mpShape);
  pWorld->mTestB.setWorldTransform(ToBt(a_mtxB));
  cCollideGather gather(&pWorld->mTestA, alMaxPoints, apPoints, apNormals, apDepths);
  pWorld->mWorld.contactPairTest(&pWorld->mTestA, &pWorld->mTestB, gather);
  return gather.mlCount;
}

}  // namespace physkit
}  // namespace kes
