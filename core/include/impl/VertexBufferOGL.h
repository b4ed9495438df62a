#pragma once
// A vertex buffer drawn from client arrays in main memory, for cards without buffer objects.

#include "graphics/VertexBuffer.h"
#include "impl/VertexArrays.h"

namespace kes {

class cVertexBufferOGL : public iVertexBuffer {
 public:
  cVertexBufferOGL(iLowLevelGraphics* apLowLevelGraphics, tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                   eVertexBufferUsageType aUsageType, int alReserveVtxSize, int alReserveIdxSize);
  ~cVertexBufferOGL() override;

  void AddVertex(tVertexFlag aType, const cVector3<float>& avVtx) override;
  void AddColor(tVertexFlag aType, const cColor& aColor) override;
  void AddIndex(unsigned int alIndex) override;

  /// Only makes tangents when asked; nothing goes to the card. Always true.
  bool Compile(tVertexCompileFlag aFlags) override;
  /// Nothing to send: the arrays are drawn from main memory.
  void UpdateData(tVertexFlag aTypes, bool abIndices) override;
  void CreateShadowDouble(bool abUpdateData) override;
  void Transform(const cMatrix<float>& a_mtxTransform) override;

  void Draw(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum) override;
  void DrawIndices(unsigned int* apIndices, int alCount,
                   eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum) override;
  void Bind() override;
  /// Does nothing.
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

 private:
  void SetVertexStates(tVertexFlag aFlags);

  cVertexArrays mArrays;
  bool mbHasShadowDouble;
};

}  // namespace kes
