#pragma once
// A 2D tile mesh of the 2D world: vertices, triangle indices and the outline's edge indices.
// Stand-in until the 2D world is built: it only stores what the mesh creator adds.

#include <vector>

#include "graphics/VertexBuffer.h"

namespace kes {

class cMesh2D {
 public:
  /// An empty mesh.
  cMesh2D() {}

  void AddVertex(const cVector2f& avPos, const cVector2f& avTexCoord, const cColor& aColor) {
    mvVtx.push_back(cVertex(cVector3f(avPos.x, avPos.y, 0), cVector3f(avTexCoord.x, avTexCoord.y, 0), aColor));
  }
  /// A corner of a triangle.
  void AddIndex(unsigned int alIndex) { mvIndex.push_back(alIndex); }
  /// A corner of the outline.
  void AddEdgeIndex(unsigned int alIndex) { mvEdgeIndex.push_back(alIndex); }

  const tVertexVec& GetVertexVec() const { return mvVtx; }
  const std::vector<unsigned int>& GetIndexVec() const { return mvIndex; }
  const std::vector<unsigned int>& GetEdgeIndexVec() const { return mvEdgeIndex; }

 private:
  tVertexVec mvVtx;
  std::vector<unsigned int> mvIndex;
  std::vector<unsigned int> mvEdgeIndex;
};

}  // namespace kes
