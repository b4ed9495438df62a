#pragma once
// A vertex buffer whose arrays are uploaded to OpenGL buffer objects; the arrays stay in
// main memory as well, and UpdateData re-sends those the engine rewrote.

#include "graphics/VertexBuffer.h"
#include "impl/VertexArrays.h"

namespace kes {

class cVertexBufferVBO : public iVertexBuffer {
 public:
  cVertexBufferVBO(iLowLevelGraphics* apLowLevelGraphics, tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                   eVertexBufferUsageType aUsageType, int alReserveVtxSize, int alReserveIdxSize);
  /// Deletes the buffer objects made by Compile.
  ~cVertexBufferVBO() override;

  void AddVertex(tVertexFlag aType, const cVector3<float>& avVtx) override;
  void AddColor(tVertexFlag aType, const cColor& aColor) override;
  void AddIndex(unsigned int alIndex) override;

  /// Makes tangents when asked, then uploads every present array and the indices. False,
  /// changing nothing, when the buffer is compiled already.
  bool Compile(tVertexCompileFlag aFlags) override;
  /// Replaces the named arrays (those the buffer holds) and, when asked, the indices on the
  /// card. Before Compile there is nothing on the card, and nothing is sent.
  void UpdateData(tVertexFlag aTypes, bool abIndices) override;
  void CreateShadowDouble(bool abUpdateData) override;
  void Transform(const cMatrix<float>& a_mtxTransform) override;

  void Draw(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum) override;
  void DrawIndices(unsigned int* apIndices, int alCount,
                   eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum) override;
  /// Enables the buffer's arrays. With no vertex program in the bound pipeline, the normals and
  /// the tangents are left off: fixed-function drawing here reads neither (no fixed lighting or
  /// texture generation is used), and the driver builds its fixed vertex code per set of enabled
  /// arrays, so a mesh would need code of its own where a particle system's serves. A draw finds
  /// the program stage changed since and enables again what the new one reads.
  void Bind() override;
  /// Unbinds the array buffer.
  void UnBind() override;

  iVertexBuffer* CreateCopy(eVertexBufferUsageType aUsageType) override;
  cBoundingVolume CreateBoundingVolume() override;

  float* GetArray(tVertexFlag aType) override;
  unsigned int* GetIndices() override;
  int GetVertexNum() override;
  int GetIndexNum() override;
  void ResizeArray(tVertexFlag aType, int alSize) override;
  void ResizeIndices(int alSize) override;

  cVector3<float> GetVector3(tVertexFlag aType, unsigned alIdx) override;
  cVector3<float> GetVector4(tVertexFlag aType, unsigned alIdx) override;
  cColor GetColor(tVertexFlag aType, unsigned alIdx) override;
  unsigned int GetIndex(tVertexFlag aType, unsigned alIdx) override;

  /// Floats per vertex of the flag's array.
  int GetElementNum(tVertexFlag aFlag);
  bool IsCompiled() const { return mbCompiled; }

 private:
  void SetVertexStates(tVertexFlag aFlags);
  /// The arrays to enable with or without a vertex program.
  tVertexFlag ArraysFor(bool abFixedFunction) const;
  /// Enables the arrays again when the vertex program stage changed since they were enabled.
  void MatchVertexStage();

  unsigned int mlElementBuffer;
  cVertexArrays mArrays;
  unsigned int mvArrayHandle[klNumOfVertexFlags];
  bool mbHasShadowDouble;
  bool mbCompiled;
  /// Whether the arrays enabled last were those of fixed-function drawing.
  bool mbBoundFixed = false;
};

}  // namespace kes
