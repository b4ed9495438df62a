// View frustum: planes, bounding sphere, far corners and the volume tests.

#include "math/Frustum.h"

#include <cmath>

#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "math/ShadowVolumeBV.h"

namespace kes {

// Keeps the camera's view volume in several forms at once and tests bounding volumes, lines and
// quads against it. SetViewProjMatrix is the entry point: it stores the matrices and lens values,
// then rebuilds the planes, the bounding sphere, the far corners and the box from them, so the
// tests mean nothing until it has run and it must run again after each camera change. The volume
// tests go from cheap to exact, sphere first and box corners last, and treat a positive plane
// distance as inside. Line and quad tests hand the planes to cMath as opposing pairs.
cFrustum::cFrustum()
    : mfFarPlane(0),
      mfNearPlane(0),
      mfAspect(0),
      mfFOV(0),
      mbInfFarPlane(false),
      m_mtxViewProj(cMatrix<float>::Zero),
      m_mtxModelView(cMatrix<float>::Zero),
      mfBoundingSphereRadius(0) {}

void cFrustum::SetViewProjMatrix(const cMatrix<float>& a_mtxProj, const cMatrix<float>& a_mtxView, float afFarPlane,
                                 float afNearPlane, float afFOV, float afAspect, const cVector3<float>& avOrigin,
                                 bool abInfFarPlane) {
  m_mtxViewProj = cMath::MatrixMul(a_mtxProj, a_mtxView);
  m_mtxModelView = a_mtxView;

  mfFarPlane = afFarPlane;
  mfNearPlane = afNearPlane;
  mfFOV = afFOV;
  mfAspect = afAspect;
  mvOrigin = avOrigin;
  mbInfFarPlane = abInfFarPlane;

  mOriginBV.SetSize(cVector3<float>(afNearPlane * 2, afNearPlane * 2, afNearPlane * 2));
  mOriginBV.SetPosition(mvOrigin);

  // The stored fields above must be set before these calls, which read them instead of taking
  // arguments. UpdateBV has to follow UpdateEndPoints because it builds its box from the corners
  // written there.
  UpdatePlanes();
  UpdateSphere();
  UpdateEndPoints();
  UpdateBV();
}

// Row 2 of the view matrix is the camera's +z axis in world space. The camera looks down -z, so
// this vector points against the viewing direction, and UpdateSphere subtracts it to move ahead.
cVector3<float> cFrustum::GetForward() const {
  return cVector3<float>(m_mtxModelView.m[2][0], m_mtxModelView.m[2][1], m_mtxModelView.m[2][2]);
}

//--------------------------------------------------------------------------------------
// Volume tests

eFrustumCollision cFrustum::CollideBoundingVolume(cBoundingVolume* apBV) {
  if (CollideFustrumSphere(apBV) == eFrustumCollision_Outside) return eFrustumCollision_Outside;

  const cVector3<float> vCenter = apBV->GetWorldCenter();
  const float fRadius = apBV->GetRadius();
  // With radius 2, a distance of -3 rejects the volume, 5 moves on to the next plane, and 1 means
  // the sphere straddles the plane, where the box gives a tighter answer. CollideBVAABB starts
  // again from plane 0, so the planes not reached here are still tested.
  for (int i = 0; i < PlanesInUse(); ++i) {
    const float fDist = cMath::PlaneToPointDist(mPlane[i], vCenter);
    if (fDist < -fRadius) return eFrustumCollision_Outside;
    if (std::fabs(fDist) < fRadius) return CollideBVAABB(apBV);
  }
  return eFrustumCollision_Inside;
}

// Comparing squared lengths saves a square root. Overlap never proves containment, so the result
// is Outside or Intersect, not Inside.
eFrustumCollision cFrustum::CollideFustrumSphere(cBoundingVolume* apBV) {
  const cVector3<float> vDiff = mvBoundingSphereCenter - apBV->GetWorldCenter();
  const float fRadiusSum = mfBoundingSphereRadius + apBV->GetRadius();
  if (vDiff.SqrLength() > fRadiusSum * fRadiusSum) return eFrustumCollision_Outside;
  return eFrustumCollision_Intersect;
}

eFrustumCollision cFrustum::CollideBVSphere(cBoundingVolume* apBV) {
  const cVector3<float> vCenter = apBV->GetWorldCenter();
  const float fRadius = apBV->GetRadius();
  for (int i = 0; i < PlanesInUse(); ++i) {
    const float fDist = cMath::PlaneToPointDist(mPlane[i], vCenter);
    if (fDist < -fRadius) return eFrustumCollision_Outside;
    // Returns at the first straddled plane, without testing the later ones.
    if (std::fabs(fDist) < fRadius) return eFrustumCollision_Intersect;
  }
  return eFrustumCollision_Inside;
}

eFrustumCollision cFrustum::CollideBVAABB(cBoundingVolume* apBV) {
  // The eight world-box corners in corner order, then the volume's position.
  const cVector3<float> vMax = apBV->GetMax();
  const cVector3<float> vMin = apBV->GetMin();
  cVector3<float> vPoints[9];
  for (int i = 0; i < 8; ++i) {
    vPoints[i] = cVector3<float>((i & 4) ? vMin.x : vMax.x, (i & 2) ? vMin.y : vMax.y, (i & 1) ? vMin.z : vMax.z);
  }
  vPoints[8] = apBV->GetPosition();

  int lTotalIn = 0;
  for (int i = 0; i < PlanesInUse(); ++i) {
    int lInCount = 9;
    for (const cVector3<float>& vPoint : vPoints) {
      if (cMath::PlaneToPointDist(mPlane[i], vPoint) < 0) --lInCount;
    }
    // Only a single plane with all nine points behind it proves the box is outside. A box near a
    // frustum corner can have its points behind different planes and is then reported as
    // Intersect.
    if (lInCount == 0) return eFrustumCollision_Outside;
    if (lInCount == 9) ++lTotalIn;
  }
  if (lTotalIn == PlanesInUse()) return eFrustumCollision_Inside;
  return eFrustumCollision_Intersect;
}

bool cFrustum::CheckLineIntersection(const cVector3<float>& avPoint1, const cVector3<float>& avPoint2) {
  // Three pairs cover all six planes, whatever PlanesInUse() returns. This relies on UpdatePlanes
  // storing opposite planes next to each other.
  return cMath::CheckFrustumLineIntersection(mPlane, avPoint1, avPoint2, 3);
}

bool cFrustum::CheckQuadMeshIntersection(const std::vector<cVector3<float>>* apPoints) {
  return cMath::CheckFrustumQuadMeshIntersection(mPlane, apPoints, 3);
}

bool cFrustum::CheckVolumeIntersection(cShadowVolumeBV* apVolume) {
  if (CheckQuadMeshIntersection(&apVolume->mvPoints)) return true;

  // The shadow volume's planes from its second one, taken as pairs.
  const int lPairs = (apVolume->mlPlaneCount - 1) / 2;
  // Catches a volume whose quad edges all miss the frustum, by testing the lines from the eye to
  // the far corners instead. Five planes give two pairs, planes 1 to 4.
  for (const cVector3<float>& vEnd : mvEndPoints) {
    if (cMath::CheckFrustumLineIntersection(&apVolume->mvPlanes[1], mvOrigin, vEnd, lPairs)) return true;
  }
  return false;
}

//--------------------------------------------------------------------------------------
// Rebuilding

void cFrustum::UpdatePlanes() {
  const float(*m)[4] = m_mtxViewProj.m;
  // Row 3 plus or minus row k of projection * view: the clip-space tests -w <= x, y, z <= w.
  const int kvRows[6] = {0, 0, 1, 1, 2, 2};
  // The order is left, right, bottom, top, near, far. The pair tests need opposites adjacent, and
  // the far plane at index 5 is the one a loop over five planes leaves out.
  for (int i = 0; i < 6; ++i) {
    const int k = kvRows[i];
    const float fSign = (i % 2 == 0) ? 1.0f : -1.0f;
    mPlane[i] = cPlane<float>(m[3][0] + fSign * m[k][0], m[3][1] + fSign * m[k][1], m[3][2] + fSign * m[k][2],
                              m[3][3] + fSign * m[k][3]);
    // Distances are compared with radii in world units, which holds only for unit-length normals.
    mPlane[i].Normalise();
    mPlane[i].CalcNormal();
  }
}

void cFrustum::UpdateSphere() {
  const float fViewLen = mfFarPlane - mfNearPlane;
  // Halfway between the planes: near 1 and far 101 give a length of 100 and a centre 51 ahead of
  // the origin.
  const float fCenterDist = mfNearPlane + fViewLen * 0.5f;
  const float fHeight = fViewLen * static_cast<float>(std::tan(static_cast<double>(mfFOV * 0.5f)));
  const float fWidth = fHeight * mfAspect;

  const float fDepth = fCenterDist - fViewLen;
  mfBoundingSphereRadius = std::sqrt(fDepth * fDepth + fHeight * fHeight + fWidth * fWidth);
  mvBoundingSphereCenter = mvOrigin - GetForward() * fCenterDist;
}

void cFrustum::UpdateEndPoints() {
  const float(*m)[4] = m_mtxModelView.m;
  // The rows of the view matrix's rotation part are the camera's axes in world space, provided the
  // view has no scale.
  const cVector3<float> vRight(m[0][0], m[0][1], m[0][2]);
  const cVector3<float> vUp(m[1][0], m[1][1], m[1][2]);
  const cVector3<float> vDir = -cVector3<float>(m[2][0], m[2][1], m[2][2]);

  // The half-width is far * sin(aspect * fov / 2) / cos(fov / 2), the value the far corners
  // have always had; it is close to, but not, far * aspect * tan(fov / 2).
  const double fHalfFov = static_cast<double>(mfFOV / 2);
  const float fY = mfFarPlane * static_cast<float>(std::tan(fHalfFov));
  const float fX = mfFarPlane * static_cast<float>(std::sin(static_cast<double>(mfAspect * mfFOV / 2))) /
                   static_cast<float>(std::cos(fHalfFov));

  const cVector3<float> vFarCenter = mvOrigin + vDir * mfFarPlane;
  // Corner order is top left, top right, bottom left, bottom right; Draw's edge table depends on
  // it.
  mvEndPoints[0] = vFarCenter - vRight * fX + vUp * fY;
  mvEndPoints[1] = vFarCenter + vRight * fX + vUp * fY;
  mvEndPoints[2] = vFarCenter - vRight * fX - vUp * fY;
  mvEndPoints[3] = vFarCenter + vRight * fX - vUp * fY;
}

void cFrustum::UpdateBV() {
  // Starting at the origin keeps the eye inside the box and gives the comparisons a valid first
  // value.
  cVector3<float> vMin = mvOrigin;
  cVector3<float> vMax = mvOrigin;
  for (const cVector3<float>& vPoint : mvEndPoints) {
    if (vPoint.x < vMin.x) vMin.x = vPoint.x;
    if (vPoint.x > vMax.x) vMax.x = vPoint.x;
    if (vPoint.y < vMin.y) vMin.y = vPoint.y;
    if (vPoint.y > vMax.y) vMax.y = vPoint.y;
    if (vPoint.z < vMin.z) vMin.z = vPoint.z;
    if (vPoint.z > vMax.z) vMax.z = vPoint.z;
  }
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
}

}  // namespace kes

//---------------------------------------------------------------------------------------
// Debug drawing

namespace kes {

void cFrustum::Draw(iLowLevelGraphics* apLowLevelGraphics) {
  const cColor white(1, 1, 1, 1);
  for (const cVector3<float>& vEnd : mvEndPoints) apLowLevelGraphics->DrawLine(mvOrigin, vEnd, white);
  // The pairs 0-1, 2-3, 0-2 and 1-3 are the sides of the far rectangle; 1-2 and 3-0 are its
  // diagonals.
  const int vEdges[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
  for (const auto& edge : vEdges) apLowLevelGraphics->DrawLine(mvEndPoints[edge[0]], mvEndPoints[edge[1]], white);
}

}  // namespace kes
