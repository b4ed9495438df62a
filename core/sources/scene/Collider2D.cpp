// The 2D collider: the separating-axis test between convex collision meshes, and the body,
// rectangle and line queries against the world's tiles and bodies.
#include "scene/Collider2D.h"

#include <cmath>
#include <limits>
#include <memory>

#include "math/Math.h"
#include "scene/Body2D.h"
#include "scene/GridMap2D.h"
#include "scene/TileMap.h"
#include "scene/TileMapIt.h"
#include "scene/World2D.h"
#include "system/Log.h"

namespace kes {

// Picks the shortest vector, comparing squared lengths to save the roots. Element 0 is read
// unchecked, so alNum must be at least 1. Of (0, -3) and (2, 0) the second wins, 4 against 9; on a
// tie the earlier one stays.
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
  // The interval starts inside out so that the first vertex sets both ends. The lower limit is
  // minus max(), since min() of a float type is its smallest positive normal value.
  afMin = std::numeric_limits<float>::max();
  afMax = -std::numeric_limits<float>::max();
  for (const cVector2f& vPos : apMesh->mvPos) {
    const float fD = avAxis.x * vPos.x + avAxis.y * vPos.y;
    if (fD < afMin) afMin = fD;
    if (fD > afMax) afMax = fD;
  }
}

// The axis is both input and output: when the meshes overlap, it is scaled into the push along
// that axis. It must have unit length for the push to equal the depth of the overlap.
bool cCollider2D::AxisSeparateMeshes(cVector2f& avAxis, cCollisionMesh2D* apMeshA, cCollisionMesh2D* apMeshB) {
  float fMinA, fMaxA, fMinB, fMaxB;
  CalculateInterval(avAxis, apMeshA, fMinA, fMaxA);
  CalculateInterval(avAxis, apMeshB, fMinB, fMaxB);
  // Touching meshes are apart.
  if (fMinA >= fMaxB || fMaxA <= fMinB) return true;
  // These are the two ways out, one to each side, and the shorter is taken. With A from 0 to 10
  // and B from 8 to 20 they are 2 and 20, so the axis (1, 0) becomes (2, 0).
  const float fD0 = fMaxA - fMinB, fD1 = fMaxB - fMinA;
  avAxis *= fD0 < fD1 ? fD0 : fD1;
  return false;
}

bool cCollider2D::Collide(cCollisionMesh2D* apMeshA, cCollisionMesh2D* apMeshB, cVector2f& avPushVector) {
  // On each path that returns false the push vector is left as it was; CollideBody and CollideRect
  // rely on that to keep the push of their last hit.
  if (apMeshA == nullptr || apMeshB == nullptr || apMeshA->mvPos.empty() || apMeshB->mvPos.empty()) return false;
  const size_t lAxes = apMeshA->mvNormal.size() + apMeshB->mvNormal.size();
  // The axes go into an array of fixed size, so the count has to be checked before anything is
  // copied.
  if (lAxes > static_cast<size_t>(kMaxAxes)) {
    Warning("2D collision meshes with %d edges together are more than the %d the test takes; not tested\n",
            static_cast<int>(lAxes), kMaxAxes);
    return false;
  }

  // The axes are copies because the test scales them; working on the meshes would spoil their
  // normals.
  cVector2f vAxes[kMaxAxes];
  int lNum = 0;
  for (const cVector2f& vNormal : apMeshA->mvNormal) vAxes[lNum++] = vNormal;
  for (const cVector2f& vNormal : apMeshB->mvNormal) vAxes[lNum++] = vNormal;
  // With no axis nothing can be tested, and FindMTD needs at least one vector.
  if (lNum == 0) return false;

  for (int i = 0; i < lNum; ++i) {
    // One axis with a gap proves that convex meshes are apart, so the rest need no test.
    if (AxisSeparateMeshes(vAxes[i], apMeshA, apMeshB)) return false;
  }
  // All axes overlap, and the shortest push is the least movement that parts the meshes. Its sign
  // follows the normal it came from, so it may point either way.
  avPushVector = FindMTD(vAxes, lNum);
  return true;
}

void cCollider2D::SetCollideMesh(cCollisionMesh2D* apMesh, const cRect2f& aRect) {
  // The mesh must already have four corners and four normals; any other mesh is left unchanged.
  // The corners run round the rectangle from (x, y), and each normal faces out of the edge that
  // starts at the corner of the same index.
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

namespace {
// Turns a push so that it points from what was hit towards what is pushed.
void OrientPush(cVector2f& avPush, const cVector2f& avFrom, const cVector2f& avTo) {
  const cVector2f vD = avTo - avFrom;
  // A negative dot product means that the push points back at what was hit. With the hit at (0,
  // 0), the pushed at (10, 0) and a push of (-2, 0), the product is -20 and the push becomes (2,
  // 0).
  if (avPush.x * vD.x + avPush.y * vD.y < 0) avPush = avPush * -1.0f;
}
}  // namespace

// Pushes the body out of the tiles of each colliding layer, then out of at most one other body.
// Returns 1 if anything was hit, otherwise 0. What was hit is added to apData, which may be null.
int cCollider2D::CollideBody(cBody2D* apBody, cCollideData2D* apData) {
  if (mpWorld == nullptr || apBody == nullptr || apBody->GetCollisionMesh() == nullptr) return 0;
  cCollisionMesh2D* pMesh = apBody->GetCollisionMesh();
  cRect2f rect = apBody->GetBoundingBox();
  bool bCollided = false;
  cVector2f vPush(0, 0);
  cVector2f vLastPush(0, 0);

  // The body moves out of each tile as it is hit; on later hits each axis keeps the larger
  // push instead of adding them, so two tiles in a row push no further than one.
  cTileMap* pTileMap = mpWorld->GetTileMap();
  for (int lLayer = 0; pTileMap && lLayer < pTileMap->GetTileLayerNum(); ++lLayer) {
    if (!pTileMap->GetTileLayer(lLayer)->HasCollision()) continue;
    std::unique_ptr<iTileMapIt> pIt(pTileMap->GetRectIterator(rect, lLayer));
    while (pIt->HasNext()) {
      cTile* pTile = pIt->Next();
      if (pTile->GetCollisionMesh() == nullptr || !Collide(pMesh, pTile->GetCollisionMesh(), vPush)) continue;
      if (apData) apData->mlstTiles.push_back(cCollidedTile(pTile, lLayer));

      cVector3f vPos = apBody->GetPosition();
      const cVector3f& vTilePos = pTile->GetPosition();
      OrientPush(vPush, cVector2f(vTilePos.x, vTilePos.y), cVector2f(vPos.x, vPos.y));
      if (!bCollided) {
        vPos.x += vPush.x;
        vPos.y += vPush.y;
      } else {
        // The last push on this axis is taken back before the larger one goes on. After a push of
        // 3 in y, one of 5 moves the body by 5 in total, not 8; a push in x followed by one in y
        // keeps both.
        if (std::fabs(vPush.x) > std::fabs(vLastPush.x)) vPos.x = vPos.x - vLastPush.x + vPush.x;
        if (std::fabs(vPush.y) > std::fabs(vLastPush.y)) vPos.y = vPos.y - vLastPush.y + vPush.y;
      }
      vLastPush = vPush;

      // A push out of a wall is not the body's own movement.
      apBody->SetPosition(vPos);
      apBody->SetLastPosition(vPos);
      // The mesh has to follow the body before the next test, or the same overlap would be found
      // and pushed out again. The box is read anew for the layers and the body search still to
      // come.
      apBody->UpdateCollisionMesh();
      rect = apBody->GetBoundingBox();
      bCollided = true;
    }
  }

  // Then the first body the collide flags select that it overlaps.
  cGridMap2D* pBodies = mpWorld->GetGridMapBodies();
  if (pBodies) {
    std::unique_ptr<cGridMap2DRectIt> pIt(pBodies->GetRectIterator(rect));
    while (pIt->HasNext()) {
      cBody2D* pOther = static_cast<cBody2D*>(pIt->Next());
      if (pOther == apBody || !pOther->IsActive() || (apBody->GetCollideFlag() & pOther->GetCollideType()) == 0)
        continue;
      // The other body's mesh is brought up to its present position before it is tested.
      pOther->UpdateCollisionMesh();
      if (!Collide(pMesh, pOther->GetCollisionMesh(), vPush)) continue;
      if (apData) apData->mlstBodies.push_back(pOther);

      cVector3f vPos = apBody->GetPosition();
      const cVector3f& vOtherPos = pOther->GetPosition();
      OrientPush(vPush, cVector2f(vOtherPos.x, vOtherPos.y), cVector2f(vPos.x, vPos.y));
      vPos.x += vPush.x;
      vPos.y += vPush.y;
      apBody->SetPosition(vPos);
      apBody->SetLastPosition(vPos);
      rect = apBody->GetBoundingBox();
      bCollided = true;
      break;
    }
  }

  // A miss leaves vPush alone, so this is the push of the last hit, already turned away from what
  // was hit.
  if (bCollided) mvLastPushVec = vPush;
  return bCollided ? 1 : 0;
}

// aRect is moved out of the tiles it hits, so the caller gets the corrected rectangle back. The
// result joins eFlagBit_0 for tiles with the collide types of the bodies hit; 0 means no hit.
unsigned int cCollider2D::CollideRect(cRect2f& aRect, unsigned int alCollideFlags, cCollideData2D* apData,
                                      cBody2D* apSkipBody) {
  if (mpWorld == nullptr) return 0;
  cCollisionMesh2D mesh;
  // SetCollideMesh fills meshes of exactly this size and does not resize them itself.
  mesh.mvPos.resize(4);
  mesh.mvNormal.resize(4);
  SetCollideMesh(&mesh, aRect);

  unsigned int lResult = 0;
  cVector2f vPush(0, 0), vLastPush(0, 0), vLastHit(0, 0);

  cTileMap* pTileMap = mpWorld->GetTileMap();
  if ((alCollideFlags & eFlagBit_0) && pTileMap) {
    for (int lLayer = 0; lLayer < pTileMap->GetTileLayerNum(); ++lLayer) {
      if (!pTileMap->GetTileLayer(lLayer)->HasCollision()) continue;
      std::unique_ptr<iTileMapIt> pIt(pTileMap->GetRectIterator(aRect, lLayer));
      while (pIt->HasNext()) {
        cTile* pTile = pIt->Next();
        if (pTile->GetCollisionMesh() == nullptr) continue;
        if (apData) apData->mlstTiles.push_back(cCollidedTile(pTile, lLayer));
        if (!Collide(&mesh, pTile->GetCollisionMesh(), vPush)) continue;

        const cVector3f& vTilePos = pTile->GetPosition();
        OrientPush(vPush, cVector2f(vTilePos.x, vTilePos.y), cVector2f(aRect.x, aRect.y));
        // A later hit takes back the previous push before adding its own. From x = 10, pushes of 4
        // and then 5 give 14 and then 15, not 19.
        if (lResult != 0) {
          aRect.x = aRect.x - vLastPush.x + vPush.x;
          aRect.y = aRect.y - vLastPush.y + vPush.y;
        } else {
          aRect.x += vPush.x;
          aRect.y += vPush.y;
        }
        vLastPush = vPush;
        vLastHit = vPush;
        SetCollideMesh(&mesh, aRect);
        lResult |= eFlagBit_0;
      }
    }
  }

  // Bodies do not move the rectangle, and every one hit counts.
  cGridMap2D* pBodies = mpWorld->GetGridMapBodies();
  if (pBodies) {
    std::unique_ptr<cGridMap2DRectIt> pIt(pBodies->GetRectIterator(aRect));
    while (pIt->HasNext()) {
      cBody2D* pBody = static_cast<cBody2D*>(pIt->Next());
      if (pBody == apSkipBody || !pBody->IsActive() || (pBody->GetCollideType() & alCollideFlags) == 0) continue;
      // The cheap box test spares most distant bodies the test along every axis.
      if (!cMath::BoxCollision(pBody->GetBoundingBox(), aRect)) continue;
      if (!Collide(&mesh, pBody->GetCollisionMesh(), vPush)) continue;
      if (apData) apData->mlstBodies.push_back(pBody);
      lResult |= pBody->GetCollideType();
      vLastHit = vPush;
    }
  }

  // Without a hit the caller's push vector stays untouched. When both tiles and bodies were hit,
  // the last body's push is the one reported.
  if (lResult != 0 && apData) apData->mvPushVec = vLastHit;
  return lResult;
}

// Lines are tested against tiles alone, so without eFlagBit_0 the result is 0. A tile counts as
// soon as the line iterator returns it and it has a collision mesh; the line is not tested against
// the mesh's shape. The search does not stop at the first hit, so apData collects the tiles of all
// colliding layers.
int cCollider2D::CollideLine(const cVector2f& avStart, const cVector2f& avEnd, unsigned int alCollideFlags,
                             cCollideData2D* apData) {
  if (mpWorld == nullptr || (alCollideFlags & eFlagBit_0) == 0) return 0;
  cTileMap* pTileMap = mpWorld->GetTileMap();
  if (pTileMap == nullptr) return 0;
  int lResult = 0;
  for (int lLayer = 0; lLayer < pTileMap->GetTileLayerNum(); ++lLayer) {
    if (!pTileMap->GetTileLayer(lLayer)->HasCollision()) continue;
    std::unique_ptr<iTileMapIt> pIt(pTileMap->GetLineIterator(avStart, avEnd, lLayer));
    while (pIt->HasNext()) {
      cTile* pTile = pIt->Next();
      if (pTile->GetCollisionMesh() == nullptr) continue;
      if (apData) apData->mlstTiles.push_back(cCollidedTile(pTile, lLayer));
      lResult = 1;
    }
  }
  return lResult;
}

}  // namespace kes
