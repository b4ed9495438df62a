// Bounding volumes: lazy world-box rebuild, box from points, building point-light shadow
// volumes, and the class's serializer registration.

#include "math/BoundingVolume.h"

#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"

namespace kes {

//--------------------------------------------------------------------------------------
// Box tables. Corner i takes the minimum on x when bit 4 of i is set, on y with bit 2, on z
// with bit 1, else the maximum: corner 0 is (maxX, maxY, maxZ), corner 7 (minX, minY, minZ).

/// A box face: its outward normal and whether the last shadow build found it lit.
struct cBVFace {
  cVector3<float> mvNormal;
  bool mbLit;
};

/// A box edge: its two corners and the two faces meeting at it.
struct cBVEdge {
  int mlPoint1, mlPoint2;
  int mlFace1, mlFace2;
};

// Shared by every volume and rewritten by each shadow build (single-threaded).
cBVFace gvFaces[6] = {
    {cVector3<float>(1, 0, 0), false},  {cVector3<float>(-1, 0, 0), false}, {cVector3<float>(0, 1, 0), false},
    {cVector3<float>(0, -1, 0), false}, {cVector3<float>(0, 0, 1), false},  {cVector3<float>(0, 0, -1), false},
};

// One corner on each face, in face order.
static const int kvFacePoints[6] = {0, 5, 5, 6, 4, 7};

static const cBVEdge kvBVEdges[12] = {
    {1, 0, 0, 2}, {3, 1, 0, 5}, {2, 3, 0, 3}, {0, 2, 0, 4}, {0, 4, 4, 2}, {4, 6, 4, 1},
    {6, 2, 4, 3}, {4, 5, 1, 2}, {5, 7, 1, 5}, {7, 6, 1, 3}, {1, 5, 2, 5}, {3, 7, 5, 3},
};

// The eight corners of a box in corner order.
static void GetBoxCorners(const cVector3<float>& avMin, const cVector3<float>& avMax, cVector3<float>* apCorners) {
  for (int i = 0; i < 8; ++i) {
    apCorners[i] =
        cVector3<float>((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
  }
}

//--------------------------------------------------------------------------------------

cBoundingVolume::cBoundingVolume()
    : m_mtxTransform(cMatrix<float>::Identity),
      mfRadius(0),
      mbPositionUpdated(true),
      mbSizeUpdated(true),
      mbShadowPlanesNeedUpdate(true) {
  mShadow.mvPoints.reserve(32);
}

void cBoundingVolume::SetTransform(const cMatrix<float>& a_mtxTransform) {
  m_mtxTransform = a_mtxTransform;
  mbSizeUpdated = true;
}

void cBoundingVolume::SetPosition(const cVector3<float>& avPos) {
  m_mtxTransform.SetTranslation(avPos);
  mbPositionUpdated = true;
}

void cBoundingVolume::SetLocalMinMax(const cVector3<float>& avMin, const cVector3<float>& avMax) {
  mvLocalMin = avMin;
  mvLocalMax = avMax;
  mbSizeUpdated = true;
}

void cBoundingVolume::SetSize(const cVector3<float>& avSize) {
  mvLocalMax = avSize * 0.5f;
  mvLocalMin = avSize * -0.5f;
  mbSizeUpdated = true;
}

void cBoundingVolume::AddArrayPoints(const float* apArray, int alSize) {
  mlstArrays.push_back(cBVTempArray(apArray, alSize));
}

void cBoundingVolume::CreateFromPoints(int alStride) {
  mvLocalMax = cVector3<float>(-100000, -100000, -100000);
  mvLocalMin = cVector3<float>(100000, 100000, 100000);

  for (const cBVTempArray& array : mlstArrays) {
    for (int i = 0; i < array.mlSize; ++i) {
      const float* pVec = &array.mpArray[static_cast<size_t>(i) * alStride];
      if (pVec[0] < mvLocalMin.x) mvLocalMin.x = pVec[0];
      if (pVec[0] > mvLocalMax.x) mvLocalMax.x = pVec[0];
      if (pVec[1] < mvLocalMin.y) mvLocalMin.y = pVec[1];
      if (pVec[1] > mvLocalMax.y) mvLocalMax.y = pVec[1];
      if (pVec[2] < mvLocalMin.z) mvLocalMin.z = pVec[2];
      if (pVec[2] > mvLocalMax.z) mvLocalMax.z = pVec[2];
    }
  }
  mlstArrays.clear();

  mbPositionUpdated = true;
  mbSizeUpdated = true;
}

cVector3<float> cBoundingVolume::GetMax() {
  UpdateSize();
  return mvWorldMax;
}

cVector3<float> cBoundingVolume::GetMin() {
  UpdateSize();
  return mvWorldMin;
}

cVector3<float> cBoundingVolume::GetSize() {
  UpdateSize();
  return mvSize;
}

float cBoundingVolume::GetRadius() {
  UpdateSize();
  return mfRadius;
}

cVector3<float> cBoundingVolume::GetWorldCenter() {
  UpdateSize();
  return m_mtxTransform.GetTranslation() + mvPivot;
}

void cBoundingVolume::UpdateSize() {
  if (mbSizeUpdated) {
    // Only rotation and scale turn the corners; the translation is added per read below.
    const cMatrix<float> mtxRot = m_mtxTransform.GetRotation();
    cVector3<float> vCorners[8];
    GetBoxCorners(mvLocalMin, mvLocalMax, vCorners);

    mvMax = mvMin = cMath::MatrixMul(mtxRot, vCorners[0]);
    for (int i = 1; i < 8; ++i) {
      const cVector3<float> vCorner = cMath::MatrixMul(mtxRot, vCorners[i]);
      if (vCorner.x < mvMin.x) mvMin.x = vCorner.x;
      if (vCorner.x > mvMax.x) mvMax.x = vCorner.x;
      if (vCorner.y < mvMin.y) mvMin.y = vCorner.y;
      if (vCorner.y > mvMax.y) mvMax.y = vCorner.y;
      if (vCorner.z < mvMin.z) mvMin.z = vCorner.z;
      if (vCorner.z > mvMax.z) mvMax.z = vCorner.z;
    }

    mvSize = mvMax - mvMin;
    mvPivot = mvMax - mvSize * 0.5f;
    mfRadius = (mvMax - mvPivot).Length();

    mbSizeUpdated = false;
    mbPositionUpdated = true;
  }

  if (mbPositionUpdated) {
    const cVector3<float> vPos = m_mtxTransform.GetTranslation();
    mvWorldMax = vPos + mvMax;
    mvWorldMin = vPos + mvMin;
    mbPositionUpdated = false;
    mbShadowPlanesNeedUpdate = true;
  }
}

cShadowVolumeBV* cBoundingVolume::GetShadowVolume(const cVector3<float>& avLightPos, float afLightRange, bool abForce) {
  if (cMath::PointBVCollision(avLightPos, *this)) return nullptr;
  if (!abForce && !mbShadowPlanesNeedUpdate) return &mShadow;

  mShadow.mvPoints.clear();
  mShadow.mlPlaneCount = 0;

  UpdateSize();
  cVector3<float> vCorners[8];
  GetBoxCorners(mvWorldMin, mvWorldMax, vCorners);

  // Caps: faces turned towards the light, planes facing away from it into the box.
  for (int f = 0; f < 6; ++f) {
    const cVector3<float>& vNormal = gvFaces[f].mvNormal;
    const cVector3<float>& vFacePoint = vCorners[kvFacePoints[f]];
    gvFaces[f].mbLit = cMath::Vector3Dot(vNormal, vFacePoint - avLightPos) < 0;
    if (gvFaces[f].mbLit) {
      mShadow.mvPlanes[mShadow.mlPlaneCount].SetPlane(-vNormal.x, -vNormal.y, -vNormal.z,
                                                      cMath::Vector3Dot(vNormal, vFacePoint));
      ++mShadow.mlPlaneCount;
    }
  }
  mShadow.mlCapPlanes = mShadow.mlPlaneCount;

  // Silhouette: edges between a lit and an unlit face, extruded away from the light far
  // enough to pass the light's range from any corner.
  const float fExtrude = afLightRange * 1.4142135f;
  for (const cBVEdge& edge : kvBVEdges) {
    const bool bLit1 = gvFaces[edge.mlFace1].mbLit;
    const bool bLit2 = gvFaces[edge.mlFace2].mbLit;
    if (bLit1 == bLit2) continue;

    const cVector3<float>& vFirst = bLit1 ? vCorners[edge.mlPoint1] : vCorners[edge.mlPoint2];
    const cVector3<float>& vSecond = bLit1 ? vCorners[edge.mlPoint2] : vCorners[edge.mlPoint1];
    // A box flat along an axis (a wall, a floor, a portal) has edges of no length, whose quads
    // have no area and no plane.
    if (vFirst == vSecond) continue;
    cVector3<float> vDirFirst = vFirst - avLightPos;
    cVector3<float> vDirSecond = vSecond - avLightPos;
    vDirFirst.Normalise();
    vDirSecond.Normalise();

    mShadow.mvPoints.push_back(vFirst);
    mShadow.mvPoints.push_back(vSecond);
    mShadow.mvPoints.push_back(vSecond + vDirSecond * fExtrude);
    mShadow.mvPoints.push_back(vFirst + vDirFirst * fExtrude);
  }

  // Side planes, one per quad, normalised.
  for (size_t q = 0; q + 3 < mShadow.mvPoints.size(); q += 4) {
    const cVector3<float>* pQuad = &mShadow.mvPoints[q];
    cPlane<float>& plane = mShadow.mvPlanes[mShadow.mlPlaneCount];
    plane.FromPoints(pQuad[0], pQuad[1], pQuad[2]);
    plane.Normalise();
    ++mShadow.mlPlaneCount;
  }

  return &mShadow;
}

//--------------------------------------------------------------------------------------
// Serializer registration: the saved members, in order.

// clang-format off
kBeginSerializeBase(cBoundingVolume)
kSerializeVar(m_mtxTransform, eSerializeType_Matrixf)
kSerializeVar(mvLocalMax, eSerializeType_Vector3f)
kSerializeVar(mvLocalMin, eSerializeType_Vector3f)
kSerializeVar(mvMax, eSerializeType_Vector3f)
kSerializeVar(mvMin, eSerializeType_Vector3f)
kSerializeVar(mvPivot, eSerializeType_Vector3f)
kSerializeVar(mvWorldMax, eSerializeType_Vector3f)
kSerializeVar(mvWorldMin, eSerializeType_Vector3f)
kSerializeVar(mvPosition, eSerializeType_Vector3f)
kSerializeVar(mvSize, eSerializeType_Vector3f)
kSerializeVar(mfRadius, eSerializeType_Float32)
kEndSerialize()
// clang-format on

}  // namespace kes

//---------------------------------------------------------------------------------------
// Debug drawing

namespace kes {

void cBoundingVolume::DrawEdges(const cVector3<float>& avLightPos, float afLightRange,
                                iLowLevelGraphics* apLowLevelGraphics) {
  cShadowVolumeBV* pVolume = GetShadowVolume(avLightPos, afLightRange, false);
  if (pVolume == nullptr) return;

  apLowLevelGraphics->SetBlendActive(true);
  apLowLevelGraphics->SetBlendFunc(eBlendFunc_One, eBlendFunc_One);
  apLowLevelGraphics->SetDepthWriteActive(false);

  const cColor white(1, 1, 1, 1);
  for (int i = 0; i < pVolume->mlPlaneCount; ++i) pVolume->mvPlanes[i].CalcNormal();

  const cVector3<float> vCenter = GetWorldCenter();
  for (int i = 0; i < pVolume->mlCapPlanes; ++i) {
    apLowLevelGraphics->DrawLine(vCenter, vCenter - pVolume->mvPlanes[i].normal * 0.5f, white);
  }

  tVertexVec vQuad(4, cVertex(cColor(0.2f, 0, 0.2f, 1)));
  const int lQuads = static_cast<int>(pVolume->mvPoints.size()) / 4;
  for (int q = 0; q < lQuads; ++q) {
    for (int i = 0; i < 4; ++i) vQuad[i].pos = pVolume->mvPoints[q * 4 + i];
    apLowLevelGraphics->DrawQuad(vQuad, cColor(0.2f, 0, 0.2f, 1));
    const int lPlane = pVolume->mlCapPlanes + q;
    if (lPlane >= pVolume->mlPlaneCount) continue;
    const cVector3<float> vMiddle = (vQuad[0].pos + vQuad[1].pos) * 0.5f;
    apLowLevelGraphics->DrawLine(vMiddle, vMiddle - pVolume->mvPlanes[lPlane].normal * 0.5f, white);
  }

  apLowLevelGraphics->SetBlendActive(false);
  apLowLevelGraphics->SetDepthWriteActive(true);
}

}  // namespace kes
