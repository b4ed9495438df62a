#pragma once
// Simple geometry made in code: the box vertex buffer of billboards, the inward-facing cube
// of the sky box, a box model, and the two 2D tile shapes of the 2D world. Owns nothing.

#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iLowLevelGraphics;
class iVertexBuffer;
class cResources;
class cMesh;
class cMesh2D;

class cMeshCreator {
 public:
  /// Neither is owned.
  cMeshCreator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources);
  ~cMeshCreator() {}

  cMeshCreator(const cMeshCreator&) = delete;
  cMeshCreator& operator=(const cMeshCreator&) = delete;

  /// A compiled box centred on the origin with edge lengths avSize (normals, positions,
  /// colours, texture coordinates and tangents; 24 vertices, 36 indices); the caller owns
  /// it. Null when the buffer can't be made or compiled.
  iVertexBuffer* CreateBoxVertexBuffer(cVector3f avSize);
  /// A dynamic quad of width avSize.x and height avSize.y centred on the origin in the XY plane,
  /// facing +Z, white, compiled with alCompileFlags; texture v runs 0 to 1 from the top down
  /// when abTextureTopDown, else from the bottom up. The caller owns it; null on failure.
  iVertexBuffer* CreateQuadVertexBuffer(cVector2f avSize, bool abTextureTopDown, int alCompileFlags);
  /// A compiled cube of quads with corners at ± avSize, facing inward, whose texture
  /// coordinates are cube-map directions; the caller owns it. Null on failure.
  iVertexBuffer* CreateSkyBoxVertexBuffer(float afSize);
  /// A new mesh with one sub mesh "Main" of the material and a box buffer; the caller owns it.
  cMesh* CreateBox(const tString& asName, cVector3f avSize, const tString& asMaterial);
  /// "square" or "tri_1_to_1" (any case) of width avSize.x and height avSize.y; null for
  /// another name. The caller owns it.
  cMesh2D* Create2D(const tString& asName, cVector2f avSize);

  /// The corner order of a face: 3 - i for a positive face, else i.
  int GetBoxIdx(int i, int x, int y, int z);
  /// Texture coordinate (third component 0) of corner i of the face with normal (x, y, z).
  cVector3f GetBoxTex(int i, int x, int y, int z, cVector3f* apAdd);

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
};

}  // namespace kes
