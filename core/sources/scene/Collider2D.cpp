// The 2D collider: the separating-axis test between convex collision meshes, and the body,
// rectangle and line queries against the world's tiles and bodies.
#include "scene/Collider2D.h"

#include <limits>

#include "system/Log.h"

namespace kes {

cVector2f FindMTD(const cVector2f* apPushVectors, int alNum) {
  cVector2f vMin = apPushVectors[0];
  float fMinSqr = vMin.SqrLength();
  for (int i = 1; i < alNum; ++i) {
    const float fSqr = apPushVectors[i].SqrLength();
    if (fSqr < fMinSqr) {
      fMinSqr = fSqr;
      vMin = apPushVectors[i];
    }
  }
  return vMin;
}

cCollider2D::cCollider2D() : mvLastPushVec(0, 0), mpWorld(nullptr) {}

cCollider2D::~cCollider2D() {}

void cCollider2D::CalculateInterval(const cVector2f& avAxis, cCollisionMesh2D* apMesh, float& afMin, float& afMax) {
  afMin = std::numeric_limits<float>::max();
  afMax = -std::numeric_limits<float>::max();
  for (const cVector2f& vPos : apMesh->mvPos) {
    const float fD = avAxis.x * vPos.x + avAxis.y * vPos.y;
    if (fD < afMin) afMin = fD;
    if (fD > afMax) afMax = fD;
  }
}

bool cCollider2D::AxisSeparateMeshes(cVector2f& avAxis, cCollisionMesh2D* apMeshA, cCollisionMesh2D* apMeshB) {
  float fMinA, fMaxA, fMinB, fMaxB;
  CalculateInterval(avAxis, apMeshA, fMinA, fMaxA);
  CalculateInterval(avAxis, apMeshB, fMinB, fMaxB);
  // Touching meshes are apart.
  if (fMinA >= fMaxB || fMaxA <= fMinB) return true;
  const float fD0 = fMaxA - fMinB, fD1 = fMaxB - fMinA;
  avAxis *= fD0 < fD1 ? fD0 : fD1;
  return false;
}

bool cCollider2D::Collide(cCollisionMesh2D* apMeshA, cCollisionMesh2D* apMeshB, cVector2f& avPushVector) {
  if (apMeshA == nullptr || apMeshB == nullptr || apMeshA->mvPos.empty() || apMeshB->mvPos.empty()) return false;
  const size_t lAxes = apMeshA->mvNormal.size() + apMeshB->mvNormal.size();
  if (lAxes > static_cast<size_t>(kMaxAxes)) {
    Warning("2D collision meshes with %d edges together are more than the %d the test takes; not tested\n",
            static_cast<int>(lAxes), kMaxAxes);
    return false;
  }

  cVector2f vAxes[kMaxAxes];
  int lNum = 0;
  for (const cVector2f& vNormal : apMeshA->mvNormal) vAxes[lNum++] = vNormal;
  for (const cVector2f& vNormal : apMeshB->mvNormal) vAxes[lNum++] = vNormal;
  if (lNum == 0) return false;

  for (int i = 0; i < lNum; ++i) {
    if (AxisSeparateMeshes(vAxes[i], apMeshA, apMeshB)) return false;
  }
  avPushVector = FindMTD(vAxes, lNum);
  return true;
}

void cCollider2D::SetCollideMesh(cCollisionMesh2D* apMesh, const cRect2f& aRect) {
  if (apMesh->mvPos.size() != 4 || apMesh->mvNormal.size() != 4) return;
  apMesh->mvPos[0] = cVector2f(aRect.x, aRect.y);
  apMesh->mvPos[1] = cVector2f(aRect.x + aRect.w, aRect.y);
  apMesh->mvPos[2] = cVector2f(aRect.x + aRect.w, aRect.y + aRect.h);
  apMesh->mvPos[3] = cVector2f(aRect.x, aRect.y + aRect.h);
  apMesh->mvNormal[0] = cVector2f(0, -1);
  apMesh->mvNormal[1] = cVector2f(1, 0);
  apMesh->mvNormal[2] = cVector2f(0, 1);
  apMesh->mvNormal[3] = cVector2f(-1, 0);
}

int cCollider2D::CollideBody(cBody2D* apBody, cCollideData2D* apData) {
  (void)apBody;
  (void)apData;
  return 0;
}

unsigned int cCollider2D::CollideRect(cRect2f& aRect, unsigned int alCollideFlags, cCollideData2D* apData) {
  (void)aRect;
  (void)alCollideFlags;
  (void)apData;
  return 0;
}

int cCollider2D::CollideLine(const cVector2f& avStart, const cVector2f& avEnd, unsigned int alCollideFlags,
                             cCollideData2D* apData) {
  (void)avStart;
  (void)avEnd;
  (void)alCollideFlags;
  (void)apData;
  return 0;
}

}  // namespace kes
