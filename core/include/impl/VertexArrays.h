#pragma once
// The main-memory arrays behind both vertex-buffer implementations: one float array per
// vertex flag and the index list, with the operations that don't touch OpenGL.

#include "graphics/VertexBuffer.h"

namespace kes {

class cVertexArrays {
 public:
  /// Reserves alVtxNum vertices in every array whose flag is in aFlags, and alIdxNum indices.
  void Reserve(tVertexFlag aFlags, int alVtxNum, int alIdxNum);

  /// The array index of a single flag (its base-2 logarithm).
  static int FlagIndex(tVertexFlag aFlag);
  /// Floats per vertex of the flag's array; texture 1 holds 4 once tangents are made.
  static int ElementNum(tVertexFlag aFlag, bool abTangents);

  void AddVertex(tVertexFlag aType, const cVector3<float>& avVtx);
  void AddColor(tVertexFlag aType, const cColor& aColor);

  tFloatVec& Array(tVertexFlag aType) { return mvArrays[FlagIndex(aType)]; }
  const tFloatVec& Array(tVertexFlag aType) const { return mvArrays[FlagIndex(aType)]; }

  /// Base vertices: positions / 4, halved once a shadow double exists.
  int VertexNum(bool abShadowDouble) const;
  /// Sizes the flag's array to alSize floats (new ones 0) and the index list to alSize
  /// indices; a negative size empties them.
  void ResizeArray(tVertexFlag aType, int alSize);
  void ResizeIndices(int alSize);
  /// Around the base vertices' positions (not the shadow copies).
  cBoundingVolume CreateBoundingVolume(bool abShadowDouble);

  cVector3<float> GetVector3(tVertexFlag aFlags, tVertexFlag aType, unsigned alIdx, bool abTangents) const;
  cVector3<float> GetVector4(tVertexFlag aFlags, tVertexFlag aType, unsigned alIdx) const;
  cColor GetColor(tVertexFlag aFlags, tVertexFlag aType, unsigned alIdx) const;
  unsigned int GetIndex(unsigned alIdx) const;

  /// Sizes texture 1 to 4 floats per vertex and fills it with tangent and handedness.
  /// False, with a warning, when normals, positions or texture 0 are too short or an index
  /// points past the vertices; texture 1 is then zeros.
  bool CreateTangents(bool abShadowDouble);
  /// Appends x, y, z, 0 for every base vertex.
  void CreateShadowDouble();
  /// Positions by the matrix (the copies too), normals and tangents by its rotation part.
  void Transform(const cMatrix<float>& a_mtxTransform, tVertexFlag aFlags, bool abShadowDouble, bool abTangents);

  tFloatVec mvArrays[klNumOfVertexFlags];
  tUIntVec mvIndices;
};

/// The OpenGL primitive of a draw type: LastEnum stands for the buffer's own, any value
/// outside the table draws triangles.
unsigned int VertexBufferDrawTypeToGL(eVertexBufferDrawType aType, eVertexBufferDrawType aOwnType);
/// The OpenGL usage hint; any value outside the table is static.
unsigned int VertexBufferUsageTypeToGL(eVertexBufferUsageType aType);

}  // namespace kes
