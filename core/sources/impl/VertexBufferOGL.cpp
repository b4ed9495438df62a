// Vertex buffers drawn from client arrays in main memory.
#include "impl/VertexBufferOGL.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace kes {

// Keeps vertex data in main memory and hands OpenGL raw pointers to it, so nothing is uploaded.
// Data is added through the Add methods or written through GetArray, Compile optionally builds
// tangents, Bind passes the array pointers to OpenGL, and Draw reads through them. Because those
// pointers are taken at Bind time, a call that makes an array reallocate, such as ResizeArray or
// CreateShadowDouble, needs a new Bind before the next draw. The shadow and tangent flags must
// match the arrays, as they decide the vertex count and the Texture1 stride.
cVertexBufferOGL::cVertexBufferOGL(iLowLevelGraphics* apLowLevelGraphics, tVertexFlag aFlags,
                                   eVertexBufferDrawType aDrawType, eVertexBufferUsageType aUsageType,
                                   int alReserveVtxSize, int alReserveIdxSize)
    : iVertexBuffer(apLowLevelGraphics, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize),
      mbHasShadowDouble(false) {
  mArrays.Reserve(aFlags, alReserveVtxSize, alReserveIdxSize);
}

cVertexBufferOGL::~cVertexBufferOGL() = default;

void cVertexBufferOGL::AddVertex(tVertexFlag aType, const cVector3<float>& avVtx) { mArrays.AddVertex(aType, avVtx); }

void cVertexBufferOGL::AddColor(tVertexFlag aType, const cColor& aColor) { mArrays.AddColor(aType, aColor); }

void cVertexBufferOGL::AddIndex(unsigned int alIndex) { mArrays.mvIndices.push_back(alIndex); }

bool cVertexBufferOGL::Compile(tVertexCompileFlag aFlags) {
  if (aFlags & eVertexCompileFlag_CreateTangents) {
    mbTangents = true;
    // The flag has to be added here, since a buffer created without Texture1 would otherwise never
    // have its tangents bound, transformed or read back.
    mVertexFlags |= eVertexFlag_Texture1;
    mArrays.CreateTangents(mbHasShadowDouble);
  }
  return true;
}

// Does nothing because draws read the main-memory arrays directly, so edits made in place are seen
// without a copy step.
void cVertexBufferOGL::UpdateData(tVertexFlag aTypes, bool abIndices) {
  (void)aTypes;
  (void)abIndices;
}

void cVertexBufferOGL::CreateShadowDouble(bool abUpdateData) {
  // A second double would copy the copies and break the base-vertex count.
  if (mbHasShadowDouble) return;
  mArrays.CreateShadowDouble();
  mbHasShadowDouble = true;
  if (abUpdateData) UpdateData(eVertexFlag_Position, false);
}

void cVertexBufferOGL::Transform(const cMatrix<float>& a_mtxTransform) {
  mArrays.Transform(a_mtxTransform, mVertexFlags, mbHasShadowDouble, mbTangents);
  UpdateData(eVertexFlag_Position | eVertexFlag_Normal | (mbTangents ? eVertexFlag_Texture1 : 0), false);
}

void cVertexBufferOGL::Draw(eVertexBufferDrawType aDrawType) {
  int lSize = static_cast<int>(mArrays.mvIndices.size());
  // A negative mlElementNum means the whole index list is drawn. A larger value than the list
  // holds is cut, so with 36 indices a setting of 60 still draws 36.
  if (mlElementNum >= 0) lSize = std::min(mlElementNum, lSize);
  if (lSize <= 0) return;
  // The last argument is a real memory address only while no element array buffer is bound; with
  // one bound, OpenGL would take it as an offset into that buffer.
  glDrawElements(VertexBufferDrawTypeToGL(aDrawType, mDrawType), lSize, GL_UNSIGNED_INT, mArrays.mvIndices.data());
}

void cVertexBufferOGL::DrawIndices(unsigned int* apIndices, int alCount, eVertexBufferDrawType aDrawType) {
  if (apIndices == nullptr || alCount <= 0) return;
  glDrawElements(VertexBufferDrawTypeToGL(aDrawType, mDrawType), alCount, GL_UNSIGNED_INT, apIndices);
}

void cVertexBufferOGL::Bind() { SetVertexStates(mVertexFlags); }

// The client arrays stay enabled after this. The next SetVertexStates call turns off those its own
// buffer does not use.
void cVertexBufferOGL::UnBind() {}

// Both branches of each test matter: client state is global to the context, so an array left
// enabled by an earlier buffer would still be read through its old pointer.
void cVertexBufferOGL::SetVertexStates(tVertexFlag aFlags) {
  if (aFlags & eVertexFlag_Position) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(float) * 4, mArrays.Array(eVertexFlag_Position).data());
  } else {
    glDisableClientState(GL_VERTEX_ARRAY);
  }

  if (aFlags & eVertexFlag_Color0) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, sizeof(float) * 4, mArrays.Array(eVertexFlag_Color0).data());
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }

  if (aFlags & eVertexFlag_Normal) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(float) * 3, mArrays.Array(eVertexFlag_Normal).data());
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }

  const tVertexFlag vTexFlags[5] = {eVertexFlag_Texture0, eVertexFlag_Texture1, eVertexFlag_Texture2,
                                    eVertexFlag_Texture3, eVertexFlag_Texture4};
  for (int i = 0; i < 5; ++i) {
    // Texture coordinate state is kept per texture unit, so the unit must be selected before its
    // array is enabled, set or disabled. The loop ends with unit 4 selected.
    glClientActiveTexture(GL_TEXTURE0 + i);
    if (aFlags & vTexFlags[i]) {
      int lElements = cVertexArrays::ElementNum(vTexFlags[i], mbTangents);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(lElements, GL_FLOAT, sizeof(float) * lElements, mArrays.Array(vTexFlags[i]).data());
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }
}

// The caller receives a newly allocated buffer. Its flags already include Texture1 if tangents
// were made here, and the tangent data comes along with mArrays.
iVertexBuffer* cVertexBufferOGL::CreateCopy(eVertexBufferUsageType aUsageType) {
  cVertexBufferOGL* pCopy =
      new cVertexBufferOGL(mpLowLevelGraphics, mVertexFlags, mDrawType, aUsageType, GetVertexNum(), GetIndexNum());
  pCopy->mArrays = mArrays;
  pCopy->mbTangents = mbTangents;
  pCopy->mbHasShadowDouble = mbHasShadowDouble;
  // No flags are passed, so the copied tangents are kept and not computed again.
  pCopy->Compile(0);
  return pCopy;
}

cBoundingVolume cVertexBufferOGL::CreateBoundingVolume() { return mArrays.CreateBoundingVolume(mbHasShadowDouble); }

// The pointer is good only until the array is resized or added to.
float* cVertexBufferOGL::GetArray(tVertexFlag aType) { return mArrays.Array(aType).data(); }

unsigned int* cVertexBufferOGL::GetIndices() { return mArrays.mvIndices.data(); }

// Counts base vertices only, so the result stays the same after CreateShadowDouble although the
// position array is twice as long.
int cVertexBufferOGL::GetVertexNum() { return mArrays.VertexNum(mbHasShadowDouble); }

int cVertexBufferOGL::GetIndexNum() { return static_cast<int>(mArrays.mvIndices.size()); }

void cVertexBufferOGL::ResizeArray(tVertexFlag aType, int alSize) { mArrays.ResizeArray(aType, alSize); }

void cVertexBufferOGL::ResizeIndices(int alSize) { mArrays.ResizeIndices(alSize); }

cVector3<float> cVertexBufferOGL::GetVector3(tVertexFlag aType, unsigned alIdx) {
  return mArrays.GetVector3(mVertexFlags, aType, alIdx, mbTangents);
}

cVector3<float> cVertexBufferOGL::GetVector4(tVertexFlag aType, unsigned alIdx) {
  return mArrays.GetVector4(mVertexFlags, aType, alIdx);
}

cColor cVertexBufferOGL::GetColor(tVertexFlag aType, unsigned alIdx) {
  return mArrays.GetColor(mVertexFlags, aType, alIdx);
}

unsigned int cVertexBufferOGL::GetIndex(tVertexFlag aType, unsigned alIdx) {
  (void)aType;
  return mArrays.GetIndex(alIdx);
}

}  // namespace kes
