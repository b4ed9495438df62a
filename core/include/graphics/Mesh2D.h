#pragma once
// The polygon of a tile or a sprite, with its vertex lists, outline edges and bounding boxes
// precomputed for each of the four quarter-turn rotations; and the world-space convex polygon
// that the 2D collider tests.

#include <vector>

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"

namespace kes {

/// Quarter turns of a tile or a 2D mesh.
enum eTileRotation : int {
  eTileRotation_0 = 0,
  eTileRotation_90 = 1,
  eTileRotation_180 = 2,
  eTileRotation_270 = 3,
  eTileRotation_LastEnum
};

/// One outline edge: outward normal (unit length unless the edge is shorter than 1e-8), mid point
/// and the indices of its two points.
class cMesh2DEdge {
 public:
  cVector2f mvNormal;
  cVector2f mvMidPos;
  unsigned int mlStartIndex = 0;
  unsigned int mlEndIndex = 0;
};

typedef std::vector<cMesh2DEdge> tMesh2DEdgeVec;
typedef std::vector<cVector2f> tVector2fVec;
typedef std::vector<unsigned int> tUIntVec;

/// A convex polygon in world space, points in outline order and one outward normal per edge.
class cCollisionMesh2D {
 public:
  tVector2fVec mvPos;
  tVector2fVec mvNormal;
};

/// Made by the mesh creator; owned by whoever asked for it.
class cMesh2D {
 public:
  /// An empty mesh.
  cMesh2D() {}

  void AddVertex(const cVector2f& avPos, const cVector2f& avTexCoord, const cColor& aColor);
  /// A corner of a triangle.
  void AddIndex(unsigned int alIndex) { mvIndex.push_back(alIndex); }
  /// A corner of the outline, in order.
  void AddEdgeIndex(unsigned int alIndex) { mvEdgeIndex.push_back(alIndex); }

  /// Builds the unturned vertices, edges and box. Outline indices that name no point are
  /// dropped with a warning, so the edges never read past the points.
  void CreateVertexVec();
  /// CreateVertexVec, then the vertices, edges and boxes of the three turned rotations.
  void CreateTileVertexVec();

  /// The rotation's vertices after setting white colours, the normal that marks the rotation
  /// and texture coordinates inside aTextureRect from the unturned polygon of size avSize (so
  /// the picture turns with the tile). The list stays owned by the mesh.
  tVertexVec* GetVertexVec(const cRect2f& aTextureRect, cVector2f avSize, eTileRotation aRotation);
  tUIntVec* GetIndexVec() { return &mvIndex; }
  tMesh2DEdgeVec* GetEdgeVec(eTileRotation aRotation) { return &mvEdge[Rot(aRotation)]; }
  const cRect2f& GetBoundingBox(eTileRotation aRotation) const { return mvBoundingBox[Rot(aRotation)]; }

  /// Whether the point lies strictly inside the mesh placed at avMeshPos in the rotation; a
  /// point on an edge is outside, a mesh without edges holds every point.
  bool PointIsInside(const cVector2f& avPoint, const cVector2f& avMeshPos, eTileRotation aRotation);

  /// A new world-space polygon of the rotated outline at avPos, scaled by avSize / 2 (so a mesh
  /// made with size (2, 2) becomes a polygon of exactly avSize). Owned by the caller.
  cCollisionMesh2D* CreateCollisonMesh(const cVector2f& avPos, const cVector2f& avSize, eTileRotation aRotation);

  const tVector2fVec& GetPositions() const { return mvPos; }
  const tVector2fVec& GetTexCoords() const { return mvTexCoord; }
  const std::vector<cColor>& GetColors() const { return mvColor; }
  const tUIntVec& GetEdgeIndexVec() const { return mvEdgeIndex; }

 private:
  static int Rot(eTileRotation aRotation) { return static_cast<unsigned int>(aRotation) < 4 ? aRotation : 0; }
  void CreateEdges(int alRotation);

  tVector2fVec mvPos;
  std::vector<cColor> mvColor;
  tVector2fVec mvTexCoord;
  tUIntVec mvIndex;
  tUIntVec mvEdgeIndex;
  tMesh2DEdgeVec mvEdge[4];
  cRect2f mvBoundingBox[4];
  tVertexVec mvVtx[4];
};

}  // namespace kes
