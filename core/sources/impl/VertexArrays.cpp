// Main-memory vertex arrays shared by the two vertex-buffer implementations.
#include "impl/VertexArrays.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "math/Math.h"
#include "system/Log.h"

namespace kes {

namespace {

// Normalises unless the length is at most 1e-8, like the engine's vector normalisation.
void NormalizeInPlace(float* apV) {
  float fLength = std::sqrt(apV[0] * apV[0] + apV[1] * apV[1] + apV[2] * apV[2]);
  if (fLength <= 1e-8f) return;
  apV[0] /= fLength;
  apV[1] /= fLength;
  apV[2] /= fLength;
}

// Rewrites only the first three floats, so a fourth component stored next to them keeps its value.
// Whether the vector is shifted as well as turned depends on the matrix, which is why Transform
// passes one without translation for normals and tangents.
void MulInPlace(const cMatrix<float>& a_mtx, float* apV) {
  cVector3<float> v = cMath::MatrixMul(a_mtx, cVector3<float>(apV[0], apV[1], apV[2]));
  apV[0] = v.x;
  apV[1] = v.y;
  apV[2] = v.z;
}

}  // namespace

// Sets aside capacity only; the arrays keep their current size. Room is counted in floats, so 100
// vertices of a four-float array ask for 400.
void cVertexArrays::Reserve(tVertexFlag aFlags, int alVtxNum, int alIdxNum) {
  for (int i = 0; i < klNumOfVertexFlags; ++i) {
    if ((aFlags & kvVertexFlags[i]) && alVtxNum > 0) mvArrays[i].reserve(alVtxNum * kvVertexElements[i]);
  }
  if (alIdxNum > 0) mvIndices.reserve(alIdxNum);
}

// Turns a single flag bit into its slot in mvArrays. A result outside the table falls back to slot
// 0 instead of indexing past the end.
int cVertexArrays::FlagIndex(tVertexFlag aFlag) {
  int lIdx = cMath::Log2ToInt(static_cast<int>(aFlag));
  return (lIdx < 0 || lIdx >= klNumOfVertexFlags) ? 0 : lIdx;
}

// Tangents are kept in the Texture1 array with four floats per vertex, so the stride of that array
// depends on abTangents and not on the table alone.
int cVertexArrays::ElementNum(tVertexFlag aFlag, bool abTangents) {
  if (aFlag == eVertexFlag_Texture1 && abTangents) return 4;
  return kvVertexElements[FlagIndex(aFlag)];
}

void cVertexArrays::AddVertex(tVertexFlag aType, const cVector3<float>& avVtx) {
  int lIdx = FlagIndex(aType);
  tFloatVec& vArray = mvArrays[lIdx];
  vArray.push_back(avVtx.x);
  vArray.push_back(avVtx.y);
  vArray.push_back(avVtx.z);
  // The caller gives three components; an array with four floats per entry gets 1 as the last, or
  // the entries after it would be out of step.
  if (kvVertexElements[lIdx] == 4) vArray.push_back(1.0f);
}

void cVertexArrays::AddColor(tVertexFlag aType, const cColor& aColor) {
  tFloatVec& vArray = Array(aType);
  vArray.push_back(aColor.r);
  vArray.push_back(aColor.g);
  vArray.push_back(aColor.b);
  vArray.push_back(aColor.a);
}

// Positions take four floats per vertex, so 24 floats make 6 vertices. With a shadow double half
// of those are copies and the result is 3, the base count.
int cVertexArrays::VertexNum(bool abShadowDouble) const {
  int lNum = static_cast<int>(Array(eVertexFlag_Position).size()) / 4;
  return abShadowDouble ? lNum / 2 : lNum;
}

// The size is in floats, not vertices. A negative size empties the array, and floats added by
// growing are zero.
void cVertexArrays::ResizeArray(tVertexFlag aType, int alSize) {
  Array(aType).resize(static_cast<size_t>(std::max(alSize, 0)), 0.0f);
}

void cVertexArrays::ResizeIndices(int alSize) { mvIndices.resize(static_cast<size_t>(std::max(alSize, 0))); }

cBoundingVolume cVertexArrays::CreateBoundingVolume(bool abShadowDouble) {
  cBoundingVolume bv;
  // Shadow copies are left out of the count, since they repeat the x, y and z of the base vertices
  // and cannot change the bounds.
  bv.AddArrayPoints(Array(eVertexFlag_Position).data(), VertexNum(abShadowDouble));
  bv.CreateFromPoints(4);
  return bv;
}

cVector3<float> cVertexArrays::GetVector3(tVertexFlag aFlags, tVertexFlag aType, unsigned alIdx,
                                          bool abTangents) const {
  if ((aFlags & aType) == 0) return cVector3<float>(0, 0, 0);
  const tFloatVec& vArray = Array(aType);
  size_t lPos = static_cast<size_t>(alIdx) * ElementNum(aType, abTangents);
  // An index past the end gives the same zero vector as an array missing from aFlags, so the
  // caller cannot tell these cases from a stored zero.
  if (lPos + 3 > vArray.size()) return cVector3<float>(0, 0, 0);
  return cVector3<float>(vArray[lPos], vArray[lPos + 1], vArray[lPos + 2]);
}

// Steps four floats per entry whatever the type is, so it fits only arrays with that stride. The
// fourth component is not returned.
cVector3<float> cVertexArrays::GetVector4(tVertexFlag aFlags, tVertexFlag aType, unsigned alIdx) const {
  if ((aFlags & aType) == 0) return cVector3<float>(0, 0, 0);
  const tFloatVec& vArray = Array(aType);
  size_t lPos = static_cast<size_t>(alIdx) * 4;
  if (lPos + 3 > vArray.size()) return cVector3<float>(0, 0, 0);
  return cVector3<float>(vArray[lPos], vArray[lPos + 1], vArray[lPos + 2]);
}

cColor cVertexArrays::GetColor(tVertexFlag aFlags, tVertexFlag aType, unsigned alIdx) const {
  if ((aFlags & aType) == 0) return cColor();
  const tFloatVec& vArray = Array(aType);
  size_t lPos = static_cast<size_t>(alIdx) * 4;
  if (lPos + 4 > vArray.size()) return cColor();
  return cColor(vArray[lPos], vArray[lPos + 1], vArray[lPos + 2], vArray[lPos + 3]);
}

unsigned int cVertexArrays::GetIndex(unsigned alIdx) const { return alIdx < mvIndices.size() ? mvIndices[alIdx] : 0; }

bool cVertexArrays::CreateTangents(bool abShadowDouble) {
  int lVtxNum = VertexNum(abShadowDouble);
  tFloatVec& vTangents = Array(eVertexFlag_Texture1);
  // The resize comes before the checks, so even when they fail the array has four floats for each
  // base vertex and can be bound with the tangent stride.
  vTangents.resize(static_cast<size_t>(lVtxNum) * 4, 0.0f);

  // The tangent helper trusts its input; a mesh file with short arrays or stray indices
  // must not make it read outside them.
  const size_t lNeed3 = static_cast<size_t>(lVtxNum) * 3;
  bool bOk = Array(eVertexFlag_Normal).size() >= lNeed3 && Array(eVertexFlag_Texture0).size() >= lNeed3;
  for (size_t i = 0; bOk && i < mvIndices.size(); ++i) bOk = mvIndices[i] < static_cast<unsigned>(lVtxNum);
  if (!bOk) {
    Warning(
        "Can't create tangents: the vertex buffer lacks normals or texture coordinates, "
        "or an index lies past its %d vertices\n",
        lVtxNum);
    return false;
  }
  if (lVtxNum == 0) return true;
  cMath::CreateTriTangentVectors(vTangents.data(), mvIndices.data(), static_cast<int>(mvIndices.size()),
                                 Array(eVertexFlag_Position).data(), 4, Array(eVertexFlag_Texture0).data(),
                                 Array(eVertexFlag_Normal).data(), lVtxNum);
  return true;
}

// Appends a copy of the positions with the same x, y and z but 0 as the fourth component. Three
// vertices grow from 12 to 24 floats, and the copy of vertex 1 is vertex 1 + 3, starting at float
// 16. Other arrays are not doubled.
void cVertexArrays::CreateShadowDouble() {
  tFloatVec& vPos = Array(eVertexFlag_Position);
  size_t lBase = vPos.size() / 4;
  vPos.reserve(lBase * 8);
  for (size_t i = 0; i < lBase; ++i) {
    vPos.push_back(vPos[i * 4]);
    vPos.push_back(vPos[i * 4 + 1]);
    vPos.push_back(vPos[i * 4 + 2]);
    vPos.push_back(0.0f);
  }
}

void cVertexArrays::Transform(const cMatrix<float>& a_mtxTransform, tVertexFlag aFlags, bool abShadowDouble,
                              bool abTangents) {
  cMatrix<float> mtxRot = a_mtxTransform;
  // Normals and tangents are directions, so the translation is taken out before they are
  // multiplied.
  mtxRot.SetTranslation(cVector3<float>(0, 0, 0));

  int lVtxNum = VertexNum(abShadowDouble);
  tFloatVec& vPos = Array(eVertexFlag_Position);
  tFloatVec& vNormal = Array(eVertexFlag_Normal);
  tFloatVec& vTangent = Array(eVertexFlag_Texture1);
  const bool bNormals = (aFlags & eVertexFlag_Normal) != 0;
  const bool bTangents = abTangents && (aFlags & eVertexFlag_Texture1) != 0;

  for (int i = 0; i < lVtxNum; ++i) {
    if (static_cast<size_t>(i) * 4 + 3 <= vPos.size()) {
      float* pPos = &vPos[i * 4];
      MulInPlace(a_mtxTransform, pPos);
      if (abShadowDouble) {
        // The copy takes the finished result instead of being multiplied itself, so both halves
        // stay identical in x, y and z. Its fourth component is not touched and stays 0.
        float* pCopy = &vPos[(i + lVtxNum) * 4];
        pCopy[0] = pPos[0];
        pCopy[1] = pPos[1];
        pCopy[2] = pPos[2];
      }
    }
    if (bNormals && static_cast<size_t>(i) * 3 + 3 <= vNormal.size()) {
      float* pNormal = &vNormal[i * 3];
      MulInPlace(mtxRot, pNormal);
      // A matrix with scale changes the length, so the normal is brought back to unit length.
      NormalizeInPlace(pNormal);
    }
    if (bTangents && static_cast<size_t>(i) * 4 + 3 <= vTangent.size()) {
      float* pTangent = &vTangent[i * 4];
      MulInPlace(mtxRot, pTangent);
      NormalizeInPlace(pTangent);
    }
  }
}

unsigned int VertexBufferDrawTypeToGL(eVertexBufferDrawType aType, eVertexBufferDrawType aOwnType) {
  // LastEnum is the caller's way to ask for the buffer's own type. A value with no case below,
  // including LastEnum as the own type, is drawn as triangles.
  if (aType == eVertexBufferDrawType_LastEnum) aType = aOwnType;
  switch (aType) {
    case eVertexBufferDrawType_Quad:
      return GL_QUADS;
    case eVertexBufferDrawType_LineStrip:
      return GL_LINE_STRIP;
    default:
      return GL_TRIANGLES;
  }
}

unsigned int VertexBufferUsageTypeToGL(eVertexBufferUsageType aType) {
  switch (aType) {
    case eVertexBufferUsageType_Dynamic:
      return GL_DYNAMIC_DRAW;
    case eVertexBufferUsageType_Stream:
      return GL_STREAM_DRAW;
    default:
      return GL_STATIC_DRAW;
  }
}

}  // namespace kes
