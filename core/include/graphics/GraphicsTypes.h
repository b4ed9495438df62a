#pragma once
// Engine-side graphics enumerations: capability ids, render states, texture combiner
// settings, matrix stacks and the vertex-batch flags. Only the graphics back end turns
// them into OpenGL constants; a value outside an enumeration maps to 0 there.

namespace kes {

typedef unsigned int tFlag;

//---------------------------------------------------------------------------------------
/// Capability ids answered by iLowLevelGraphics::GetCaps. Unknown ids answer 0.
enum eGraphicCaps : int {
  eGraphicCaps_TextureRectangle = 0,            // always 1
  eGraphicCaps_VertexBufferObject = 1,          // 0/1
  eGraphicCaps_TwoSidedStencil = 2,             // 0/1
  eGraphicCaps_MaxTextureImageUnits = 3,        // count
  eGraphicCaps_MaxTextureCoordUnits = 4,        // count
  eGraphicCaps_AnisotropicFiltering = 5,        // 0/1
  eGraphicCaps_MaxAnisotropicDegree = 6,        // degree, 0 without anisotropic filtering
  eGraphicCaps_Multisampling = 7,               // 0/1
  eGraphicCaps_VertexProgram = 8,               // 0/1
  eGraphicCaps_FragmentProgram = 9,             // 0/1
  eGraphicCaps_NVRegisterCombiners = 10,        // 0/1
  eGraphicCaps_NVRegisterCombinersStages = 11,  // count, 0 without register combiners
  eGraphicCaps_ATIFragmentShader = 12,          // 0/1
  eGraphicCaps_LastEnum
};

//---------------------------------------------------------------------------------------
/// The matrix stack a matrix operation works on. Any other value leaves the current stack
/// selected.
enum eMatrix : int { eMatrix_ModelView = 0, eMatrix_Projection = 1, eMatrix_Texture = 2, eMatrix_LastEnum };

/// Comparison functions; depth, alpha and stencil tests share the same values.
enum eDepthTestFunc : int {
  eDepthTestFunc_Never = 0,
  eDepthTestFunc_Less = 1,
  eDepthTestFunc_LessOrEqual = 2,
  eDepthTestFunc_Greater = 3,
  eDepthTestFunc_GreaterOrEqual = 4,
  eDepthTestFunc_Equal = 5,
  eDepthTestFunc_NotEqual = 6,
  eDepthTestFunc_Always = 7,
  eDepthTestFunc_LastEnum
};

enum eAlphaTestFunc : int {
  eAlphaTestFunc_Never = 0,
  eAlphaTestFunc_Less = 1,
  eAlphaTestFunc_LessOrEqual = 2,
  eAlphaTestFunc_Greater = 3,
  eAlphaTestFunc_GreaterOrEqual = 4,
  eAlphaTestFunc_Equal = 5,
  eAlphaTestFunc_NotEqual = 6,
  eAlphaTestFunc_Always = 7,
  eAlphaTestFunc_LastEnum
};

enum eStencilFunc : int {
  eStencilFunc_Never = 0,
  eStencilFunc_Less = 1,
  eStencilFunc_LessOrEqual = 2,
  eStencilFunc_Greater = 3,
  eStencilFunc_GreaterOrEqual = 4,
  eStencilFunc_Equal = 5,
  eStencilFunc_NotEqual = 6,
  eStencilFunc_Always = 7,
  eStencilFunc_LastEnum
};

enum eStencilOp : int {
  eStencilOp_Keep = 0,
  eStencilOp_Zero = 1,
  eStencilOp_Replace = 2,
  eStencilOp_Increment = 3,
  eStencilOp_Decrement = 4,
  eStencilOp_Invert = 5,
  eStencilOp_IncrementWrap = 6,
  eStencilOp_DecrementWrap = 7,
  eStencilOp_LastEnum
};

enum eBlendFunc : int {
  eBlendFunc_Zero = 0,
  eBlendFunc_One = 1,
  eBlendFunc_SrcColor = 2,
  eBlendFunc_OneMinusSrcColor = 3,
  eBlendFunc_DestColor = 4,
  eBlendFunc_OneMinusDestColor = 5,
  eBlendFunc_SrcAlpha = 6,
  eBlendFunc_OneMinusSrcAlpha = 7,
  eBlendFunc_DestAlpha = 8,
  eBlendFunc_OneMinusDestAlpha = 9,
  eBlendFunc_SrcAlphaSaturate = 10,
  eBlendFunc_LastEnum
};

/// Which winding is culled; the culled face is always the back face.
enum eCullMode : int {
  eCullMode_Clockwise = 0,         // front faces are counter-clockwise
  eCullMode_CounterClockwise = 1,  // front faces are clockwise
  eCullMode_LastEnum
};

//---------------------------------------------------------------------------------------
// Texture combiner settings (SetTextureEnv).

enum eTextureParam : int {
  eTextureParam_ColorFunc = 0,
  eTextureParam_AlphaFunc = 1,
  eTextureParam_ColorSource0 = 2,
  eTextureParam_ColorSource1 = 3,
  eTextureParam_ColorSource2 = 4,
  eTextureParam_AlphaSource0 = 5,
  eTextureParam_AlphaSource1 = 6,
  eTextureParam_AlphaSource2 = 7,
  eTextureParam_ColorOp0 = 8,
  eTextureParam_ColorOp1 = 9,
  eTextureParam_ColorOp2 = 10,
  eTextureParam_AlphaOp0 = 11,
  eTextureParam_AlphaOp1 = 12,
  eTextureParam_AlphaOp2 = 13,
  eTextureParam_ColorScale = 14,  // value 1, 2 or 4
  eTextureParam_AlphaScale = 15,  // value 1, 2 or 4
  eTextureParam_LastEnum
};

/// The value of the colour and alpha function params.
enum eTextureFunc : int {
  eTextureFunc_Modulate = 0,
  eTextureFunc_Replace = 1,
  eTextureFunc_Add = 2,
  eTextureFunc_Subtract = 3,
  eTextureFunc_AddSigned = 4,
  eTextureFunc_Interpolate = 5,
  eTextureFunc_Dot3RGB = 6,
  eTextureFunc_Dot3RGBA = 7,
  eTextureFunc_LastEnum
};

/// The value of the source params.
enum eTextureSource : int {
  eTextureSource_Texture = 0,
  eTextureSource_Constant = 1,
  eTextureSource_Primary = 2,
  eTextureSource_Previous = 3,
  eTextureSource_LastEnum
};

/// The value of the operand params.
enum eTextureOp : int {
  eTextureOp_Color = 0,
  eTextureOp_OneMinusColor = 1,
  eTextureOp_Alpha = 2,
  eTextureOp_OneMinusAlpha = 3,
  eTextureOp_LastEnum
};

//---------------------------------------------------------------------------------------

/// Pixel layout of data handed to a texture.
enum eColorDataFormat : int {
  eColorDataFormat_RGB = 0,
  eColorDataFormat_RGBA = 1,
  eColorDataFormat_ALPHA = 2,
  eColorDataFormat_BGR = 3,
  eColorDataFormat_BGRA = 4,
  eColorDataFormat_LastEnum
};

enum eTextureTarget : int {
  eTextureTarget_1D = 0,
  eTextureTarget_2D = 1,
  eTextureTarget_Rect = 2,
  eTextureTarget_CubeMap = 3,
  eTextureTarget_3D = 4,
  eTextureTarget_LastEnum
};

/// A texture holds an image, or is a target to render into.
enum eTextureType : int { eTextureType_Normal = 0, eTextureType_RenderTarget = 1, eTextureType_LastEnum };

/// Any other value means repeat.
enum eTextureWrap : int {
  eTextureWrap_Repeat = 0,
  eTextureWrap_Clamp = 1,
  eTextureWrap_ClampToEdge = 2,
  eTextureWrap_ClampToBorder = 3,
  eTextureWrap_LastEnum
};

/// Minifying filter of mipmapped textures: between the two nearest levels or within one.
enum eTextureFilter : int {
  eTextureFilter_Bilinear = 0,   // GL_LINEAR_MIPMAP_NEAREST
  eTextureFilter_Trilinear = 1,  // GL_LINEAR_MIPMAP_LINEAR (and any other value)
  eTextureFilter_LastEnum
};

/// Primitives of a vertex buffer. As a draw argument, LastEnum stands for the buffer's own
/// type; any other value draws triangles.
enum eVertexBufferDrawType : int {
  eVertexBufferDrawType_Tri = 0,
  eVertexBufferDrawType_Quad = 1,
  eVertexBufferDrawType_LineStrip = 2,
  eVertexBufferDrawType_LastEnum
};

/// How often a vertex buffer's data changes; any other value is static.
enum eVertexBufferUsageType : int {
  eVertexBufferUsageType_Static = 0,
  eVertexBufferUsageType_Dynamic = 1,
  eVertexBufferUsageType_Stream = 2,
  eVertexBufferUsageType_LastEnum
};

/// The kind of a GPU program.
enum eGpuProgramType : int { eGpuProgramType_Vertex = 0, eGpuProgramType_Fragment = 1, eGpuProgramType_LastEnum };

//---------------------------------------------------------------------------------------
/// Bits that choose the client arrays a flush of the back end's vertex batch uses. They are
/// not the vertex flags of vertex buffers.
typedef tFlag tVtxBatchFlag;

constexpr tVtxBatchFlag eVtxBatchFlag_Normal = 0x01;
constexpr tVtxBatchFlag eVtxBatchFlag_Position = 0x02;
constexpr tVtxBatchFlag eVtxBatchFlag_Color0 = 0x04;
constexpr tVtxBatchFlag eVtxBatchFlag_Texture0 = 0x08;
constexpr tVtxBatchFlag eVtxBatchFlag_Texture1 = 0x10;
constexpr tVtxBatchFlag eVtxBatchFlag_Texture2 = 0x20;

}  // namespace kes
