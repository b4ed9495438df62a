#pragma once
// Identifiers shared by the GPU program layer: pipeline stages, profiles, parameter types,
// GL state matrices and the error codes a context reports.

namespace kes {

/// The pipeline stage a program runs in. A stage without a program runs fixed-function.
enum eGlslStage : int { eGlslStage_None = -1, eGlslStage_Vertex = 0, eGlslStage_Fragment = 1, eGlslStage_LastEnum = 2 };

/// Profiles a program can be compiled for. Only the two GLSL profiles can run here; the
/// others exist so that settings naming them can be recognised and reported unavailable.
enum eGlslProfile : int {
  eGlslProfile_Unknown = 0,
  eGlslProfile_GlslVertex,    // "GLSLV"
  eGlslProfile_GlslFragment,  // "GLSLF"
  eGlslProfile_ArbVertex1,    // "ARBVP1"
  eGlslProfile_ArbFragment1,  // "ARBFP1"
  eGlslProfile_Vertex40,      // "VP40"
  eGlslProfile_Fragment40,    // "FP40"
  eGlslProfile_Vertex30,      // "VP30"
  eGlslProfile_Fragment30,    // "FP30"
  eGlslProfile_Vertex20,      // "VP20"
  eGlslProfile_Fragment20,    // "FP20"
  eGlslProfile_LastEnum
};

/// How the program text handed to a context is given. Only source text is compiled here.
enum eGlslSourceKind : int {
  eGlslSourceKind_Text,
  eGlslSourceKind_Precompiled,
};

/// The type of a named program parameter. Arrays, integer and boolean uniforms, other
/// matrix sizes and the remaining sampler kinds are "Other": no setter accepts them.
enum eGlslParamType : int {
  eGlslParamType_Other,
  eGlslParamType_Float,
  eGlslParamType_Float2,
  eGlslParamType_Float3,
  eGlslParamType_Float4,
  eGlslParamType_Float4x4,
  eGlslParamType_Sampler1D,
  eGlslParamType_Sampler2D,
  eGlslParamType_SamplerRect,
  eGlslParamType_SamplerCube,
};

/// The fixed-function matrix a state-matrix parameter is taken from. The texture matrix is
/// the one of the active texture unit.
enum eGlslStateMatrix : int {
  eGlslStateMatrix_ModelView,
  eGlslStateMatrix_Projection,
  eGlslStateMatrix_Texture,
  eGlslStateMatrix_ModelViewProjection,  // projection × model-view
  eGlslStateMatrix_LastEnum
};

/// What is done to a state matrix before it is stored in the parameter.
enum eGlslMatrixOp : int {
  eGlslMatrixOp_Identity,
  eGlslMatrixOp_Transpose,
  eGlslMatrixOp_Inverse,
  eGlslMatrixOp_InverseTranspose,
  eGlslMatrixOp_LastEnum
};

/// Errors a context keeps pending until they are taken (the last one wins).
enum eGlslError : int {
  eGlslError_None,
  eGlslError_NoGLContext,         // a call needing OpenGL came while no GL context was current
  eGlslError_ProfileUnavailable,  // unknown profile, or one the current GL context cannot run
  eGlslError_SourceKind,          // precompiled programs are not accepted
  eGlslError_EntryName,           // GLSL programs start at "main"; another entry was asked for
  eGlslError_FileRead,            // the program file could not be opened or read
  eGlslError_Compile,             // compiling or linking failed; the compiler log says why
  eGlslError_SamplerUnit,         // a sampler names a texture unit the GL context lacks
  eGlslError_NotLoaded,           // the program was selected for a stage before it was loaded
  eGlslError_LastEnum
};

}  // namespace kes
