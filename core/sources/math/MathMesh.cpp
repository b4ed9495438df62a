// cMath mesh helpers: face normals, the edge list for stencil shadows, per-vertex tangents.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "math/Math.h"

namespace kes {

// The arrays cEdgeCompare reads positions from; CreateEdges sets them at its start, so edge
// creation runs on one thread at a time.
static const unsigned int* gpIndexArray = nullptr;
static const float* gpVertexArray = nullptr;
static int glVertexStride = 0;

static inline cVector3<float> VertexPos(const float* apVertices, int alStride, unsigned int alIndex) {
  const float* pPos = &apVertices[static_cast<size_t>(alIndex) * alStride];
  return cVector3<float>(pPos[0], pPos[1], pPos[2]);
}

/// The positions in the index array whose vertex sits at one position.
class cVertexIndices {
 public:
  std::vector<int> mlstIndices;
};

/// Orders edges by their end-point positions, descending (point1 first, then point2), so
/// two edges with the same end positions in the same roles are one edge.
class cEdgeCompare {
 public:
  bool operator()(const cTriEdge& aEdge1, const cTriEdge& aEdge2) const {
    cVector3<float> vA = VertexPos(gpVertexArray, glVertexStride, static_cast<unsigned int>(aEdge1.point1));
    cVector3<float> vB = VertexPos(gpVertexArray, glVertexStride, static_cast<unsigned int>(aEdge2.point1));
    if (vA.x != vB.x) return vA.x > vB.x;
    if (vA.y != vB.y) return vA.y > vB.y;
    if (vA.z != vB.z) return vA.z > vB.z;

    vA = VertexPos(gpVertexArray, glVertexStride, static_cast<unsigned int>(aEdge1.point2));
    vB = VertexPos(gpVertexArray, glVertexStride, static_cast<unsigned int>(aEdge2.point2));
    if (vA.x != vB.x) return vA.x > vB.x;
    if (vA.y != vB.y) return vA.y > vB.y;
    if (vA.z != vB.z) return vA.z > vB.z;
    return false;
  }
};

typedef std::set<cTriEdge, cEdgeCompare> tTriEdgeSet;
typedef std::map<cVector3<float>, cVertexIndices> tVtxIdxMap;

/// Inserts the edge as used by one triangle, or records its triangle as the edge's second
/// one. A triangle meeting an edge again, and any third triangle, change nothing.
void AddEdgeToMap(cTriEdge& aEdge, tTriEdgeSet& aMap) {
  tTriEdgeSet::iterator it = aMap.find(aEdge);
  if (it == aMap.end()) {
    aEdge.tri2 = -1;
    aMap.insert(aEdge);
    return;
  }
  // tri2 takes no part in the ordering, so it can change in place.
  cTriEdge& existing = const_cast<cTriEdge&>(*it);
  if (existing.tri2 == -1 && existing.tri1 != aEdge.tri1) existing.tri2 = aEdge.tri1;
}

bool cMath::CreateTriangleData(tTriangleDataVec& avTriangles, const unsigned int* apIndexArray, int alIndexNum,
                               const float* apVertexArray, int alVertexStride, int alVertexNum) {
  (void)alVertexNum;
  const int lTriNum = alIndexNum / 3;
  if (static_cast<int>(avTriangles.size()) < lTriNum) avTriangles.resize(lTriNum);

  for (int t = 0; t < lTriNum; ++t) {
    cVector3<float> p0 = VertexPos(apVertexArray, alVertexStride, apIndexArray[t * 3 + 0]);
    cVector3<float> p1 = VertexPos(apVertexArray, alVertexStride, apIndexArray[t * 3 + 1]);
    cVector3<float> p2 = VertexPos(apVertexArray, alVertexStride, apIndexArray[t * 3 + 2]);
    avTriangles[t].normal = Vector3Cross(p2 - p0, p1 - p0);
  }
  return true;
}

bool cMath::CreateEdges(tTriEdgeVec& avEdges, const unsigned int* apIndexArray, int alIndexNum,
                        const float* apVertexArray, int alVertexStride, int alVertexNum, bool* apIsOpen) {
  (void)alVertexNum;
  bool bOpen = false;
  gpIndexArray = apIndexArray;
  gpVertexArray = apVertexArray;
  glVertexStride = alVertexStride;

  // Weld vertices by position.
  tVtxIdxMap mapVtxIdx;
  for (int c = 0; c < alIndexNum; ++c) {
    mapVtxIdx[VertexPos(apVertexArray, alVertexStride, apIndexArray[c])].mlstIndices.push_back(c);
  }

  tTriEdgeSet setEdges;
  for (tVtxIdxMap::iterator it = mapVtxIdx.begin(); it != mapVtxIdx.end(); ++it) {
    for (int c : it->second.mlstIndices) {
      const int t = c / 3;
      const int k = c % 3;
      const int lVtx = static_cast<int>(apIndexArray[c]);
      const int lNeighbours[2] = {static_cast<int>(apIndexArray[t * 3 + (k + 1) % 3]),
                                  static_cast<int>(apIndexArray[t * 3 + (k + 2) % 3])};
      const cVector3<float> vPos = VertexPos(apVertexArray, alVertexStride, static_cast<unsigned int>(lVtx));

      for (int lOther : lNeighbours) {
        cTriEdge edge;
        edge.point1 = lVtx;
        edge.point2 = lOther;
        edge.tri1 = t;
        // The end point at the greater position comes first.
        if (vPos < VertexPos(apVertexArray, alVertexStride, static_cast<unsigned int>(lOther))) {
          edge.point1 = lOther;
          edge.point2 = lVtx;
        }
        AddEdgeToMap(edge, setEdges);
      }
    }
  }

  avEdges.reserve(avEdges.size() + setEdges.size());
  for (const cTriEdge& setEdge : setEdges) {
    cTriEdge edge = setEdge;
    edge.border = (edge.tri2 == -1);
    if (edge.border) bOpen = true;

    // Run the edge against tri1's winding.
    const unsigned int* pTri = &apIndexArray[edge.tri1 * 3];
    const cVector3<float> vPos1 = VertexPos(apVertexArray, alVertexStride, static_cast<unsigned int>(edge.point1));
    const cVector3<float> vPos2 = VertexPos(apVertexArray, alVertexStride, static_cast<unsigned int>(edge.point2));
    int lCorner = 0;
    for (int k = 0; k < 3; ++k) {
      if (VertexPos(apVertexArray, alVertexStride, pTri[k]) == vPos1) {
        lCorner = k;
        break;
      }
    }
    if (VertexPos(apVertexArray, alVertexStride, pTri[(lCorner + 1) % 3]) == vPos2) {
      int lTemp = edge.point1;
      edge.point1 = edge.point2;
      edge.point2 = lTemp;
    }
    avEdges.push_back(edge);
  }

  if (apIsOpen) *apIsOpen = bOpen;
  return true;
}

bool cMath::CreateTriTangentVectors(float* apDestArray, const unsigned int* apIndexArray, int alIndexNum,
                                    const float* apVertexArray, int alVecSize, const float* apTexArray,
                                    const float* apNormalArray, int alVertexNum) {
  std::vector<cVector3<float>> vTangents(alVertexNum);
  std::vector<cVector3<float>> vBinormals(alVertexNum);

  for (int i = 0; i + 2 < alIndexNum; i += 3) {
    const unsigned int idx[3] = {apIndexArray[i], apIndexArray[i + 1], apIndexArray[i + 2]};
    const cVector3<float> vPos0 = VertexPos(apVertexArray, alVecSize, idx[0]);
    const cVector3<float> vEdge1 = VertexPos(apVertexArray, alVecSize, idx[1]) - vPos0;
    const cVector3<float> vEdge2 = VertexPos(apVertexArray, alVecSize, idx[2]) - vPos0;

    const float* pTex0 = &apTexArray[idx[0] * 3];
    const float* pTex1 = &apTexArray[idx[1] * 3];
    const float* pTex2 = &apTexArray[idx[2] * 3];
    const float s1 = pTex1[0] - pTex0[0];
    const float s2 = pTex2[0] - pTex0[0];
    const float t1 = pTex1[1] - pTex0[1];
    const float t2 = pTex2[1] - pTex0[1];

    // Without a texture-space area the triangle has no tangent direction; taking 1/0 here
    // would spread non-finite values into every vertex welded to its corners.
    const float fDet = s1 * t2 - s2 * t1;
    if (fDet == 0) continue;
    const float r = 1.0f / fDet;

    const cVector3<float> vSDir = (vEdge1 * t2 - vEdge2 * t1) * r;
    const cVector3<float> vTDir = (vEdge2 * s1 - vEdge1 * s2) * r;
    for (unsigned int lIdx : idx) {
      vTangents[lIdx] += vSDir;
      vBinormals[lIdx] += vTDir;
    }
  }

  // Vertices split only by texture coordinates (seams) share their directions. Only vertices
  // with the same position and normal can share, so the pairs are looked for within groups of
  // those, each group's members in index order: the sums come out as a walk over all pairs
  // would make them, without its cost on large meshes.
  std::vector<std::array<uint32_t, 7>> vKeys(static_cast<size_t>(alVertexNum));
  for (int i = 0; i < alVertexNum; ++i) {
    const cVector3<float> vPos = VertexPos(apVertexArray, alVecSize, static_cast<unsigned int>(i));
    const cVector3<float> vNorm = VertexPos(apNormalArray, 3, static_cast<unsigned int>(i));
    const float vValues[6] = {vPos.x, vPos.y, vPos.z, vNorm.x, vNorm.y, vNorm.z};
    std::array<uint32_t, 7>& key = vKeys[static_cast<size_t>(i)];
    for (int k = 0; k < 6; ++k) {
      const float fValue = vValues[k] == 0 ? 0.0f : vValues[k];  // -0 equals 0
      std::memcpy(&key[static_cast<size_t>(k)], &fValue, sizeof(fValue));
    }
    key[6] = static_cast<uint32_t>(i);
  }
  std::sort(vKeys.begin(), vKeys.end());
  for (size_t lFirst = 0; lFirst < vKeys.size();) {
    size_t lEnd = lFirst + 1;
    while (lEnd < vKeys.size() && std::equal(vKeys[lEnd].begin(), vKeys[lEnd].begin() + 6, vKeys[lFirst].begin())) ++lEnd;
    for (size_t a = lFirst; a < lEnd; ++a) {
      const int i = static_cast<int>(vKeys[a][6]);
      const cVector3<float> vPosI = VertexPos(apVertexArray, alVecSize, static_cast<unsigned int>(i));
      const cVector3<float> vNormI = VertexPos(apNormalArray, 3, static_cast<unsigned int>(i));
      for (size_t b = a + 1; b < lEnd; ++b) {
        const int j = static_cast<int>(vKeys[b][6]);
        // Not-a-number never equals itself, whatever its bits.
        if (VertexPos(apVertexArray, alVecSize, static_cast<unsigned int>(j)) != vPosI) continue;
        if (VertexPos(apNormalArray, 3, static_cast<unsigned int>(j)) != vNormI) continue;

        if (Vector3Dot(vTangents[i], vTangents[j]) >= -1) {
          cVector3<float> vSum = vTangents[i] + vTangents[j];
          vTangents[i] = vSum;
          vTangents[j] = vSum;
        }
        if (Vector3Dot(vBinormals[i], vBinormals[j]) >= -1) {
          cVector3<float> vSum = vBinormals[i] + vBinormals[j];
          vBinormals[i] = vSum;
          vBinormals[j] = vSum;
        }
      }
    }
    lFirst = lEnd;
  }

  static const float kvHandedness[2] = {1.0f, -1.0f};
  for (int i = 0; i < alVertexNum; ++i) {
    const cVector3<float> vNormal = VertexPos(apNormalArray, 3, static_cast<unsigned int>(i));
    const cVector3<float>& vT = vTangents[i];

    cVector3<float> vTangent = vT - vNormal * Vector3Dot(vNormal, vT);
    vTangent.Normalise();

    float* pDest = &apDestArray[i * 4];
    pDest[0] = vTangent.x;
    pDest[1] = vTangent.y;
    pDest[2] = vTangent.z;
    pDest[3] = kvHandedness[Vector3Dot(Vector3Cross(vNormal, vT), vBinormals[i]) < 0.0f ? 1 : 0];
  }
  return true;
}

}  // namespace kes
