// The Bullet kit's collisions: primitives with offsets, compounds, triangle trees, unit
// inertia, and the hulls the polygon visit draws.
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "BulletKit.h"
#include "impl/physkit/PhysicsKitBullet.h"

namespace kes {
namespace physkit {

using namespace bulletkit;

namespace {

/// Ellipsoids are hulls of points on their surface: 16 rings of 32 points keep the surface
/// within 0.5% of the radius, which is as close as collision margins get anyway.
const int kEllipsoidRings = 16;
const int kEllipsoidSegments = 32;
/// Boxes thinner than 2 cm (a note, a coin, a key) count as thin. Thicker small items (a
/// battery, a flashlight) keep Bullet's margin: the larger one set them rocking on the floor.
const float kThinBoxMargin = 0.005f;
/// Boxes up to 6 cm thick (and a little, for sizes read from models) meet triangles face to face.
const float kFaceContactThickness = 0.0605f;

cCollision* Coll(cKitCollision* apCollision) { return static_cast<cCollision*>(apCollision); }

/// Gives a box its faces. Bullet finds them through a general hull of the corners, which is
/// the same work again for every body of one size (the notes, coins and keys of a map), so the
/// faces of each size are found once and copied after that. The faces come from the corners
/// alone, that is from the extents with the margin.
void SetBoxFaces(btBoxShape* apBox) {
  static std::mutex mutex;
  static std::map<std::array<btScalar, 3>, btConvexPolyhedron> mapFaces;
  const btVector3 vCorner = apBox->getHalfExtentsWithMargin();
  const std::array<btScalar, 3> vKey = {vCorner.x(), vCorner.y(), vCorner.z()};
  std::lock_guard<std::mutex> lock(mutex);
  const auto it = mapFaces.find(vKey);
  if (it != mapFaces.end()) {
    apBox->setPolyhedralFeatures(it->second);
    return;
  }
  apBox->initializePolyhedralFeatures();
  if (const btConvexPolyhedron* pFaces = apBox->getConvexPolyhedron()) mapFaces.emplace(vKey, *pFaces);
}

btConvexShape* MakeEllipsoid(const cVector3f& avRadii) {
  btConvexHullShape* pHull = new btConvexHullShape();
  // The hull is inflated by its margin: pull the points in by as much.
  float fMargin = std::min(0.01f, 0.2f * std::min(avRadii.x, std::min(avRadii.y, avRadii.z)));
  pHull->setMargin(fMargin);
  cVector3f vInner(std::max(avRadii.x - fMargin, 0.0f), std::max(avRadii.y - fMargin, 0.0f),
                   std::max(avRadii.z - fMargin, 0.0f));
  const float kPi = 3.14159265358979f;
  pHull->addPoint(btVector3(0, vInner.y, 0), false);
  pHull->addPoint(btVector3(0, -vInner.y, 0), false);
  for (int r = 1; r < kEllipsoidRings; ++r) {
    float fPolar = kPi * static_cast<float>(r) / kEllipsoidRings;
    for (int s = 0; s < kEllipsoidSegments; ++s) {
      float fAzimuth = 2 * kPi * static_cast<float>(s) / kEllipsoidSegments;
      pHull->addPoint(btVector3(vInner.x * std::sin(fPolar) * std::cos(fAzimuth), vInner.y * std::cos(fPolar),
                                vInner.z * std::sin(fPolar) * std::sin(fAzimuth)),
                      false);
    }
  }
  pHull->recalcLocalAabb();
  return pHull;
}

/// The Bullet primitive of a primitive collision, centred on its own origin.
btConvexShape* MakePrimitive(const cKitShapeInfo& aInfo) {
  const cVector3f& s = aInfo.mvSize;
  switch (aInfo.mType) {
    case eKitShape_Box: {
      const btVector3 vHalf = btVector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)) * 0.5f;
      btBoxShape* pBox = new btBoxShape(vHalf);
      // Bullet keeps a box's margin inside its extents and holds contacts while the box sinks
      // into a surface by less than the margin; its own margin for a thin box (a tenth of the
      // half thickness) loses a resting note or key through a floor triangle within steps.
      // Half the half thickness holds them; thicker boxes keep Bullet's margin.
      const float fThinMargin = 0.5f * vHalf[vHalf.minAxis()];
      if (fThinMargin < kThinBoxMargin && fThinMargin > pBox->getMargin()) pBox->setMargin(fThinMargin);
      // Bullet's closest points between a box and a triangle metres wide are off by about a
      // millimetre and give one point per step: a small box resting on a large floor triangle
      // tipped over that point and sank through, and a 6 cm one shook in place and never came to
      // rest. With its faces known, the box is clipped against the triangle (the world enables
      // this), which gives all points of a resting face at once.
      if (2 * vHalf[vHalf.minAxis()] < kFaceContactThickness) SetBoxFaces(pBox);
      return pBox;
    }
    case eKitShape_Sphere:
      if (s.x == s.y && s.y == s.z) return new btSphereShape(std::fabs(s.x));
      return MakeEllipsoid(cVector3f(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)));
    case eKitShape_Cylinder:
      return new btCylinderShapeX(btVector3(std::fabs(s.y) * 0.5f, std::fabs(s.x), std::fabs(s.x)));
    case eKitShape_Capsule: {
      float fLine = std::fabs(s.y) - 2 * std::fabs(s.x);
      if (fLine <= 0) return new btSphereShape(std::fabs(s.x));
      return new btCapsuleShapeX(std::fabs(s.x), fLine);
    }
    default:
      return nullptr;
  }
}

bool IsIdentity(const cKitMatrix& a_mtxMatrix) {
  const cKitMatrix ident = cKitMatrix::Identity();
  for (int i = 0; i < 16; ++i) {
    if (a_mtxMatrix.m[i] != ident.m[i]) return false;
  }
  return true;
}

}  // namespace

namespace bulletkit {

cCollision::~cCollision() {
  // Wrappers and tree shapes go before what they refer to.
  while (!mvOwnedShapes.empty()) mvOwnedShapes.pop_back();
}

std::vector<cCollision*> cCollision::Pieces() {
  if (mInfo.mType == eKitShape_Compound) return mvPieces;
  return std::vector<cCollision*>(1, this);
}

void DropCollision(cCollision* apCollision) {
  if (--apCollision->mlReferences > 0) return;
  std::vector<cCollision*> vPieces = apCollision->mvPieces;
  delete apCollision;
  for (cCollision* pPiece : vPieces) DropCollision(pPiece);
}

}  // namespace bulletkit

//---------------------------------------------------------------------------------------

namespace {

cCollision* NewPrimitive(eKitShape aType, const cVector3f& avSize, const cKitMatrix* apOffset) {
  cCollision* pColl = new cCollision();
  pColl->mInfo.mType = aType;
  pColl->mInfo.mvSize = avSize;
  if (apOffset) pColl->mInfo.m_mtxOffset = *apOffset;
  pColl->mpPrimitive = MakePrimitive(pColl->mInfo);
  pColl->mvOwnedShapes.emplace_back(pColl->mpPrimitive);
  pColl->mpShape = pColl->mpPrimitive;
  if (apOffset && !IsIdentity(*apOffset)) {
    btCompoundShape* pWrap = new btCompoundShape(false, 1);
    pWrap->addChildShape(ToBt(*apOffset), pColl->mpPrimitive);
    pColl->mvOwnedShapes.emplace_back(pWrap);
    pColl->mpShape = pWrap;
  }
  return pColl;
}

}  // namespace

cKitCollision* cPhysicsKitBullet::CreateNull() {
  cCollision* pColl = new cCollision();
  pColl->mvOwnedShapes.emplace_back(new btEmptyShape());
  pColl->mpShape = pColl->mvOwnedShapes.back().get();
  return pColl;
}

cKitCollision* cPhysicsKitBullet::CreateBox(const cVector3f& avSize, const cKitMatrix* apOffset) {
  return NewPrimitive(eKitShape_Box, avSize, apOffset);
}

cKitCollision* cPhysicsKitBullet::CreateSphere(const cVector3f& avRadii, const cKitMatrix* apOffset) {
  return NewPrimitive(eKitShape_Sphere, avRadii, apOffset);
}

cKitCollision* cPhysicsKitBullet::CreateCylinder(float afRadius, float afHeight, const cKitMatrix* apOffset) {
  return NewPrimitive(eKitShape_Cylinder, cVector3f(afRadius, afHeight, afRadius), apOffset);
}

cKitCollision* cPhysicsKitBullet::CreateCapsule(float afRadius, float afHeight, const cKitMatrix* apOffset) {
  return NewPrimitive(eKitShape_Capsule, cVector3f(afRadius, afHeight, afRadius), apOffset);
}

cKitCollision* cPhysicsKitBullet::CreateCompound(const std::vector<cKitCollision*>& avParts) {
  cCollision* pColl = new cCollision();
  pColl->mInfo.mType = eKitShape_Compound;
  btCompoundShape* pCompound = new btCompoundShape(true, static_cast<int>(avParts.size()));
  pColl->mvOwnedShapes.emplace_back(pCompound);
  pColl->mpShape = pCompound;
  for (cKitCollision* pPart : avParts) {
    if (!pPart) continue;
    for (cCollision* pPiece : Coll(pPart)->Pieces()) {
      // Null and tree parts have no primitive: they keep their shape as it is.
      btCollisionShape* pShape =
          pPiece->mpPrimitive ? static_cast<btCollisionShape*>(pPiece->mpPrimitive) : pPiece->mpShape;
      btTransform offset = pPiece->mpPrimitive ? ToBt(pPiece->mInfo.m_mtxOffset) : btTransform::getIdentity();
      pCompound->addChildShape(offset, pShape);
      pPiece->mlReferences++;
      pColl->mvPieces.push_back(pPiece);
      pColl->mInfo.mvParts.push_back(pPiece->mInfo);
    }
  }
  if (pCompound->getNumChildShapes() == 0) {
    pColl->mvOwnedShapes.emplace_back(new btEmptyShape());
    pColl->mpShape = pColl->mvOwnedShapes.back().get();
  }
  return pColl;
}

cKitCollision* cPhysicsKitBullet::CreateTree() {
  cCollision* pColl = new cCollision();
  pColl->mInfo.mType = eKitShape_Tree;
  pColl->mvOwnedShapes.emplace_back(new btEmptyShape());
  pColl->mpShape = pColl->mvOwnedShapes.back().get();
  return pColl;
}

void cPhysicsKitBullet::TreeBeginBuild(cKitCollision* apTree) {
  cCollision* pTree = Coll(apTree);
  // A tree built again keeps its old triangles for the bodies that still use them.
  if (pTree->mpMesh) pTree->mvRetiredMeshes.push_back(std::move(pTree->mpMesh));
  pTree->mpMesh.reset(new btTriangleMesh(true, false));
  pTree->mvTriangleAttributes.clear();
  pTree->mvTriangleVertices.clear();
}

void cPhysicsKitBullet::TreeAddFace(cKitCollision* apTree, int alVertexCount, const float* apVertices,
                                    int alStrideFloats, int alFaceAttribute) {
  cCollision* pTree = Coll(apTree);
  if (!pTree->mpMesh || alVertexCount < 3 || !apVertices) return;
  auto vertex = [&](int i) {
    const float* p = apVertices + i * alStrideFloats;
    return cVector3f(p[0], p[1], p[2]);
  };
  // A polygon becomes a fan. The front is counter-clockwise here as in Bullet (the mesh shape
  // hands over the engine's clockwise faces reversed), so the triangles keep their order.
  for (int i = 1; i + 1 < alVertexCount; ++i) {
    cVector3f a = vertex(0), b = vertex(i), c = vertex(i + 1);
    pTree->mpMesh->addTriangle(ToBt(a), ToBt(b), ToBt(c), false);
    pTree->mvTriangleAttributes.push_back(alFaceAttribute);
    pTree->mvTriangleVertices.push_back(a);
    pTree->mvTriangleVertices.push_back(b);
    pTree->mvTriangleVertices.push_back(c);
  }
}

void cPhysicsKitBullet::TreeEndBuild(cKitCollision* apTree, bool abOptimise) {
  cCollision* pTree = Coll(apTree);
  pTree->mbOptimised = abOptimise;
  if (!pTree->mpMesh || pTree->mpMesh->getNumTriangles() == 0) return;
  btBvhTriangleMeshShape* pShape = new btBvhTriangleMeshShape(pTree->mpMesh.get(), true, true);
  pTree->mvOwnedShapes.emplace_back(pShape);
  pTree->mpShape = pShape;
}

void cPhysicsKitBullet::ReleaseCollision(cKitCollision* apCollision) {
  if (apCollision) DropCollision(Coll(apCollision));
}

void cPhysicsKitBullet::ConvexCollisionCalculateInertialMatrix(cKitCollision* apCollision, cVector3f& avInertia,
                                                               cVector3f& avOrigin) {
  CalcUnitInertia(Coll(apCollision)->mInfo, avInertia, avOrigin);
}

//-- Polygon visit ------------------------------------------------------------------------

void cPhysicsKitBullet::BodyForEachPolygonDo(cKitBody* apBody, tKitPolygonCallback apCallback, void* apUserData) {
  if (!apCallback) return;
  cBody* pBody = static_cast<cBody*>(apBody);
  cKitMatrix mtxBody = FromBt(pBody->GetFrame());
  cCollision* pColl = pBody->mpCollision;
  cVector3f vTri[3];
  if (pColl->IsTree()) {
    for (size_t t = 0; t < pColl->mvTriangleAttributes.size(); ++t) {
      for (int k = 0; k < 3; ++k) vTri[k] = mtxBody.TransformPoint(pColl->mvTriangleVertices[t * 3 + k]);
      apCallback(apUserData, 3, vTri, pColl->mvTriangleAttributes[t]);
    }
    return;
  }
  for (cCollision* pPiece : pColl->Pieces()) {
    if (!pPiece->mpPrimitive) continue;
    if (!pPiece->mbHullMade) {
      pPiece->mbHullMade = true;
      btShapeHull hull(pPiece->mpPrimitive);
      if (hull.buildHull(pPiece->mpPrimitive->getMargin())) {
        for (int i = 0; i < hull.numIndices(); ++i) {
          pPiece->mvHullTriangles.push_back(FromBt(hull.getVertexPointer()[hull.getIndexPointer()[i]]));
        }
      }
    }
    cKitMatrix mtxPiece = KitMatrixMul(mtxBody, pPiece->mInfo.m_mtxOffset);
    for (size_t i = 0; i + 2 < pPiece->mvHullTriangles.size(); i += 3) {
      for (int k = 0; k < 3; ++k) vTri[k] = mtxPiece.TransformPoint(pPiece->mvHullTriangles[i + k]);
      apCallback(apUserData, 3, vTri, 0);
    }
  }
}

}  // namespace physkit
}  // namespace kes
