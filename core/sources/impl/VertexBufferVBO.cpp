// Vertex buffers on OpenGL buffer objects.
#include "impl/VertexBufferVBO.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace kes {

// Keeps vertex data in main memory and mirrors it in OpenGL buffer objects, one per array in
// mVertexFlags plus one for indices. The Add methods fill the main-memory arrays, Compile creates
// the buffers once, and UpdateData sends later edits. Bind and the draw methods do nothing before
// Compile. A draw expects this buffer to be the one last bound, because mbBoundFixed records which
// arrays Bind enabled and MatchVertexStage changes them only when the kind of vertex stage has
// changed since.
cVertexBufferVBO::cVertexBufferVBO(iLowLevelGraphics* apLowLevelGraphics, tVertexFlag aFlags,
                                   eVertexBufferDrawType aDrawType, eVertexBufferUsageType aUsageType,
                                   int alReserveVtxSize, int alReserveIdxSize)
    : iVertexBuffer(apLowLevelGraphics, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize),
      mlElementBuffer(0),
      mbHasShadowDouble(false),
      mbCompiled(false) {
  std::fill(mvArrayHandle, mvArrayHandle + klNumOfVertexFlags, 0u);
  mArrays.Reserve(aFlags, alReserveVtxSize, alReserveIdxSize);
}

cVertexBufferVBO::~cVertexBufferVBO() {
  // Buffer names exist only after Compile, so an uncompiled buffer has nothing to delete and makes
  // no OpenGL call.
  if (!mbCompiled) return;
  for (int i = 0; i < klNumOfVertexFlags; ++i) {
    if (mVertexFlags & kvVertexFlags[i]) glDeleteBuffers(1, &mvArrayHandle[i]);
  }
  glDeleteBuffers(1, &mlElementBuffer);
}

void cVertexBufferVBO::AddVertex(tVertexFlag aType, const cVector3<float>& avVtx) { mArrays.AddVertex(aType, avVtx); }

void cVertexBufferVBO::AddColor(tVertexFlag aType, const cColor& aColor) { mArrays.AddColor(aType, aColor); }

void cVertexBufferVBO::AddIndex(unsigned int alIndex) { mArrays.mvIndices.push_back(alIndex); }

bool cVertexBufferVBO::Compile(tVertexCompileFlag aFlags) {
  // A second run would generate new names over the old handles and leak the buffers behind them.
  // Changes after the first run go through UpdateData.
  if (mbCompiled) return false;
  mbCompiled = true;

  // Tangents are made before the upload loop, so that Texture1 is in mVertexFlags and its array is
  // filled when the loop reaches it.
  if (aFlags & eVertexCompileFlag_CreateTangents) {
    mbTangents = true;
    mVertexFlags |= eVertexFlag_Texture1;
    mArrays.CreateTangents(mbHasShadowDouble);
  }

  const GLenum usage = VertexBufferUsageTypeToGL(mUsageType);
  for (int i = 0; i < klNumOfVertexFlags; ++i) {
    if ((mVertexFlags & kvVertexFlags[i]) == 0) continue;
    const tFloatVec& vArray = mArrays.mvArrays[i];
    glGenBuffers(1, &mvArrayHandle[i]);
    glBindBuffer(GL_ARRAY_BUFFER, mvArrayHandle[i]);
    glBufferData(GL_ARRAY_BUFFER, vArray.size() * sizeof(float), vArray.data(), usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }

  glGenBuffers(1, &mlElementBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlElementBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mArrays.mvIndices.size() * sizeof(unsigned int), mArrays.mvIndices.data(),
               usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return true;
}

void cVertexBufferVBO::UpdateData(tVertexFlag aTypes, bool abIndices) {
  // Skipping is enough here, since Compile will upload whatever the arrays hold by then.
  if (!mbCompiled) return;
  const GLenum usage = VertexBufferUsageTypeToGL(mUsageType);
  for (int i = 0; i < klNumOfVertexFlags; ++i) {
    // An array is sent only if the buffer has it and the caller asked for it, so callers may name
    // types this buffer lacks. Transform relies on this when it always asks for normals.
    if ((mVertexFlags & kvVertexFlags[i]) == 0 || (aTypes & kvVertexFlags[i]) == 0) continue;
    const tFloatVec& vArray = mArrays.mvArrays[i];
    const GLsizeiptr lBytes = vArray.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, mvArrayHandle[i]);
    // Dropping the old store first lets the driver hand out fresh memory instead of waiting
    // for draws that still read the old data.
    glBufferData(GL_ARRAY_BUFFER, lBytes, nullptr, usage);
    // The store is sized anew from the array, so data that has grown since Compile, such as
    // doubled positions, fits.
    glBufferData(GL_ARRAY_BUFFER, lBytes, vArray.data(), usage);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (abIndices) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlElementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mArrays.mvIndices.size() * sizeof(unsigned int), mArrays.mvIndices.data(),
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
}

void cVertexBufferVBO::CreateShadowDouble(bool abUpdateData) {
  // A second double would copy the copies and break the base-vertex count.
  if (mbHasShadowDouble) return;
  mArrays.CreateShadowDouble();
  mbHasShadowDouble = true;
  // With abUpdateData false the buffer object keeps the undoubled positions until a later
  // UpdateData sends them.
  if (abUpdateData) UpdateData(eVertexFlag_Position, false);
}

void cVertexBufferVBO::Transform(const cMatrix<float>& a_mtxTransform) {
  mArrays.Transform(a_mtxTransform, mVertexFlags, mbHasShadowDouble, mbTangents);
  if (mbCompiled) {
    UpdateData(eVertexFlag_Position | eVertexFlag_Normal | (mbTangents ? eVertexFlag_Texture1 : 0), false);
  }
}

void cVertexBufferVBO::Draw(eVertexBufferDrawType aDrawType) {
  // Before Compile there is no index buffer, and offset 0 would be read as a null pointer.
  if (!mbCompiled) return;
  // The count comes from the main-memory list while the indices are read from the buffer object.
  // After the list grows, UpdateData with abIndices must run before drawing, or the draw would
  // read past the uploaded indices.
  int lSize = static_cast<int>(mArrays.mvIndices.size());
  if (mlElementNum >= 0) lSize = std::min(mlElementNum, lSize);
  if (lSize <= 0) return;
  MatchVertexStage();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlElementBuffer);
  // With the element buffer bound, the null pointer means offset 0 into it.
  glDrawElements(VertexBufferDrawTypeToGL(aDrawType, mDrawType), lSize, GL_UNSIGNED_INT, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void cVertexBufferVBO::DrawIndices(unsigned int* apIndices, int alCount, eVertexBufferDrawType aDrawType) {
  if (!mbCompiled || apIndices == nullptr || alCount <= 0) return;
  MatchVertexStage();
  // Here apIndices is an address in main memory, which works because the methods that bind an
  // element buffer unbind it again before they return.
  glDrawElements(VertexBufferDrawTypeToGL(aDrawType, mDrawType), alCount, GL_UNSIGNED_INT, apIndices);
}

namespace {
// Whether the bound program pipeline runs no vertex program (programs run through pipelines).
bool VertexStageIsFixed() {
  GLint lPipeline = 0, lVertexProgram = 0;
  glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &lPipeline);
  // Without a bound pipeline the query is skipped and the program stays 0, which counts as fixed.
  // A pipeline that has no vertex program gives 0 as well.
  if (lPipeline != 0) glGetProgramPipelineiv(static_cast<GLuint>(lPipeline), GL_VERTEX_SHADER, &lVertexProgram);
  return lVertexProgram == 0;
}
}  // namespace

// For the fixed vertex stage, normals and tangents are dropped. A buffer with positions, normals,
// Texture0 and tangents in Texture1 is left with positions and Texture0. Without tangents,
// Texture1 holds ordinary coordinates and stays.
tVertexFlag cVertexBufferVBO::ArraysFor(bool abFixedFunction) const {
  if (!abFixedFunction) return mVertexFlags;
  return mVertexFlags & ~(eVertexFlag_Normal | (mbTangents ? eVertexFlag_Texture1 : 0));
}

void cVertexBufferVBO::Bind() {
  if (!mbCompiled) return;
  // The comparison comes first so that buffers with neither normals nor tangents avoid the OpenGL
  // state queries.
  mbBoundFixed = ArraysFor(true) != mVertexFlags && VertexStageIsFixed();
  SetVertexStates(ArraysFor(mbBoundFixed));
}

// The pipeline may be switched between Bind and a draw, so the choice made in Bind is checked
// again here. Arrays are set up anew only if the answer differs from mbBoundFixed.
void cVertexBufferVBO::MatchVertexStage() {
  // A buffer without normals or tangents enables the same arrays either way.
  if (ArraysFor(true) == mVertexFlags) return;
  const bool bFixed = VertexStageIsFixed();
  if (bFixed == mbBoundFixed) return;
  mbBoundFixed = bFixed;
  SetVertexStates(ArraysFor(bFixed));
}

// Client arrays stay enabled; the next SetVertexStates call disables those it does not need.
void cVertexBufferVBO::UnBind() { glBindBuffer(GL_ARRAY_BUFFER, 0); }

void cVertexBufferVBO::SetVertexStates(tVertexFlag aFlags) {
  if (aFlags & eVertexFlag_Color0) {
    glEnableClientState(GL_COLOR_ARRAY);
    // The pointer call below records whichever buffer is bound at that moment, so the bind must
    // come first. The null pointer is then offset 0 in that buffer, and stride 0 means tightly
    // packed entries.
    glBindBuffer(GL_ARRAY_BUFFER, mvArrayHandle[cVertexArrays::FlagIndex(eVertexFlag_Color0)]);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }

  if (aFlags & eVertexFlag_Normal) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, mvArrayHandle[cVertexArrays::FlagIndex(eVertexFlag_Normal)]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }

  const tVertexFlag vTexFlags[5] = {eVertexFlag_Texture0, eVertexFlag_Texture1, eVertexFlag_Texture2,
                                    eVertexFlag_Texture3, eVertexFlag_Texture4};
  for (int i = 0; i < 5; ++i) {
    glClientActiveTexture(GL_TEXTURE0 + i);
    if (aFlags & vTexFlags[i]) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glBindBuffer(GL_ARRAY_BUFFER, mvArrayHandle[cVertexArrays::FlagIndex(vTexFlags[i])]);
      // The element count must follow the tangent flag: Texture1 has four floats per vertex when
      // it holds tangents.
      glTexCoordPointer(GetElementNum(vTexFlags[i]), GL_FLOAT, 0, nullptr);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }

  if (aFlags & eVertexFlag_Position) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, mvArrayHandle[cVertexArrays::FlagIndex(eVertexFlag_Position)]);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
  } else {
    glDisableClientState(GL_VERTEX_ARRAY);
  }

  // The pointers set above keep their own buffer references, so unbinding does not affect them. It
  // keeps later client-memory pointers from being read as buffer offsets.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

iVertexBuffer* cVertexBufferVBO::CreateCopy(eVertexBufferUsageType aUsageType) {
  cVertexBufferVBO* pCopy =
      new cVertexBufferVBO(mpLowLevelGraphics, mVertexFlags, mDrawType, aUsageType, GetVertexNum(), GetIndexNum());
  pCopy->mArrays = mArrays;
  pCopy->mbTangents = mbTangents;
  pCopy->mbHasShadowDouble = mbHasShadowDouble;
  // Must come after the arrays and flags are copied, since this is what uploads them to the copy's
  // own buffers. Passing 0 keeps the copied tangents instead of computing them again. The copy
  // comes back compiled even if the source was not.
  pCopy->Compile(0);
  return pCopy;
}

cBoundingVolume cVertexBufferVBO::CreateBoundingVolume() { return mArrays.CreateBoundingVolume(mbHasShadowDouble); }

// Writes through this pointer change main memory only; after Compile they reach the draws once
// UpdateData is called for that type. Resizing or adding to the array can make the pointer
// invalid.
float* cVertexBufferVBO::GetArray(tVertexFlag aType) { return mArrays.Array(aType).data(); }

unsigned int* cVertexBufferVBO::GetIndices() { return mArrays.mvIndices.data(); }

int cVertexBufferVBO::GetVertexNum() { return mArrays.VertexNum(mbHasShadowDouble); }

int cVertexBufferVBO::GetIndexNum() { return static_cast<int>(mArrays.mvIndices.size()); }

// Changes main memory only, with the size given in floats; the buffer object keeps its old size
// until UpdateData.
void cVertexBufferVBO::ResizeArray(tVertexFlag aType, int alSize) { mArrays.ResizeArray(aType, alSize); }

void cVertexBufferVBO::ResizeIndices(int alSize) { mArrays.ResizeIndices(alSize); }

cVector3<float> cVertexBufferVBO::GetVector3(tVertexFlag aType, unsigned alIdx) {
  return mArrays.GetVector3(mVertexFlags, aType, alIdx, mbTangents);
}

cVector3<float> cVertexBufferVBO::GetVector4(tVertexFlag aType, unsigned alIdx) {
  return mArrays.GetVector4(mVertexFlags, aType, alIdx);
}

cColor cVertexBufferVBO::GetColor(tVertexFlag aType, unsigned alIdx) {
  return mArrays.GetColor(mVertexFlags, aType, alIdx);
}

unsigned int cVertexBufferVBO::GetIndex(tVertexFlag aType, unsigned alIdx) {
  (void)aType;
  return mArrays.GetIndex(alIdx);
}

int cVertexBufferVBO::GetElementNum(tVertexFlag aFlag) { return cVertexArrays::ElementNum(aFlag, mbTangents); }

}  // namespace kes
