#pragma once
// One named uniform of a GPU program: its type, its place in the source, the texture unit
// of a sampler, and the setters that write its value into the program.

#include <vector>

#include "impl/gpuprogram/GlslTypes.h"
#include "system/String.h"

namespace kes {

class cGlslProgram;

/// Owned by its program and valid as long as the program lives. Values are stored in the
/// program object itself, so they persist across binds and may be set while the program is
/// not selected. Setting a uniform that the compiler dropped as unused is accepted and does
/// nothing. Every setter needs the program's GL context to be current.
///
/// Samplers read the texture the engine bound on their unit: the unit is fixed at load
/// (layout(binding = N), else the number of samplers declared before it), and the texture
/// calls below only record what the caller asked for. They never bind a texture or change
/// the active unit, so the graphics back end's record of each unit's texture stays true.
class cGlslParameter {
 public:
  cGlslParameter(const cGlslParameter&) = delete;
  cGlslParameter& operator=(const cGlslParameter&) = delete;

  const tString& GetName() const { return msName; }
  eGlslParamType GetType() const { return mType; }
  cGlslProgram* GetProgram() const { return mpProgram; }

  /// True for every sampler type, including those whose type is Other (3D, shadow, ...).
  bool IsSampler() const { return mbSampler; }
  /// "TEXUNITN" for a sampler declared with layout(binding = N); null otherwise.
  const char* GetSemantic() const { return mbHasSemantic ? msSemantic.c_str() : nullptr; }
  /// The texture unit a sampler reads (0 and up); -1 for other parameters.
  int GetTextureUnit() const { return mlTextureUnit; }
  /// False for a uniform the compiler dropped because the program does not use it.
  bool IsActive() const { return mlLocation >= 0; }

  /// Sets a float, float2, float3 or float4 from alCount values. False, with nothing
  /// written, when alCount is not the type's component count.
  bool SetFloats(const float* apValues, int alCount);
  /// Sets a float4x4 from 16 values read row by row (apValues[1] is row 0, column 1).
  /// False for any other type.
  bool SetMatrixRowMajor(const float* apValues);
  /// Sets a float4x4 from the GL matrix current at this call; later changes of the GL matrix
  /// do not reach the parameter. False for another type, an enum out of range, no current GL
  /// context, or an inverse asked of a singular matrix (the parameter keeps its value).
  bool SetFromStateMatrix(eGlslStateMatrix aMatrix, eGlslMatrixOp aOp);

  /// Elements of an array uniform (whose type is Other); 0 for any other parameter, and for an
  /// array the compiler dropped.
  int GetArraySize() const { return mlArraySize; }
  /// The type of an array's elements; Other for any other parameter.
  eGlslParamType GetElementType() const { return mElementType; }
  /// Sets element alIndex of a float4x4 array as SetFromStateMatrix sets a float4x4. False
  /// for another parameter, an index outside the array, or as SetFromStateMatrix.
  bool SetElementFromStateMatrix(int alIndex, eGlslStateMatrix aMatrix, eGlslMatrixOp aOp);

  /// Records the GL texture name meant for this sampler. False for a non-sampler.
  bool SetTexture(unsigned int alGLTexture);
  bool EnableTexture();
  bool DisableTexture();
  unsigned int GetTexture() const { return mlTexture; }
  bool IsTextureEnabled() const { return mbTextureEnabled; }

 private:
  friend class cGlslProgram;

  cGlslParameter(cGlslProgram* apProgram, const tString& asName, eGlslParamType aType, bool abSampler, int alLocation);

  // The GL matrix of that kind after the operation, column by column; false as
  // SetFromStateMatrix answers false.
  static bool ReadStateMatrix(eGlslStateMatrix aMatrix, eGlslMatrixOp aOp, float* apOut);

  cGlslProgram* mpProgram;
  tString msName;
  eGlslParamType mType;
  bool mbSampler;
  int mlLocation;

  // Arrays: their elements' locations, one per element (GL does not promise them in a row).
  int mlArraySize = 0;
  eGlslParamType mElementType = eGlslParamType_Other;
  std::vector<int> mvElementLocations;

  bool mbHasSemantic = false;
  tString msSemantic;
  int mlTextureUnit = -1;

  unsigned int mlTexture = 0;
  bool mbTextureEnabled = false;
};

}  // namespace kes
