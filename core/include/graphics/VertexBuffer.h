#pragma once
// Geometry for drawing: the vertex record of immediate drawing, the vertex flags that name a
// buffer's arrays, and the vertex-buffer interface. Every buffer keeps its arrays in main
// memory too, so the engine can read and rewrite vertices (skinning, shadow volumes, picking).

#include <vector>

#include "graphics/GraphicsTypes.h"
#include "math/BoundingVolume.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iLowLevelGraphics;

//---------------------------------------------------------------------------------------
/// The vertex record of immediate drawing, the 2D drawer and the mesh tools: 16 floats.
class cVertex {
 public:
  cVector3<float> pos;
  cVector3<float> tex;
  /// Not read by the back end.
  cVector3<float> tan;
  cVector3<float> norm;
  cColor col;

  /// Zero vectors, opaque black.
  cVertex() {}
  /// Zero vectors and the colour given.
  explicit cVertex(const cColor& aCol) : col(aCol) {}
  cVertex(const cVector3<float>& avPos, const cColor& aCol) : pos(avPos), col(aCol) {}
  cVertex(const cVector3<float>& avPos, const cVector3<float>& avTex, const cColor& aCol)
      : pos(avPos), tex(avTex), col(aCol) {}
};
static_assert(sizeof(cVertex) == 16 * sizeof(float), "cVertex is 16 floats");

typedef std::vector<cVertex> tVertexVec;
typedef tVertexVec::iterator tVertexVecIt;

//---------------------------------------------------------------------------------------
/// Bits naming the arrays a vertex buffer holds. An operation that takes one flag finds the
/// array by the flag's base-2 logarithm.
typedef tFlag tVertexFlag;

constexpr tVertexFlag eVertexFlag_Normal = 0x0001;    // 3 floats per vertex
constexpr tVertexFlag eVertexFlag_Position = 0x0002;  // 4 floats (x, y, z, w)
constexpr tVertexFlag eVertexFlag_Color0 = 0x0004;    // 4 floats
constexpr tVertexFlag eVertexFlag_Color1 = 0x0008;    // 4 floats, never given to OpenGL
constexpr tVertexFlag eVertexFlag_Texture0 = 0x0010;  // 3 floats
constexpr tVertexFlag eVertexFlag_Texture1 = 0x0020;  // 3 floats; 4 (tangent, handedness) with tangents
constexpr tVertexFlag eVertexFlag_Texture2 = 0x0040;  // 3 floats
constexpr tVertexFlag eVertexFlag_Texture3 = 0x0080;  // 3 floats
constexpr tVertexFlag eVertexFlag_Texture4 = 0x0100;  // 3 floats

/// The number of vertex flags, and so of arrays a buffer can hold.
constexpr int klNumOfVertexFlags = 9;
/// The flags in array order.
constexpr tVertexFlag kvVertexFlags[klNumOfVertexFlags] = {
    eVertexFlag_Normal,   eVertexFlag_Position, eVertexFlag_Color0,   eVertexFlag_Color1,  eVertexFlag_Texture0,
    eVertexFlag_Texture1, eVertexFlag_Texture2, eVertexFlag_Texture3, eVertexFlag_Texture4};
/// Floats per vertex of each array, in array order (texture 1 without tangents).
constexpr int kvVertexElements[klNumOfVertexFlags] = {3, 4, 4, 4, 3, 3, 3, 3, 3};

/// Bits of Compile's argument.
typedef tFlag tVertexCompileFlag;
constexpr tVertexCompileFlag eVertexCompileFlag_CreateTangents = 0x0001;

//---------------------------------------------------------------------------------------
/// A buffer is filled (add, resize, write in place), compiled once, then bound and drawn any
/// number of times. Main thread only; drawing needs the OpenGL context.
class iVertexBuffer {
 public:
  /// The back end is not owned. Room is reserved for the vertices and indices given.
  iVertexBuffer(iLowLevelGraphics* apLowLevelGraphics, tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                eVertexBufferUsageType aUsageType, int alReserveVtxSize, int alReserveIdxSize)
      : mVertexFlags(aFlags),
        mDrawType(aDrawType),
        mUsageType(aUsageType),
        mpLowLevelGraphics(apLowLevelGraphics),
        mlElementNum(-1),
        mbTangents(false) {
    (void)alReserveVtxSize;
    (void)alReserveIdxSize;
  }
  virtual ~iVertexBuffer() = default;

  iVertexBuffer(const iVertexBuffer&) = delete;
  iVertexBuffer& operator=(const iVertexBuffer&) = delete;

  tVertexFlag GetFlags() const { return mVertexFlags; }

  //-------------------------------------------------------------------------------------
  // Filling

  /// Appends x, y, z to the flag's array, and 1 as w for the 4-float arrays.
  virtual void AddVertex(tVertexFlag aType, const cVector3<float>& avVtx) = 0;
  /// Appends r, g, b, a to the flag's array.
  virtual void AddColor(tVertexFlag aType, const cColor& aColor) = 0;
  virtual void AddIndex(unsigned int alIndex) = 0;

  /// Prepares the buffer for drawing: eVertexCompileFlag_CreateTangents adds the texture 1
  /// array with tangents (needs normals, positions and texture 0). A second Compile of a
  /// buffer on the card answers false and changes nothing.
  virtual bool Compile(tVertexCompileFlag aFlags) = 0;
  /// Re-sends the named arrays (and the indices when asked) after a change in main memory.
  virtual void UpdateData(tVertexFlag aTypes, bool abIndices) = 0;
  /// Appends to the positions a copy of every base vertex with w = 0, the far cap of shadow
  /// volumes; vertex i's copy is vertex i + GetVertexNum().
  virtual void CreateShadowDouble(bool abUpdateData) = 0;
  /// Positions by the matrix; normals and tangents by its rotation part, renormalised.
  virtual void Transform(const cMatrix<float>& a_mtxTransform) = 0;

  //-------------------------------------------------------------------------------------
  // Drawing (after Bind)

  /// Draws the element number of indices (all when it is negative). The draw type
  /// eVertexBufferDrawType_LastEnum stands for the buffer's own.
  virtual void Draw(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum) = 0;
  /// Draws alCount indices from main memory, with no index buffer bound.
  virtual void DrawIndices(unsigned int* apIndices, int alCount,
                           eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum) = 0;
  /// Enables and points the client arrays of the buffer's flags, disables the others; the
  /// client-active texture unit is left at unit 4.
  virtual void Bind() = 0;
  virtual void UnBind() = 0;

  /// A new buffer of the same class, flags and draw type with the given usage, holding copies
  /// of the arrays and indices, compiled without tangent creation. The caller owns it.
  virtual iVertexBuffer* CreateCopy(eVertexBufferUsageType aUsageType) = 0;
  /// A volume around the positions of the base vertices.
  virtual cBoundingVolume CreateBoundingVolume() = 0;

  //-------------------------------------------------------------------------------------
  // Reading and writing in place

  /// The flag's floats, for writing in place (null while that array is empty).
  virtual float* GetArray(tVertexFlag aType) = 0;
  virtual unsigned int* GetIndices() = 0;
  /// The number of base vertices (copies made by CreateShadowDouble not counted).
  virtual int GetVertexNum() = 0;
  virtual int GetIndexNum() = 0;
  /// Grows (with zeros) or shrinks the flag's array to alSize floats.
  virtual void ResizeArray(tVertexFlag aType, int alSize) = 0;
  virtual void ResizeIndices(int alSize) = 0;

  /// The first three floats of the vertex's element; zero when the flag or vertex is absent.
  virtual cVector3<float> GetVector3(tVertexFlag aType, unsigned alIdx) = 0;
  /// The first three floats of the 4-float element alIdx; zero when absent.
  virtual cVector3<float> GetVector4(tVertexFlag aType, unsigned alIdx) = 0;
  /// The four floats as a colour; opaque black when absent.
  virtual cColor GetColor(tVertexFlag aType, unsigned alIdx) = 0;
  /// The index at position alIdx (the flag is ignored); 0 past the end.
  virtual unsigned int GetIndex(tVertexFlag aType, unsigned alIdx) = 0;

  //-------------------------------------------------------------------------------------

  /// When 0 or more, Draw draws only that many indices.
  void SetElementNum(int alNum) { mlElementNum = alNum; }
  int GetElementNum() const { return mlElementNum; }

  eVertexBufferDrawType GetDrawType() const { return mDrawType; }
  eVertexBufferUsageType GetUsageType() const { return mUsageType; }
  /// True once Compile made tangents (or the buffer was copied from one that has them).
  bool GetTangents() const { return mbTangents; }
  /// For loaders whose files hold the tangents themselves (set before filling the arrays).
  void SetTangents(bool abX) { mbTangents = abX; }

 protected:
  tVertexFlag mVertexFlags;
  eVertexBufferDrawType mDrawType;
  eVertexBufferUsageType mUsageType;
  iLowLevelGraphics* mpLowLevelGraphics;
  int mlElementNum;
  bool mbTangents;
};

}  // namespace kes
