// cMath intersection tests: rectangles, bounding volumes, planes and screen rectangles.

#include <algorithm>
#include <cmath>

#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "math/ScreenRect.h"

namespace kes {

// The four edges of a quad, as corner pairs.
static const int kvQuadPairs[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

//--------------------------------------------------------------------------------------
// Rectangles

bool cMath::BoxCollision(cRect2<int> aRect1, cRect2<int> aRect2) {
  return aRect2.x + aRect2.w - 1 >= aRect1.x && aRect1.x + aRect1.w - 1 >= aRect2.x &&
         aRect2.y + aRect2.h - 1 >= aRect1.y && aRect1.y + aRect1.h - 1 >= aRect2.y;
}

bool cMath::BoxCollision(cRect2<float> aRect1, cRect2<float> aRect2) {
  return !(aRect1.x > aRect2.x + aRect2.w || aRect2.x > aRect1.x + aRect1.w) &&
         !(aRect1.y > aRect2.y + aRect2.h || aRect2.y > aRect1.y + aRect1.h);
}

bool cMath::PointBoxCollision(cVector2<float> avPoint, cRect2<float> aRect) {
  return avPoint.x >= aRect.x && avPoint.x <= aRect.x + aRect.w && avPoint.y >= aRect.y &&
         avPoint.y <= aRect.y + aRect.h;
}

bool cMath::BoxFit(cRect2<int> aRectSrc, cRect2<int> aRectDest) {
  return aRectDest.w >= aRectSrc.w && aRectDest.h >= aRectSrc.h &&
         aRectDest.x + aRectDest.w >= aRectSrc.x + aRectSrc.w && aRectDest.y + aRectDest.h >= aRectSrc.y + aRectSrc.h &&
         aRectSrc.x >= aRectDest.x && aRectSrc.y >= aRectDest.y;
}

bool cMath::BoxFit(cRect2<float> aRectSrc, cRect2<float> aRectDest) {
  return aRectDest.w >= aRectSrc.w && aRectDest.h >= aRectSrc.h &&
         aRectDest.x + aRectDest.w >= aRectSrc.x + aRectSrc.w && aRectDest.y + aRectDest.h >= aRectSrc.y + aRectSrc.h &&
         aRectSrc.x >= aRectDest.x && aRectSrc.y >= aRectDest.y;
}

void cMath::ClipRect(cRect2<float>& aRect, const cRect2<float>& aClipRect) {
  if (aRect.x < aClipRect.x) {
    aRect.w -= aClipRect.x - aRect.x;
    aRect.x = aClipRect.x;
  }
  if (aRect.y < aClipRect.y) {
    aRect.h -= aClipRect.y - aRect.y;
    aRect.y = aClipRect.y;
  }
  if (aRect.x + aRect.w > aClipRect.x + aClipRect.w) aRect.w -= (aRect.x + aRect.w) - (aClipRect.x + aClipRect.w);
  if (aRect.y + aRect.h > aClipRect.y + aClipRect.h) aRect.h -= (aRect.y + aRect.h) - (aClipRect.y + aClipRect.h);
}

//--------------------------------------------------------------------------------------
// Volumes and planes

float cMath::PlaneToPointDist(const cPlane<float>& aPlane, const cVector3<float>& avVec) {
  return aPlane.a * avVec.x + aPlane.b * avVec.y + aPlane.c * avVec.z + aPlane.d;
}

bool cMath::CheckCollisionBV(cBoundingVolume& aBV1, cBoundingVolume& aBV2) {
  const cVector3<float> vMin1 = aBV1.GetMin(), vMax1 = aBV1.GetMax();
  const cVector3<float> vMin2 = aBV2.GetMin(), vMax2 = aBV2.GetMax();
  if (vMin2.x > vMax1.x || vMin1.x > vMax2.x) return false;
  if (vMin2.y > vMax1.y || vMin1.y > vMax2.y) return false;
  if (vMin2.z > vMax1.z || vMin1.z > vMax2.z) return false;
  return true;
}

bool cMath::PointBVCollision(const cVector3<float>& avPoint, cBoundingVolume& aBV) {
  const cVector3<float> vMin = aBV.GetMin(), vMax = aBV.GetMax();
  return avPoint.x >= vMin.x && avPoint.x <= vMax.x && avPoint.y >= vMin.y && avPoint.y <= vMax.y &&
         avPoint.z >= vMin.z && avPoint.z <= vMax.z;
}

bool cMath::CheckSphereInPlanes(const cVector3<float>& avCenter, float afRadius, const cPlane<float>* apPlanes,
                                int alPlaneCount) {
  for (int i = 0; i < alPlaneCount; ++i) {
    if (PlaneToPointDist(apPlanes[i], avCenter) < -afRadius) return false;
  }
  return true;
}

void cMath::PlaneIntersectionLine(const cPlane<float>& aPlane1, const cPlane<float>& aPlane2, cVector3<float>& avDir,
                                  cVector3<float>& avPoint) {
  avDir =
      Vector3Cross(cVector3<float>(aPlane1.a, aPlane1.b, aPlane1.c), cVector3<float>(aPlane2.a, aPlane2.b, aPlane2.c));

  // Solves b1 y + c1 z = d1 and b2 y + c2 z = d2 with x = 0.
  const float fMul = -aPlane2.b / aPlane1.b;
  avPoint.x = 0;
  avPoint.z = (aPlane1.d * fMul + aPlane2.d) / (fMul * aPlane1.c + aPlane2.c);
  avPoint.y = (aPlane1.d - avPoint.z * aPlane1.c) / aPlane1.b;
}

bool cMath::CheckFrustumLineIntersection(const cPlane<float>* apPlanePairs, const cVector3<float>& avStart,
                                         const cVector3<float>& avEnd, int alPairNum) {
  for (int i = 0; i < alPairNum; ++i) {
    const cPlane<float>& plane0 = apPlanePairs[i * 2];
    const cPlane<float>& plane1 = apPlanePairs[i * 2 + 1];
    const float fStart0 = PlaneToPointDist(plane0, avStart);
    const float fStart1 = PlaneToPointDist(plane1, avStart);
    const float fEnd0 = PlaneToPointDist(plane0, avEnd);
    const float fEnd1 = PlaneToPointDist(plane1, avEnd);

    if ((fStart0 >= 0 && fStart1 >= 0) || (fEnd0 >= 0 && fEnd1 >= 0)) continue;

    // A segment that runs from beyond one plane of the pair to beyond the other crosses
    // the slab between them.
    if (fStart1 < 0 && fStart0 >= 0 && fEnd0 < 0 && fEnd1 >= 0) continue;
    if (fStart0 < 0 && fStart1 >= 0 && fEnd1 < 0 && fEnd0 >= 0) continue;

    return false;
  }
  return true;
}

bool cMath::CheckFrustumQuadMeshIntersection(const cPlane<float>* apPlanePairs,
                                             const std::vector<cVector3<float>>* apPoints, int alPairNum) {
  const std::vector<cVector3<float>>& vPoints = *apPoints;
  // Only whole quads are looked at; trailing points that do not fill one are ignored.
  const size_t lQuadNum = vPoints.size() / 4;
  for (size_t q = 0; q < lQuadNum; ++q) {
    const cVector3<float>* pQuad = &vPoints[q * 4];
    for (const int* pPair : kvQuadPairs) {
      if (CheckFrustumLineIntersection(apPlanePairs, pQuad[pPair[0]], pQuad[pPair[1]], alPairNum)) return true;
    }
  }
  return false;
}

// Truncates towards zero like a plain cast, but saturates at +-1e9 pixels: a box projected
// far off the screen must give neither an undefined conversion nor an overflowing width.
static int TruncToInt(float afX) {
  const float kfLimit = 1e9f;
  if (!(afX > -kfLimit)) return -1000000000;  // NaN too
  if (afX >= kfLimit) return 1000000000;
  return static_cast<int>(afX);
}

namespace {

// The pixel rectangle (y down from the top) around view-space points that lie on or in front
// of the near plane, clamped to the screen.
cRect2<int> ScreenRectOfViewPoints(const cVector3<float>* apPoints, int alCount, const cMatrix<float>& a_mtxProj,
                                   const cVector2<int>& avScreenSize) {
  float fMinX = 0, fMaxX = 0, fMinY = 0, fMaxY = 0;
  for (int i = 0; i < alCount; ++i) {
    const cVector3<float> vProj = cMath::MatrixMulDivideW(a_mtxProj, apPoints[i]);
    if (i == 0 || vProj.x < fMinX) fMinX = vProj.x;
    if (i == 0 || vProj.x > fMaxX) fMaxX = vProj.x;
    if (i == 0 || vProj.y < fMinY) fMinY = vProj.y;
    if (i == 0 || vProj.y > fMaxY) fMaxY = vProj.y;
  }
  if (fMinX < -1) fMinX = -1;
  if (fMinY < -1) fMinY = -1;
  if (fMaxX > 1) fMaxX = 1;
  if (fMaxY > 1) fMaxY = 1;

  const float fHalfW = static_cast<float>(avScreenSize.x) * 0.5f;
  const float fHalfH = static_cast<float>(avScreenSize.y) * 0.5f;
  int lLeft = TruncToInt(fMinX * fHalfW + fHalfW);
  int lTop = TruncToInt(fHalfH - fMaxY * fHalfH);
  int lRight = TruncToInt(fMaxX * fHalfW + fHalfW);
  int lBottom = TruncToInt(fHalfH - fMinY * fHalfH);
  if (lLeft < 0) lLeft = 0;
  if (lTop < 0) lTop = 0;
  if (lRight > avScreenSize.x - 1) lRight = avScreenSize.x - 1;
  if (lBottom > avScreenSize.y - 1) lBottom = avScreenSize.y - 1;
  return cRect2<int>(lLeft, lTop, lRight - lLeft + 1, lBottom - lTop + 1);
}

void ViewCornersOf(cBoundingVolume& aBV, const cMatrix<float>& a_mtxView, cVector3<float>* apDest) {
  const cVector3<float> vMax = aBV.GetMax();
  const cVector3<float> vMin = aBV.GetMin();
  // Corner i has the maximum x when bit 2 is clear, y bit 1, z bit 0.
  for (int i = 0; i < 8; ++i) {
    const cVector3<float> vCorner((i & 4) ? vMin.x : vMax.x, (i & 2) ? vMin.y : vMax.y, (i & 1) ? vMin.z : vMax.z);
    apDest[i] = cMath::MatrixMul(a_mtxView, vCorner);
  }
}

}  // namespace

bool cMath::GetClipRectFromBV(cRect2<int>& aDestRect, cBoundingVolume& aBV, const cMatrix<float>& a_mtxView,
                              const cMatrix<float>& a_mtxProj, float afNearClipPlane,
                              const cVector2<int>& avScreenSize) {
  cVector3<float> vViewCorners[8];
  ViewCornersOf(aBV, a_mtxView, vViewCorners);
  for (const cVector3<float>& vCorner : vViewCorners) {
    if (vCorner.z > -afNearClipPlane) return false;
  }
  aDestRect = ScreenRectOfViewPoints(vViewCorners, 8, a_mtxProj, avScreenSize);
  return true;
}

bool GetNearClippedRectFromBV(cRect2<int>& aDestRect, cBoundingVolume& aBV, const cMatrix<float>& a_mtxView,
                              const cMatrix<float>& a_mtxProj, float afNearClipPlane,
                              const cVector2<int>& avScreenSize) {
  cVector3<float> vViewCorners[8];
  ViewCornersOf(aBV, a_mtxView, vViewCorners);
  // The corners in front of the near plane and the points where the box's edges pass through
  // it: the part of the box the camera can see lies within them. Edges join corners that
  // differ in one bit.
  const float fPlaneZ = -afNearClipPlane;
  cVector3<float> vPoints[8 + 12];
  int lCount = 0;
  for (int i = 0; i < 8; ++i) {
    const bool bInFront = vViewCorners[i].z <= fPlaneZ;
    if (bInFront) vPoints[lCount++] = vViewCorners[i];
    for (int lBit = 1; lBit < 8; lBit <<= 1) {
      const int j = i | lBit;
      if (j == i) continue;
      const cVector3<float>& vA = vViewCorners[i];
      const cVector3<float>& vB = vViewCorners[j];
      if (bInFront == (vB.z <= fPlaneZ)) continue;
      const float fT = (fPlaneZ - vA.z) / (vB.z - vA.z);
      vPoints[lCount++] = cVector3<float>(vA.x + (vB.x - vA.x) * fT, vA.y + (vB.y - vA.y) * fT, fPlaneZ);
    }
  }
  if (lCount == 0) {
    aDestRect = cRect2<int>(0, 0, 0, 0);
    return false;
  }
  aDestRect = ScreenRectOfViewPoints(vPoints, lCount, a_mtxProj, avScreenSize);
  return true;
}

bool GetClipRectFromSphere(cRect2<int>& aDestRect, const cVector3<float>& avViewCentre, float afRadius,
                           const cMatrix<float>& a_mtxProj, float afNearClipPlane, const cVector2<int>& avScreenSize) {
  // A hair wider than the sphere, so that rounding never leaves out a pixel it covers.
  const double fR = static_cast<double>(afRadius) * 1.001 + 1e-4;
  const double fD = -static_cast<double>(avViewCentre.z);
  if (afRadius <= 0 || fD - fR < afNearClipPlane) return false;
  // Per axis, the slopes (coordinate over depth) of the two lines from the eye that touch the
  // sphere's outline: the roots of s^2 (d^2 - r^2) - 2 s c d + (c^2 - r^2) = 0.
  double vLow[2], vHigh[2];
  const double vCentre[2] = {avViewCentre.x, avViewCentre.y};
  for (int i = 0; i < 2; ++i) {
    const double fC = vCentre[i];
    const double fRoot = fR * std::sqrt(fC * fC + fD * fD - fR * fR);
    const double fDenom = fD * fD - fR * fR;
    vLow[i] = (fC * fD - fRoot) / fDenom;
    vHigh[i] = (fC * fD + fRoot) / fDenom;
  }
  // Two points at depth 1 on those lines bound the outline's projection.
  const cVector3<float> vPoints[2] = {
      cVector3<float>(static_cast<float>(vLow[0]), static_cast<float>(vLow[1]), -1.0f),
      cVector3<float>(static_cast<float>(vHigh[0]), static_cast<float>(vHigh[1]), -1.0f)};
  aDestRect = ScreenRectOfViewPoints(vPoints, 2, a_mtxProj, avScreenSize);
  return true;
}

cRect2<int> IntersectScreenRects(const cRect2<int>& aA, const cRect2<int>& aB) {
  const int lX = std::max(aA.x, aB.x), lY = std::max(aA.y, aB.y);
  const int lW = std::min(aA.x + aA.w, aB.x + aB.w) - lX, lH = std::min(aA.y + aA.h, aB.y + aB.h) - lY;
  return lW > 0 && lH > 0 ? cRect2<int>(lX, lY, lW, lH) : cRect2<int>(0, 0, 0, 0);
}

cRect2<int> UniteScreenRects(const cRect2<int>& aA, const cRect2<int>& aB) {
  if (IsEmptyScreenRect(aA)) return aB;
  if (IsEmptyScreenRect(aB)) return aA;
  const int lX = std::min(aA.x, aB.x), lY = std::min(aA.y, aB.y);
  return cRect2<int>(lX, lY, std::max(aA.x + aA.w, aB.x + aB.w) - lX, std::max(aA.y + aA.h, aB.y + aB.h) - lY);
}

}  // namespace kes
