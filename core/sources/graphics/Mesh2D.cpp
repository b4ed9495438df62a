// 2D meshes: the four quarter-turn rotations of a polygon with their edges and boxes, drawing
// vertices with atlas texture coordinates, the point test and world-space collision polygons.
#include "graphics/Mesh2D.h"

#include <cmath>

#include "system/Log.h"

namespace kes {

namespace {
// A quarter turn as the float the rotations are built from.
const float kQuarterTurn = 1.5707964f;
// The normal's z marks a drawing vertex's rotation for the lit 2D material.
const cVector3f kRotationNormals[4] = {cVector3f(1, 0, 3), cVector3f(0, 1, 3), cVector3f(-1, 0, 3),
                                       cVector3f(0, -1, 3)};
}  // namespace

void cMesh2D::AddVertex(const cVector2f& avPos, const cVector2f& avTexCoord, const cColor& aColor) {
  mvPos.push_back(avPos);
  mvTexCoord.push_back(avTexCoord);
  mvColor.push_back(aColor);
}

void cMesh2D::CreateVertexVec() {
  // An outline index must name a point: the edges and collision meshes read the points through it.
  size_t lKept = 0;
  for (unsigned int lIndex : mvEdgeIndex) {
    if (lIndex < mvPos.size())
      mvEdgeIndex[lKept++] = lIndex;
    else
      Warning("2D mesh outline index %u names no point (%d points); dropped\n", lIndex, static_cast<int>(mvPos.size()));
  }
  mvEdgeIndex.resize(lKept);

  tVertexVec& vVtx = mvVtx[0];
  vVtx.clear();
  for (size_t i = 0; i < mvPos.size(); ++i) {
    cVertex vtx;
    vtx.pos = cVector3f(mvPos[i].x, mvPos[i].y, 0);
    vtx.tex = cVector3f(mvTexCoord[i].x, mvTexCoord[i].y, 0);
    vtx.col = mvColor[i];
    vVtx.push_back(vtx);
  }
  CreateEdges(0);
}

void cMesh2D::CreateTileVertexVec() {
  CreateVertexVec();
  for (int lRot = 1; lRot < 4; ++lRot) {
    mvVtx[lRot] = mvVtx[0];
    const double fAngle = static_cast<double>(static_cast<float>(lRot) * kQuarterTurn);
    const double fCos = std::cos(fAngle), fSin = std::sin(fAngle);
    for (cVertex& vtx : mvVtx[lRot]) {
      const double x = vtx.pos.x, y = vtx.pos.y;
      vtx.pos.x = static_cast<float>(x * fCos - y * fSin);
      vtx.pos.y = static_cast<float>(x * fSin + y * fCos);
    }
    CreateEdges(lRot);
  }
}

void cMesh2D::CreateEdges(int alRotation) {
  const tVertexVec& vVtx = mvVtx[alRotation];
  tMesh2DEdgeVec& vEdges = mvEdge[alRotation];
  vEdges.clear();

  cVector2f vMin(1000000, 1000000), vMax(-100000, -100000);
  const size_t lNum = mvEdgeIndex.size();
  for (size_t k = 0; k < lNum; ++k) {
    const unsigned int lStart = mvEdgeIndex[k];
    const unsigned int lEnd = mvEdgeIndex[k + 1 < lNum ? k + 1 : 0];
    if (lStart >= vVtx.size() || lEnd >= vVtx.size()) continue;
    const cVector2f p(vVtx[lStart].pos.x, vVtx[lStart].pos.y);
    const cVector2f q(vVtx[lEnd].pos.x, vVtx[lEnd].pos.y);

    cMesh2DEdge edge;
    const float fLength = (p - q).Length();
    edge.mvNormal = cVector2f(q.y - p.y, p.x - q.x);
    if (fLength > 1e-8f) edge.mvNormal /= fLength;
    edge.mvMidPos = (p + q) * 0.5f;
    edge.mlStartIndex = lStart;
    edge.mlEndIndex = lEnd;
    vEdges.push_back(edge);

    vMin.x = std::min(vMin.x, p.x);
    vMin.y = std::min(vMin.y, p.y);
    vMax.x = std::max(vMax.x, p.x);
    vMax.y = std::max(vMax.y, p.y);
  }
  mvBoundingBox[alRotation] = cRect2f(vMin.x, vMin.y, vMax.x - vMin.x, vMax.y - vMin.y);
}

tVertexVec* cMesh2D::GetVertexVec(const cRect2f& aTextureRect, cVector2f avSize, eTileRotation aRotation) {
  const int lRot = Rot(aRotation);
  tVertexVec& vVtx = mvVtx[lRot];
  // The texture coordinates come from the unturned polygon, so the picture turns with the tile.
  const tVertexVec& vUnturned = mvVtx[0];
  for (size_t j = 0; j < vVtx.size() && j < vUnturned.size(); ++j) {
    const float x0 = vUnturned[j].pos.x, y0 = vUnturned[j].pos.y;
    vVtx[j].col = cColor(1, 1, 1, 1);
    vVtx[j].tex = cVector3f(aTextureRect.x + aTextureRect.w * (x0 + avSize.x * 0.5f) / avSize.x,
                            aTextureRect.y + aTextureRect.h * (y0 + avSize.y * 0.5f) / avSize.y, 0);
    vVtx[j].norm = kRotationNormals[lRot];
  }
  return &vVtx;
}

bool cMesh2D::PointIsInside(const cVector2f& avPoint, const cVector2f& avMeshPos, eTileRotation aRotation) {
  for (const cMesh2DEdge& edge : mvEdge[Rot(aRotation)]) {
    const cVector2f vD = avPoint - avMeshPos - edge.mvMidPos;
    if (edge.mvNormal.x * vD.x + edge.mvNormal.y * vD.y >= 0) return false;
  }
  return true;
}

cCollisionMesh2D* cMesh2D::CreateCollisonMesh(const cVector2f& avPos, const cVector2f& avSize,
                                              eTileRotation aRotation) {
  // A mesh straight from the mesh creator has no rotation lists yet.
  if (mvVtx[0].size() != mvPos.size()) CreateTileVertexVec();
  const int lRot = Rot(aRotation);
  const tVertexVec& vVtx = mvVtx[lRot];
  cCollisionMesh2D* pMesh = new cCollisionMesh2D();
  for (unsigned int lIndex : mvEdgeIndex) {
    if (lIndex >= vVtx.size()) continue;
    pMesh->mvPos.push_back(
        cVector2f(avSize.x * 0.5f * vVtx[lIndex].pos.x + avPos.x, avSize.y * 0.5f * vVtx[lIndex].pos.y + avPos.y));
  }
  for (const cMesh2DEdge& edge : mvEdge[lRot]) pMesh->mvNormal.push_back(edge.mvNormal);
  return pMesh;
}

}  // namespace kes
