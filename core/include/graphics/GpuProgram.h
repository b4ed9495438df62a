#pragma once
// The interface of a vertex or fragment program: a shared resource that materials, the
// renderer and the post effects bind and feed with named parameters every frame.

#include "graphics/GraphicsTypes.h"
#include "math/MathTypes.h"
#include "resources/ResourceBase.h"

namespace kes {

class iTexture;

/// The fixed-function matrix a state-matrix parameter is taken from.
enum eGpuProgramMatrix : int {
  eGpuProgramMatrix_ModelView = 0,
  eGpuProgramMatrix_Projection = 1,
  eGpuProgramMatrix_Texture = 2,  // of the active texture unit
  eGpuProgramMatrix_ModelViewProjection = 3,
  eGpuProgramMatrix_LastEnum
};

/// What is done to a state matrix before it reaches the parameter.
enum eGpuProgramMatrixOp : int {
  eGpuProgramMatrixOp_Identity = 0,
  eGpuProgramMatrixOp_Transpose = 1,
  eGpuProgramMatrixOp_Inverse = 2,
  eGpuProgramMatrixOp_InverseTranspose = 3,
  eGpuProgramMatrixOp_LastEnum
};

/// Programs are made and shared by the GPU program manager, which deletes them when their last
/// user lets go. Parameters are looked up by name on every set; a setter answers false and
/// changes nothing when the program has no parameter of that name and type. Every operation
/// needs the OpenGL context (main thread).
class iGpuProgram : public iResourceBase {
 public:
  iGpuProgram(const tString& asName, eGpuProgramType aType) : iResourceBase(asName, 0), mProgramType(aType) {}
  ~iGpuProgram() override = default;

  /// Compiles and loads the program file, starting at the function asEntry. False, with the
  /// reasons logged, when it can't.
  virtual bool CreateFromFile(const tString& asFile, const tString& asEntry = "main") = 0;

  /// Makes the program run in its stage from now on; the other stage is not touched.
  virtual void Bind() = 0;
  /// Its stage runs fixed-function from now on.
  virtual void UnBind() = 0;

  /// Set a float, float2, float3 or float4 parameter respectively.
  virtual bool SetFloat(const tString& asName, float afX) = 0;
  virtual bool SetVec2f(const tString& asName, float afX, float afY) = 0;
  virtual bool SetVec3f(const tString& asName, float afX, float afY, float afZ) = 0;
  virtual bool SetVec4f(const tString& asName, float afX, float afY, float afZ, float afW) = 0;
  /// Sets a float4x4 parameter to the matrix.
  virtual bool SetMatrixf(const tString& asName, const cMatrixf& a_mtxA) = 0;
  /// Sets a float4x4 parameter to the OpenGL matrix of that kind as it is at this call (later
  /// changes of the GL matrix don't reach it), after the operation. False for values outside
  /// the two enumerations.
  virtual bool SetMatrixf(const tString& asName, eGpuProgramMatrix aType, eGpuProgramMatrixOp aOp) = 0;

  /// Points a sampler parameter at a texture (its frame shown now), or with null disables a
  /// 2D sampler. The sampler's type must fit the texture's target; 3D textures are never
  /// accepted. abAutoDisable is not used. Answers whether it acted.
  virtual bool SetTexture(const tString& asName, iTexture* apTexture, bool abAutoDisable = true) = 0;
  /// The same for the sampler that reads texture unit alUnit (0 to 7), found when the program
  /// was loaded. False for another unit or one that no sampler reads.
  virtual bool SetTextureToUnit(int alUnit, iTexture* apTexture) = 0;

  /// The number of elements of the program's float4x4 array of that name; 0 when it has none.
  virtual int GetMatrixArraySize(const tString& asName) {
    (void)asName;
    return 0;
  }
  /// Sets element alIndex of a float4x4 array parameter as SetMatrixf sets a float4x4 from
  /// the OpenGL matrix of that kind. False for an index outside the array, and as SetMatrixf.
  virtual bool SetMatrixfArrayElement(const tString& asName, int alIndex, eGpuProgramMatrix aType,
                                      eGpuProgramMatrixOp aOp) {
    (void)asName;
    (void)alIndex;
    (void)aType;
    (void)aOp;
    return false;
  }

  eGpuProgramType GetProgramType() const { return mProgramType; }

  /// Logs each program's profile when it is made. Off; nothing in the system turns it on.
  static bool mbDebugInfo;

 protected:
  eGpuProgramType mProgramType;
};

}  // namespace kes
