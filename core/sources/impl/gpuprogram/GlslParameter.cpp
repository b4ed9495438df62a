/*
 * Sets the uniforms of a program, checking each value against the type the parameter was given
 * when the program's parameter list was built. Values are written with the glProgramUniform calls,
 * which name the program, so it need not be bound or selected. Matrices can also be taken from
 * GL's fixed-function matrix state, changed on the CPU and then uploaded. A setter that does not
 * fit the parameter returns false and leaves the uniform alone. The texture setters only record
 * state in the parameter and make no GL call.
 */
#include "impl/gpuprogram/GlslParameter.h"

#include <epoxy/gl.h>

#include <cmath>
#include <utility>

#include "impl/gpuprogram/GlslContext.h"
#include "impl/gpuprogram/GlslProgram.h"

namespace kes {

namespace {

// 4×4 matrices here are column-major, as GL stores them: element (row r, column c) is m[c * 4 + r].

void Multiply(const float* apA, const float* apB, float* apOut) {
  // Computes A times B, so B acts first on a column vector. apOut must not overlap either input,
  // because elements are written while the inputs are still being read.
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float fSum = 0;
      for (int k = 0; k < 4; ++k) fSum += apA[k * 4 + r] * apB[c * 4 + k];
      apOut[c * 4 + r] = fSum;
    }
  }
}

void Transpose(float* apM) {
  for (int r = 0; r < 4; ++r) {
    // Starting past the diagonal swaps each pair once, for example m[4] with m[1]; running over
    // all columns would swap every pair back.
    for (int c = r + 1; c < 4; ++c) {
      const float fTemp = apM[c * 4 + r];
      apM[c * 4 + r] = apM[r * 4 + c];
      apM[r * 4 + c] = fTemp;
    }
  }
}

// Gauss-Jordan elimination with partial pivoting, in double precision. False for a matrix
// too close to singular to give finite values (apM is then left as it was).
bool Invert(float* apM) {
  // Indexed [row][column], unlike apM. Columns 0 to 3 hold the matrix and 4 to 7 the identity;
  // once row steps have turned the left half into the identity, the right half is the inverse.
  double vA[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      vA[r][c] = apM[c * 4 + r];
      vA[r][c + 4] = (r == c) ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int lPivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(vA[r][col]) > std::fabs(vA[lPivot][col])) lPivot = r;
    }
    // The limit is absolute, not relative to the matrix: a uniform scale of 0.001 passes, while
    // one of 1e-13 is refused.
    if (std::fabs(vA[lPivot][col]) < 1e-12) return false;
    if (lPivot != col) {
      for (int c = 0; c < 8; ++c) std::swap(vA[col][c], vA[lPivot][c]);
    }
    const double fScale = 1.0 / vA[col][col];
    for (int c = 0; c < 8; ++c) vA[col][c] *= fScale;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Copied first, because the loop below changes vA[r][col] itself on the way.
      const double fFactor = vA[r][col];
      for (int c = 0; c < 8; ++c) vA[r][c] -= fFactor * vA[col][c];
    }
  }
  // All values are checked before any is stored, which is what keeps apM unchanged on failure. The
  // bound lies just under the largest float, so the casts below stay in range.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double fValue = vA[r][c + 4];
      if (!std::isfinite(fValue) || std::fabs(fValue) > 3.0e38) return false;
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) apM[c * 4 + r] = static_cast<float>(vA[r][c + 4]);
  }
  return true;
}

// Gives 0 for matrices, samplers and other types, which SetFloats takes as a refusal.
int ComponentCount(eGlslParamType aType) {
  switch (aType) {
    case eGlslParamType_Float:
      return 1;
    case eGlslParamType_Float2:
      return 2;
    case eGlslParamType_Float3:
      return 3;
    case eGlslParamType_Float4:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// A location of -1 marks a uniform that the linked program does not use. GL silently ignores
// writes to it, so the setters still return true.
cGlslParameter::cGlslParameter(cGlslProgram* apProgram, const tString& asName, eGlslParamType aType, bool abSampler,
                               int alLocation)
    : mpProgram(apProgram), msName(asName), mType(aType), mbSampler(abSampler), mlLocation(alLocation) {}

bool cGlslParameter::SetFloats(const float* apValues, int alCount) {
  const int lComponents = ComponentCount(mType);
  // The count must match exactly: three values for a vec4 are refused, not padded.
  if (lComponents == 0 || alCount != lComponents || !apValues) return false;
  const GLuint lProgram = mpProgram->GetGLName();
  switch (lComponents) {
    case 1:
      glProgramUniform1fv(lProgram, mlLocation, 1, apValues);
      break;
    case 2:
      glProgramUniform2fv(lProgram, mlLocation, 1, apValues);
      break;
    case 3:
      glProgramUniform3fv(lProgram, mlLocation, 1, apValues);
      break;
    default:
      glProgramUniform4fv(lProgram, mlLocation, 1, apValues);
      break;
  }
  return true;
}

bool cGlslParameter::SetMatrixRowMajor(const float* apValues) {
  if (mType != eGlslParamType_Float4x4 || !apValues) return false;
  // GL_TRUE has GL transpose on upload, so the caller's element 3, the end of the first row, lands
  // in the last column.
  glProgramUniformMatrix4fv(mpProgram->GetGLName(), mlLocation, 1, GL_TRUE, apValues);
  return true;
}

bool cGlslParameter::ReadStateMatrix(eGlslStateMatrix aMatrix, eGlslMatrixOp aOp, float* apOut) {
  // apOut needs room for 16 floats. Its contents count only when true is returned; after a failed
  // inversion it still holds the matrix as read.
  if (aMatrix < 0 || aMatrix >= eGlslStateMatrix_LastEnum || aOp < 0 || aOp >= eGlslMatrixOp_LastEnum) return false;
  if (!cGlslContext::IsGLContextCurrent()) return false;

  switch (aMatrix) {
    case eGlslStateMatrix_ModelView:
      glGetFloatv(GL_MODELVIEW_MATRIX, apOut);
      break;
    case eGlslStateMatrix_Projection:
      glGetFloatv(GL_PROJECTION_MATRIX, apOut);
      break;
    case eGlslStateMatrix_Texture:
      // GL keeps a texture matrix per unit and returns that of the active one.
      glGetFloatv(GL_TEXTURE_MATRIX, apOut);
      break;
    default: {
      float vModelView[16], vProjection[16];
      glGetFloatv(GL_MODELVIEW_MATRIX, vModelView);
      glGetFloatv(GL_PROJECTION_MATRIX, vProjection);
      // Projection times model-view, so a vertex goes through the model-view matrix first.
      Multiply(vProjection, vModelView, apOut);
      break;
    }
  }
  if (aOp == eGlslMatrixOp_Inverse || aOp == eGlslMatrixOp_InverseTranspose) {
    if (!Invert(apOut)) return false;
  }
  if (aOp == eGlslMatrixOp_Transpose || aOp == eGlslMatrixOp_InverseTranspose) Transpose(apOut);
  return true;
}

bool cGlslParameter::SetFromStateMatrix(eGlslStateMatrix aMatrix, eGlslMatrixOp aOp) {
  if (mType != eGlslParamType_Float4x4) return false;
  float vMatrix[16];
  if (!ReadStateMatrix(aMatrix, aOp, vMatrix)) return false;
  // GL_FALSE, because the matrix is already in GL's column-major order.
  glProgramUniformMatrix4fv(mpProgram->GetGLName(), mlLocation, 1, GL_FALSE, vMatrix);
  return true;
}

// The same matrix, made the same way, as SetFromStateMatrix gives a single parameter: the
// shadow volumes of many casters drawn at once must land on exactly the depths their casters
// were drawn at.
bool cGlslParameter::SetElementFromStateMatrix(int alIndex, eGlslStateMatrix aMatrix, eGlslMatrixOp aOp) {
  // Tests the element type, since an array parameter's own type is eGlslParamType_Other and
  // SetFromStateMatrix refuses it.
  if (mElementType != eGlslParamType_Float4x4 || alIndex < 0 || alIndex >= mlArraySize) return false;
  float vMatrix[16];
  if (!ReadStateMatrix(aMatrix, aOp, vMatrix)) return false;
  glProgramUniformMatrix4fv(mpProgram->GetGLName(), mvElementLocations[static_cast<size_t>(alIndex)], 1, GL_FALSE,
                            vMatrix);
  return true;
}

bool cGlslParameter::SetTexture(unsigned int alGLTexture) {
  if (!mbSampler) return false;
  // Kept apart from the enabled flag: disabling the texture leaves this name in place for a later
  // EnableTexture.
  mlTexture = alGLTexture;
  return true;
}

bool cGlslParameter::EnableTexture() {
  if (!mbSampler) return false;
  mbTextureEnabled = true;
  return true;
}

bool cGlslParameter::DisableTexture() {
  if (!mbSampler) return false;
  mbTextureEnabled = false;
  return true;
}

}  // namespace kes
