#pragma once
// The graphics back end on SDL2 and OpenGL (compatibility profile): the window and its context,
// capabilities, render state, texture units, the vertex batch and immediate drawing.

#include <vector>

#include "graphics/LowLevelGraphics.h"

struct SDL_Surface;
struct SDL_Window;

namespace kes {

class cGlslContext;
class cSDLPixelFormat;

/// OpenGL constant of a pixel layout (GL_RGB ...); 0 for a value outside the enumeration.
unsigned int ColorFormatToGL(eColorDataFormat aFormat);
/// OpenGL constant of a texture target (GL_TEXTURE_2D ...); 0 for a value outside it.
unsigned int TextureTargetToGL(eTextureTarget aTarget);

/// Keeps the GL drivers loaded now mapped until the process ends, in leak-checked builds only
/// (elsewhere it does nothing): the leak checker then still sees the heaps a driver never frees.
/// Called when a GL window goes; code that makes GL contexts of its own calls it after making one.
void KeepGLDriversLoaded();

/// Construction makes no SDL video or OpenGL call (the batch arrays, the pixel format and the GPU
/// program context are plain memory), so the back end can exist before any window. Init then opens
/// the window once; everything touching OpenGL needs it. Main thread only.
class cLowLevelGraphicsSDL : public iLowLevelGraphics {
 public:
  cLowLevelGraphicsSDL();
  ~cLowLevelGraphicsSDL() override;

  cLowLevelGraphicsSDL(const cLowLevelGraphicsSDL&) = delete;
  cLowLevelGraphicsSDL& operator=(const cLowLevelGraphicsSDL&) = delete;

  /// SDL's video subsystem must be initialised. A refused window size falls back to 640 by 480 with
  /// a warning box; a window or context that still cannot be made ends the process.
  bool Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling,
            const tString& asWindowCaption) override;

  int GetCaps(eGraphicCaps aType) override;
  void ShowCursor(bool abX) override;
  void LockInput(bool abX) override;
  void SetWindowCaption(const tString& asName) override;
  int GetMultisampling() override { return mlMultisampling; }
  cVector2f GetScreenSize() override;
  cVector2f GetVirtualSize() override { return mvVirtualSize; }
  /// Built from SDL's modes of display 0 on the first call, then answered from the cache.
  tVector2lVec GetAvailableResolutions() override;
  void SetVirtualSize(cVector2f avSize) override { mvVirtualSize = avSize; }
  /// Does nothing: frames are not tied to the display's refresh.
  void SetVsyncActive(bool abX) override;
  void SetMultisamplingActive(bool abX) override;
  void SetGammaCorrection(float afX) override;
  float GetGammaCorrection() override { return mfGammaCorrection; }

  /// Indices outside 0 to 5 are ignored (GetClipPlane answers a zero plane for them).
  void SetClipPlane(int alIdx, const cPlanef& aPlane) override;
  cPlanef GetClipPlane(int alIdx) override;
  void SetClipPlaneActive(int alIdx, bool abX) override;

  iBitmap2D* CreateBitmap2D(const cVector2l& avSize, unsigned int alBpp) override;
  /// Wraps a loaded surface (taking ownership) as a bitmap whose file type is asType.
  iBitmap2D* CreateBitmap2DFromSurface(SDL_Surface* apSurface, const tString& asType);
  iFontData* CreateFontData(const tString& asName) override;
  iTexture* CreateTexture(bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget) override;
  iTexture* CreateTexture(const tString& asName, bool abUseMipMaps, eTextureType aType,
                          eTextureTarget aTarget) override;
  iTexture* CreateTexture(iBitmap2D* apBmp, bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget) override;
  iTexture* CreateTexture(const cVector2l& avSize, int alBpp, cColor aFillCol, bool abUseMipMaps, eTextureType aType,
                          eTextureTarget aTarget) override;
  cSDLPixelFormat* GetPixelFormat() override { return mpPixelFormat; }
  iGpuProgram* CreateGpuProgram(const tString& asName, eGpuProgramType aType) override;
  /// A file that cannot be written is logged with its name and any earlier file of that name is
  /// left as it was.
  void SaveScreenToBMP(const tString& asFile) override;

  void PushMatrix(eMatrix aMtxType) override;
  void PopMatrix(eMatrix aMtxType) override;
  void SetIdentityMatrix(eMatrix aMtxType) override;
  void SetMatrix(eMatrix aMtxType, const cMatrixf& a_mtxA) override;
  void TranslateMatrix(eMatrix aMtxType, const cVector3f& avPos) override;
  void RotateMatrix(eMatrix aMtxType, const cVector3f& avRot) override;
  void ScaleMatrix(eMatrix aMtxType, const cVector3f& avScale) override;
  void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) override;

  iOcclusionQuery* CreateOcclusionQuery() override;
  void DestroyOcclusionQuery(iOcclusionQuery* apQuery) override;

  void ClearScreen() override;
  void SetClearColor(const cColor& aCol) override;
  void SetClearDepth(float afDepth) override;
  void SetClearStencil(int alVal) override;
  void SetClearColorActive(bool abX) override { mbClearColor = abX; }
  void SetClearDepthActive(bool abX) override { mbClearDepth = abX; }
  void SetClearStencilActive(bool abX) override { mbClearStencil = abX; }

  void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA) override;
  void SetDepthWriteActive(bool abX) override;
  void SetCullActive(bool abX) override;
  void SetCullMode(eCullMode aMode) override;
  void SetDepthTestActive(bool abX) override;
  void SetDepthTestFunc(eDepthTestFunc aFunc) override;
  void SetAlphaTestActive(bool abX) override;
  void SetAlphaTestFunc(eAlphaTestFunc aFunc, float afRef) override;
  void SetStencilActive(bool abX) override;
  void SetStencil(eStencilFunc aFunc, int alRef, unsigned int aMask, eStencilOp aFailOp, eStencilOp aZFailOp,
                  eStencilOp aZPassOp) override;
  void SetStencilTwoSide(eStencilFunc aFrontFunc, eStencilFunc aBackFunc, int alRef, unsigned int aMask,
                         eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp, eStencilOp aFrontZPassOp,
                         eStencilOp aBackFailOp, eStencilOp aBackZFailOp, eStencilOp aBackZPassOp) override;
  /// Switches two-sided stencil on or off where it is an enable switch; nothing otherwise.
  void SetStencilTwoSide(bool abX) override;
  void SetScissorActive(bool abX) override;
  /// The GL rectangle starts at y = screen height - y - h - 1, one row below the exact flip.
  void SetScissorRect(const cRect2l& aRect) override;

  /// Units outside 0 to 7 are ignored.
  void SetTexture(unsigned int alUnit, iTexture* apTex) override;
  void SetActiveTextureUnit(unsigned int alUnit) override;
  /// Called by a texture being destroyed: every unit still holding it is switched off, so the
  /// next SetTexture never reads the freed texture.
  void ForgetTexture(iTexture* apTex);
  void SetTextureEnv(eTextureParam aParam, int alVal) override;
  void SetTextureConstantColor(const cColor& aColor) override;
  void SetColor(const cColor& aColor) override;
  void SetBlendActive(bool abX) override;
  void SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor) override;
  void SetBlendFuncSeparate(eBlendFunc aSrcFactorColor, eBlendFunc aDestFactorColor, eBlendFunc aSrcFactorAlpha,
                            eBlendFunc aDestFactorAlpha) override;

  iVertexBuffer* CreateVertexBuffer(tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                                    eVertexBufferUsageType aUsageType, int alReserveVtxSize = 0,
                                    int alReserveIdxSize = 0) override;

  void DrawRect(const cVector2f& avPos, const cVector2f& avSize, float afZ) override;
  /// Lists of another length are refused with an error line.
  void DrawTri(const tVertexVec& avVtx) override;
  void DrawTri(const cVertex* avVtx) override;
  void DrawQuad(const tVertexVec& avVtx) override;
  void DrawQuad(const tVertexVec& avVtx, const cColor& aCol) override;
  void DrawQuad(const tVertexVec& avVtx, float afZ) override;
  void DrawQuad(const tVertexVec& avVtx, float afZ, const cColor& aCol) override;
  void DrawQuadMultiTex(const tVertexVec& avVtx, const tVector3fVec& avExtraUvs) override;

  void AddVertexToBatch(const cVertex& aVtx) override;
  void AddVertexToBatch(const cVertex& aVtx, const cVector3f& avTransform) override;
  void AddVertexToBatch(const cVertex& aVtx, const cMatrixf& a_mtxTransform) override;
  void AddVertexToBatch_Size2D(const cVertex& aVtx, const cVector3f& avPos, const cColor& aColor, float afW,
                               float afH) override;
  void AddVertexToBatch_Raw(const cVector3f& avPos, const cColor& aColor, const cVector3f& avTex) override;
  /// Indices outside the batch's 20000 vertex slots are refused with a warning.
  void AddIndexToBatch(int alIndex) override;
  void AddQuadToBatch_Size2D(const cVertex* apVtx, const cVector3f* apPos, const cColor& aColor,
                             int alFirstIdx) override;
  void AddTexCoordToBatch(unsigned int alUnit, const cVector3f& avCoord) override;
  void SetBatchTextureUnitActive(unsigned int alUnit, bool abActive) override;
  void FlushTriBatch(tVtxBatchFlag aTypeFlags, bool abAutoClear = true) override;
  void FlushQuadBatch(tVtxBatchFlag aTypeFlags, bool abAutoClear = true) override;
  void ClearBatch() override;

  void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, cColor aCol) override;
  void DrawBoxMaxMin(const cVector3f& avMax, const cVector3f& avMin, cColor aCol) override;
  void DrawSphere(const cVector3f& avPos, float afRadius, cColor aCol) override;
  void DrawLine2D(const cVector2f& avBegin, const cVector2f& avEnd, float afZ, cColor aCol) override;
  void DrawLineRect2D(const cRect2f& aRect, float afZ, cColor aCol) override;
  void DrawLineCircle2D(const cVector2f& avCenter, float afRadius, float afZ, cColor aCol) override;
  void DrawFilledRect2D(const cRect2f& aRect, float afZ, cColor aCol) override;

  void SetRenderTarget(iTexture* apTex) override;
  bool RenderTargetHasZBuffer() override { return true; }
  void FlushRenderTarget() override {}
  void CopyContextToTexure(iTexture* apTex, const cVector2l& avPos, const cVector2l& avSize,
                           const cVector2l& avTexPos = cVector2l(0, 0)) override;
  void FlushRendering() override;
  void SwapBuffers() override;

  ////////////////////////////////////////////////////////
  // Not in the interface

  /// Creates the GPU program context when there is none; construction already does.
  void InitCG();
  /// Destroys the GPU program context; destruction already does.
  void ExitCG();
  /// The context every GPU program of this back end is made on; null only after ExitCG.
  cGlslContext* GetGpuProgramContext() { return mpGpuProgramContext; }
  /// Does nothing: multisampling is asked for at Init.
  void CheckMultisampleCaps() {}
  /// OpenGL constant of a texture target, as TextureTargetToGL.
  unsigned int GetGLTextureTargetEnum(eTextureTarget aType) { return TextureTargetToGL(aType); }
  SDL_Window* GetWindow() { return mpWindow; }

  /// The screen sizes offered by a display with the desktop size avDesktop and the modes avModes:
  /// (-1, -1) first, then every distinct mode larger than 640 by 480 whose width and height both
  /// differ from the desktop's, ascending by width, then height.
  static tVector2lVec FilterResolutions(const cVector2l& avDesktop, const tVector2lVec& avModes);

  /// Floats per batched vertex: position 3, colour 4, texture coordinate 3, normal 3.
  static constexpr int kBatchStride = 13;
  static constexpr int kMaxTextureUnits = 8;
  static constexpr int kMaxClipPlanes = 6;

 private:
  /// Which optional OpenGL extensions the context offers; all false until Init finds them.
  struct cExtensions {
    bool mbMultitexture = false;
    bool mbVertexBufferObject = false;
    bool mbStencilTwoSide = false;
    bool mbSeparateStencilATI = false;
    bool mbBlendFuncSeparate = false;
    bool mbMultisample = false;
    bool mbAnisotropic = false;
    bool mbVertexProgram = false;
    bool mbFragmentProgram = false;
    bool mbRegisterCombinersNV = false;
    bool mbFragmentShaderATI = false;
  };

  /// True when a context is current and its entry points resolve; fills the extensions.
  bool InitExtensions();
  void DropMultisampling();
  void SetupGL();
  void LogCaps();
  /// Selects the matrix stack; other values keep the current one.
  void SetMatrixMode(eMatrix aType);
  void FlushBatch(unsigned int alGLMode, tVtxBatchFlag aTypeFlags, bool abAutoClear);
  /// Room for one more vertex; warns once per filling when there is none.
  bool HasBatchVertexRoom();
  /// Writes vertex alVertex's position, colour and texture coordinate into their arrays.
  void WriteBatchVertex(int alVertex, const cVector3f& avPos, const cColor& aCol, const cVector3f& avTex);
  void WriteBatchNormal(int alVertex, const cVector3f& avNormal);
  /// Points the arrays at the batch in memory: positions, colours, normals and the texture
  /// coordinates of units 0 to 2, leaving unit 2 client-active.
  void SetBatchClientPointers();
  void DrawQuadImmediate(const tVertexVec& avVtx, const float* apDepth, const cColor* apColor);

  int mlScreenWidth;
  int mlScreenHeight;
  cVector2f mvVirtualSize;
  int mlMultisampling;
  int mlBpp;
  bool mbGrab;
  tVector2lVec mvVideoModes;
  float mfGammaCorrection;
  cPlanef mvClipPlanes[kMaxClipPlanes];
  SDL_Window* mpWindow;
  void* mpGLContext;
  cSDLPixelFormat* mpPixelFormat;

  // Vertex batch: one mapping holding an array per attribute (positions first, then colours,
  // texture coordinates and normals), each tightly packed. The driver sees the same layout of
  // separate arrays on every flush: an interleaved batch was taken as one buffer on the first
  // draws and as one per attribute later, and each layout made it build its vertex code anew.
  float* mpVertexArray;
  float* mpBatchColors = nullptr;
  float* mpBatchTexCoords = nullptr;
  float* mpBatchNormals = nullptr;
  int mlVertexCount;  // in vertices
  unsigned int* mpIndexArray;
  int mlIndexCount;
  float* mpTexCoordArray[kMaxTextureUnits];
  bool mbTexCoordArrayActive[kMaxTextureUnits];
  int mlTexCoordArrayCount[kMaxTextureUnits];  // in floats
  int mlBatchArraySize;
  bool mbBatchFullWarned;
  int mlBatchMaxIndex;  // the largest index added since the batch was emptied, -1 for none
  bool mbBatchIndicesInOrder;  // the indices are 0, 1, 2 ... as quads and sprites add them

  bool mbClearColor;
  bool mbClearDepth;
  bool mbClearStencil;

  iTexture* mpRenderTarget;
  iTexture* mpCurrentTexture[kMaxTextureUnits];

  cGlslContext* mpGpuProgramContext;
  cExtensions mExt;
};

}  // namespace kes
