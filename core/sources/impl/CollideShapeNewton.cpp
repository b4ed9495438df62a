// Collide shapes on kit collisions: primitives, static triangle meshes and compounds, with
// their volumes, bounding volumes and inertia.
#include "impl/CollideShapeNewton.h"

#include <algorithm>
#include <cmath>

#include "impl/physkit/PhysicsKit.h"
#include "system/Log.h"

namespace kes {

using physkit::cKitCollision;
using physkit::cKitMatrix;

namespace {

// Wraps a collision of the physics kit as an engine shape and keeps beside it the size, volume and
// bounding volume that the engine asks for. The constructor finishes primitives outright; a mesh
// needs a following CreateFromVertices and a compound a following CreateFromShapeVec before it has
// a collision. A compound holds a user of each part from then until its destructor, and it builds
// its own volume and bounds from theirs. GetInertia works from the stored size, not from the kit.
constexpr float kPi = 3.14159265358979f;
// Faces whose plane differs from the first face's by more than this (in any normal component
// or in the distance) make a mesh count as not flat.
constexpr float kFlatTolerance = 0.001f;

}  // namespace

// The size means different things by type: full edge lengths for a box, radii for a sphere, and
// radius in x with length in y for a cylinder or capsule.
cCollideShapeNewton::cCollideShapeNewton(eCollideShapeType aType, const cVector3f& avSize, cMatrixf* apOffsetMtx,
                                         physkit::iPhysicsKit* apKit, physkit::cKitWorld* apKitWorld,
                                         iPhysicsWorld* apWorld)
    : iCollideShape(apWorld), mpKit(apKit), mpKitCollision(nullptr), mpKitWorld(apKitWorld) {
  mvSize = avSize;
  mType = aType;
  m_mtxOffset = apOffsetMtx ? *apOffsetMtx : cMatrixf::Identity;

  cKitMatrix mtxKitOffset = cKitMatrix::FromEngine(m_mtxOffset);
  // The kit gets null when the caller gave no offset, while m_mtxOffset holds the identity, so the
  // engine side can use it without a test.
  const cKitMatrix* pOffset = apOffsetMtx ? &mtxKitOffset : nullptr;

  const float fR = mvSize.x;
  const float fH = mvSize.y;
  switch (mType) {
    case eCollideShapeType_Null:
      mpKitCollision = mpKit->CreateNull();
      break;
    case eCollideShapeType_Box:
      mpKitCollision = mpKit->CreateBox(mvSize, pOffset);
      // SetSize takes full extents. A box already has them, while the sphere below doubles its
      // radii.
      mBoundingVolume.SetSize(mvSize);
      mfVolume = mvSize.x * mvSize.y * mvSize.z;
      break;
    case eCollideShapeType_Sphere:
      mpKitCollision = mpKit->CreateSphere(mvSize, pOffset);
      mBoundingVolume.SetSize(mvSize * 2);
      // Only the x radius counts, also for an ellipsoid.
      mfVolume = kCollideSphereVolumeFactor * fR * fR * fR;
      break;
    case eCollideShapeType_Cylinder:
      mpKitCollision = mpKit->CreateCylinder(fR, fH, pOffset);
      // The length lies along x, so the box is fH by twice the radius by twice the radius.
      mBoundingVolume.SetSize(cVector3f(fH, fR * 2, fR * 2));
      mfVolume = kPi * fR * fR * fH;
      break;
    case eCollideShapeType_Capsule:
      mpKitCollision = mpKit->CreateCapsule(fR, fH, pOffset);
      mBoundingVolume.SetSize(cVector3f(fH, fR * 2, fR * 2));
      mfVolume = kCollideSphereVolumeFactor * fR * fR * fR;
      // fH is the whole length with both round ends, whose volume together is the sphere above.
      // With radius 0.5 and length 2 the straight part is 2 - 1 = 1 long. At a length of twice the
      // radius or less there is no straight part.
      if (fH - 2 * fR > 0) mfVolume += kPi * fR * fR * (fH - 2 * fR);
      break;
    default:
      // Meshes and compounds get their collision from CreateFromVertices or CreateFromShapeVec.
      break;
  }
  mBoundingVolume.SetTransform(m_mtxOffset);
}

cCollideShapeNewton::~cCollideShapeNewton() {
  // A mesh or compound that was never built has no collision to release.
  if (mpKitCollision) mpKit->ReleaseCollision(mpKitCollision);
  for (iCollideShape* pShape : mvSubShapes) mpWorld->DestroyShape(pShape);
  mvSubShapes.clear();
}

// A shape that isn't a compound counts as its own single part, so callers can loop over any shape
// alike. The index matters for compounds alone and is not checked there; it must lie below
// GetSubShapeNum.
iCollideShape* cCollideShapeNewton::GetSubShape(int alIdx) {
  if (mType != eCollideShapeType_Compound) return this;
  return mvSubShapes[alIdx];
}

int cCollideShapeNewton::GetSubShapeNum() {
  if (mType != eCollideShapeType_Compound) return 1;
  return static_cast<int>(mvSubShapes.size());
}

cVector3f cCollideShapeNewton::GetInertia(float afMass) {
  const float x = mvSize.x, y = mvSize.y, z = mvSize.z;
  switch (mType) {
    case eCollideShapeType_Box:
      // The moments of a solid box about its centre. Size (1, 2, 3) with mass 12 gives (4 + 9, 9 +
      // 1, 1 + 4) = (13, 10, 5).
      return cVector3f((y * y + z * z) * afMass / 12, (z * z + x * x) * afMass / 12, (x * x + y * y) * afMass / 12);
    case eCollideShapeType_Sphere: {
      // A solid sphere's two fifths of mass times radius squared: mass 5 and radius 2 give 8 on
      // each axis.
      float fI = 0.4f * afMass * x * x;
      return cVector3f(fI, fI, fI);
    }
    case eCollideShapeType_Cylinder:
    case eCollideShapeType_Capsule: {
      float fR = x, fH = y;
      float fI = fH * fH * afMass / 12 + fR * fR * afMass / 4;
      return cVector3f(fI, fI, fR * fR * afMass / 2);
    }
    case eCollideShapeType_Compound: {
      // A box of the compound's extent, lightened by how much of that box the parts leave empty.
      cVector3f vSize = mBoundingVolume.GetLocalMax() - mBoundingVolume.GetLocalMin();
      float bx = vSize.x, by = vSize.y, bz = vSize.z;
      float fK = mfVolume > 0 ? 1 - 0.3f * bx * by * bz / mfVolume : 1;
      return cVector3f((by * by + bz * bz) * afMass / 12, (bz * bz + bx * bx) * afMass / 12,
                       (bx * bx + by * by) * afMass / 12) *
             fK;
    }
    default:
      // Null shapes and meshes get a fixed value whatever the mass.
      return cVector3f(1, 1, 1);
  }
}

// Builds the mesh face by face and watches whether the faces share one plane. The stride counts
// floats, not bytes, and the position must be the first three floats of a vertex.
void cCollideShapeNewton::CreateFromVertices(const unsigned int* apIndexArray, int alIndexNum,
                                             const float* apVertexArray, int alVtxStride, int alVtxNum) {
  mpKitCollision = mpKit->CreateTree();
  mpKit->TreeBeginBuild(mpKitCollision);

  bool bHasPlane = false;
  bool bFlat = true;
  cVector3f vPlaneNormal;
  float fPlaneDist = 0;
  int lSkipped = 0;

  // Only full index triples make faces; each is added with its corners reversed.
  for (int i = 0; i + 2 < alIndexNum; i += 3) {
    // Indices 0, 1, 2 become 2, 1, 0, which turns the face's normal to the other side.
    const unsigned int vIdx[3] = {apIndexArray[i + 2], apIndexArray[i + 1], apIndexArray[i]};
    if (vIdx[0] >= static_cast<unsigned>(alVtxNum) || vIdx[1] >= static_cast<unsigned>(alVtxNum) ||
        vIdx[2] >= static_cast<unsigned>(alVtxNum)) {
      // One bad index drops the whole face. The faces are counted so that a broken mesh gives a
      // single warning after the loop.
      ++lSkipped;
      continue;
    }
    float vFace[9];
    for (int v = 0; v < 3; ++v) {
      // With a stride of 4, vertex 5 starts at float 20.
      const float* pPos = &apVertexArray[vIdx[v] * alVtxStride];
      vFace[v * 3 + 0] = pPos[0];
      vFace[v * 3 + 1] = pPos[1];
      vFace[v * 3 + 2] = pPos[2];
    }
    mpKit->TreeAddFace(mpKitCollision, 3, vFace, 3, 1);

    // One face off the plane settles the question, so later faces skip the arithmetic.
    if (!bFlat) continue;
    cVector3f v0(vFace[0], vFace[1], vFace[2]);
    cVector3f v1(vFace[3], vFace[4], vFace[5]);
    cVector3f v2(vFace[6], vFace[7], vFace[8]);
    cVector3f vEdge1 = v1 - v0, vEdge2 = v2 - v0;
    cVector3f vNormal(vEdge1.y * vEdge2.z - vEdge1.z * vEdge2.y, vEdge1.z * vEdge2.x - vEdge1.x * vEdge2.z,
                      vEdge1.x * vEdge2.y - vEdge1.y * vEdge2.x);
    vNormal.Normalise();
    // The plane is written as normal · point + distance = 0, so any corner gives the same
    // distance.
    float fDist = -(vNormal.x * v0.x + vNormal.y * v0.y + vNormal.z * v0.z);
    // Faces are compared with the first added face, not with their neighbour, so a slow curve
    // can't pass as flat through many small steps. Two faces on the same plane that look opposite
    // ways also count as not flat, because their normals differ.
    if (!bHasPlane) {
      bHasPlane = true;
      vPlaneNormal = vNormal;
      fPlaneDist = fDist;
    } else if (std::fabs(vNormal.x - vPlaneNormal.x) > kFlatTolerance ||
               std::fabs(vNormal.y - vPlaneNormal.y) > kFlatTolerance ||
               std::fabs(vNormal.z - vPlaneNormal.z) > kFlatTolerance ||
               std::fabs(fDist - fPlaneDist) > kFlatTolerance) {
      bFlat = false;
    }
  }
  if (lSkipped > 0) {
    Warning("Mesh shape: %d faces with indices beyond its %d vertices were left out\n", lSkipped, alVtxNum);
  }

  // The kit's optimisation may merge faces; a flat mesh is left as it is.
  mpKit->TreeEndBuild(mpKitCollision, !bFlat);

  // The bounds take in all the vertices, also those that no face uses.
  if (alVtxNum > 0) {
    mBoundingVolume.AddArrayPoints(apVertexArray, alVtxNum);
    mBoundingVolume.CreateFromPoints(alVtxStride);
  }
}

// Joins the parts' kit collisions into one. The volume is the plain sum of the parts, so space
// shared by overlapping parts counts more than once.
void cCollideShapeNewton::CreateFromShapeVec(tCollideShapeVec& avShapes) {
  std::vector<cKitCollision*> vParts;
  cVector3f vMin, vMax;
  mfVolume = 0;

  for (iCollideShape* pShape : avShapes) {
    // Null entries are passed over and take no index among the sub shapes.
    if (pShape == nullptr) continue;
    // The cast is not checked: each part must be a shape of this class.
    cCollideShapeNewton* pNewtonShape = static_cast<cCollideShapeNewton*>(pShape);

    // The compound holds a user of each part, which it gives back when it is deleted.
    pShape->IncUserCount();
    mvSubShapes.push_back(pShape);
    mfVolume += pShape->GetVolume();
    vParts.push_back(pNewtonShape->GetKitCollision());

    cVector3f vShapeMin = pShape->GetBoundingVolume().GetMin();
    cVector3f vShapeMax = pShape->GetBoundingVolume().GetMax();
    // The first part sets the bounds instead of being merged with the initial vectors. Parts
    // spanning 2 to 3 and 5 to 6 in x thus give 2 to 6, with no stretch to a starting value.
    if (mvSubShapes.size() == 1) {
      vMin = vShapeMin;
      vMax = vShapeMax;
    } else {
      vMin = cVector3f(std::min(vMin.x, vShapeMin.x), std::min(vMin.y, vShapeMin.y), std::min(vMin.z, vShapeMin.z));
      vMax = cVector3f(std::max(vMax.x, vShapeMax.x), std::max(vMax.y, vShapeMax.y), std::max(vMax.z, vShapeMax.z));
    }
  }

  if (vParts.empty()) {
    // Nothing to combine: a compound that touches nothing.
    mpKitCollision = mpKit->CreateNull();
    // The volume stays 0 and the bounding volume stays as the constructor left it.
    return;
  }
  mpKitCollision = mpKit->CreateCompound(vParts);
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
}

}  // namespace kes
