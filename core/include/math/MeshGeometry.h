#pragma once
// Per-triangle and per-edge data derived from an indexed triangle mesh (see
// cMath::CreateTriangleData and cMath::CreateEdges); kept by sub meshes for stencil shadows.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

/// One triangle of a mesh.
class cTriangleData {
 public:
  /// Face normal (p2 - p0) x (p1 - p0), not normalised.
  cVector3<float> normal;
  /// Set per light by the shadow code: whether the triangle faces the light.
  bool facingLight = false;
};

/// One distinct edge of a mesh and the one or two triangles that share it.
class cTriEdge {
 public:
  /// Vertex indices of the two end points.
  int point1 = 0;
  int point2 = 0;
  /// Triangle indices (index-array position / 3); tri2 is -1 when only one triangle uses the edge.
  int tri1 = 0;
  int tri2 = -1;
  /// True when tri2 is -1.
  bool border = false;
};

typedef std::vector<cTriangleData> tTriangleDataVec;
typedef std::vector<cTriEdge> tTriEdgeVec;

}  // namespace kes
