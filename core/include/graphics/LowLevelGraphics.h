#pragma once
// The graphics back end's interface: the one place where the engine talks to the window system and
// to OpenGL. Render states are engine enumerations (graphics/GraphicsTypes.h) that only the back
// end turns into OpenGL values.

#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iBitmap2D;
class iTexture;
class iFontData;
class iGpuProgram;
class iOcclusionQuery;
class cSDLPixelFormat;

typedef std::vector<cVector2l> tVector2lVec;
typedef std::vector<cVector3f> tVector3fVec;

/// Every operation that touches OpenGL is valid only after Init and only on the thread that ran it.
/// Objects returned by the Create operations belong to the caller unless said otherwise.
/// A pure interface: cLowLevelGraphicsSDL is the engine's implementation; tests use a recording
/// stand-in that implements every operation.
class iLowLevelGraphics {
 public:
  virtual ~iLowLevelGraphics() = default;

  /// Room of the vertex batch: vertices, and also indices.
  static constexpr int kBatchSize = 20000;

  ////////////////////////////////////////////////////////
  // Window and general

  /// Opens the window and its OpenGL context. Width and height in pixels (both -1 ask for a desktop
  /// full screen); abFullscreen non-zero for full screen; alMultisampling is the sample count asked
  /// for, 0 for none. A display that cannot be opened ends the process.
  virtual bool Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling,
                    const tString& asWindowCaption) = 0;

  /// The answer for a capability id (see eGraphicCaps); 0 for an unknown id.
  virtual int GetCaps(eGraphicCaps aType) = 0;

  virtual void ShowCursor(bool abX) = 0;
  /// Confines the pointer to the window and switches to relative motion. Called before Init the
  /// flag is only stored, and Init applies it.
  virtual void LockInput(bool abX) = 0;
  virtual void SetWindowCaption(const tString& asName) = 0;
  /// The samples per pixel asked for at Init; 0 = off.
  virtual int GetMultisampling() = 0;
  /// The window's size in pixels.
  virtual cVector2f GetScreenSize() = 0;
  /// The size of the 2D coordinate space the drawers use; 800 by 600 unless set.
  virtual cVector2f GetVirtualSize() = 0;
  /// The screen sizes offered, ascending; (-1, -1), the desktop's size, comes first.
  virtual tVector2lVec GetAvailableResolutions() = 0;
  virtual void SetVirtualSize(cVector2f avSize) = 0;
  virtual void SetVsyncActive(bool abX) = 0;
  virtual void SetMultisamplingActive(bool abX) = 0;
  /// Applied as the window's brightness; 1 is neutral.
  virtual void SetGammaCorrection(float afX) = 0;
  virtual float GetGammaCorrection() = 0;

  ////////////////////////////////////////////////////////
  // Clip planes (index 0 to 5)

  virtual void SetClipPlane(int alIdx, const cPlanef& aPlane) = 0;
  virtual cPlanef GetClipPlane(int alIdx) = 0;
  virtual void SetClipPlaneActive(int alIdx, bool abX) = 0;

  ////////////////////////////////////////////////////////
  // Factories

  virtual iBitmap2D* CreateBitmap2D(const cVector2l& avSize, unsigned int alBpp) = 0;
  virtual iFontData* CreateFontData(const tString& asName) = 0;
  /// An empty texture with no name.
  virtual iTexture* CreateTexture(bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget) = 0;
  /// An empty texture with a name, for the texture manager to fill.
  virtual iTexture* CreateTexture(const tString& asName, bool abUseMipMaps, eTextureType aType,
                                  eTextureTarget aTarget) = 0;
  /// A texture filled from the bitmap, returned whatever the upload reports.
  virtual iTexture* CreateTexture(iBitmap2D* apBmp, bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget) = 0;
  /// A texture of that size in one colour (a render target gets no image); null when the upload
  /// fails.
  virtual iTexture* CreateTexture(const cVector2l& avSize, int alBpp, cColor aFillCol, bool abUseMipMaps,
                                  eTextureType aType, eTextureTarget aTarget) = 0;
  /// The pixel format all bitmaps share; owned by the back end.
  virtual cSDLPixelFormat* GetPixelFormat() = 0;
  virtual iGpuProgram* CreateGpuProgram(const tString& asName, eGpuProgramType aType) = 0;
  /// Writes the back buffer, upright and opaque, to a BMP file.
  virtual void SaveScreenToBMP(const tString& asFile) = 0;

  ////////////////////////////////////////////////////////
  // Matrices (each first selects the stack of its eMatrix)

  virtual void PushMatrix(eMatrix aMtxType) = 0;
  virtual void PopMatrix(eMatrix aMtxType) = 0;
  virtual void SetIdentityMatrix(eMatrix aMtxType) = 0;
  /// Loads an engine matrix (row by row, for column vectors); it acts exactly as in the engine.
  virtual void SetMatrix(eMatrix aMtxType, const cMatrixf& a_mtxA) = 0;
  virtual void TranslateMatrix(eMatrix aMtxType, const cVector3f& avPos) = 0;
  /// Turns by 1 degree about the axis avRot.
  virtual void RotateMatrix(eMatrix aMtxType, const cVector3f& avRot) = 0;
  virtual void ScaleMatrix(eMatrix aMtxType, const cVector3f& avScale) = 0;
  /// Projection of (0, 0) to avSize with y pointing down from the top-left corner; leaves the
  /// projection stack selected.
  virtual void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) = 0;

  ////////////////////////////////////////////////////////
  // Occlusion queries

  virtual iOcclusionQuery* CreateOcclusionQuery() = 0;
  /// Deletes the query; null is ignored.
  virtual void DestroyOcclusionQuery(iOcclusionQuery* apQuery) = 0;

  ////////////////////////////////////////////////////////
  // Clearing

  /// Clears the buffers whose clear flag is set (colour and depth at start).
  virtual void ClearScreen() = 0;
  virtual void SetClearColor(const cColor& aCol) = 0;
  virtual void SetClearDepth(float afDepth) = 0;
  virtual void SetClearStencil(int alVal) = 0;
  virtual void SetClearColorActive(bool abX) = 0;
  virtual void SetClearDepthActive(bool abX) = 0;
  virtual void SetClearStencilActive(bool abX) = 0;

  ////////////////////////////////////////////////////////
  // Render states. Each sets OpenGL at once; nothing is cached, so callers skip repeats.

  virtual void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA) = 0;
  virtual void SetDepthWriteActive(bool abX) = 0;
  /// Also makes the back face the culled one.
  virtual void SetCullActive(bool abX) = 0;
  virtual void SetCullMode(eCullMode aMode) = 0;
  virtual void SetDepthTestActive(bool abX) = 0;
  virtual void SetDepthTestFunc(eDepthTestFunc aFunc) = 0;
  virtual void SetAlphaTestActive(bool abX) = 0;
  /// afRef from 0 to 1.
  virtual void SetAlphaTestFunc(eAlphaTestFunc aFunc, float afRef) = 0;
  virtual void SetStencilActive(bool abX) = 0;
  virtual void SetStencil(eStencilFunc aFunc, int alRef, unsigned int aMask, eStencilOp aFailOp, eStencilOp aZFailOp,
                          eStencilOp aZPassOp) = 0;
  /// Different settings for front and back faces in one pass. Without two-sided stencil support
  /// (GetCaps(eGraphicCaps_TwoSidedStencil) is 0) this is a fatal error.
  virtual void SetStencilTwoSide(eStencilFunc aFrontFunc, eStencilFunc aBackFunc, int alRef, unsigned int aMask,
                                 eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp, eStencilOp aFrontZPassOp,
                                 eStencilOp aBackFailOp, eStencilOp aBackZFailOp, eStencilOp aBackZPassOp) = 0;
  /// Called with false after drawing with the full form: back to one-sided stencil.
  virtual void SetStencilTwoSide(bool abX) = 0;
  virtual void SetScissorActive(bool abX) = 0;
  /// A rectangle in pixels with its origin in the top-left corner.
  virtual void SetScissorRect(const cRect2l& aRect) = 0;

  ////////////////////////////////////////////////////////
  // Texture units and blending

  /// Binds a texture (or null) to a unit 0 to 7; binding the texture the unit already holds does
  /// nothing. Leaves that unit active.
  virtual void SetTexture(unsigned int alUnit, iTexture* apTex) = 0;
  virtual void SetActiveTextureUnit(unsigned int alUnit) = 0;
  /// One combiner setting of the active unit; the unit's environment becomes "combine".
  virtual void SetTextureEnv(eTextureParam aParam, int alVal) = 0;
  virtual void SetTextureConstantColor(const cColor& aColor) = 0;
  /// The current vertex colour.
  virtual void SetColor(const cColor& aColor) = 0;
  virtual void SetBlendActive(bool abX) = 0;
  virtual void SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor) = 0;
  /// Without separate blend factors only the colour factors are used.
  virtual void SetBlendFuncSeparate(eBlendFunc aSrcFactorColor, eBlendFunc aDestFactorColor, eBlendFunc aSrcFactorAlpha,
                                    eBlendFunc aDestFactorAlpha) = 0;

  ////////////////////////////////////////////////////////
  // Vertex buffers

  /// Buffer objects on the card when it has them, else arrays drawn from main memory.
  virtual iVertexBuffer* CreateVertexBuffer(tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                                            eVertexBufferUsageType aUsageType, int alReserveVtxSize = 0,
                                            int alReserveIdxSize = 0) = 0;

  ////////////////////////////////////////////////////////
  // Immediate drawing

  /// A white quad at (x, y) of the size, texture coordinates (0, 0) to (1, 1).
  virtual void DrawRect(const cVector2f& avPos, const cVector2f& avSize, float afZ) = 0;
  /// Exactly three vertices.
  virtual void DrawTri(const tVertexVec& avVtx) = 0;
  virtual void DrawTri(const cVertex* avVtx) = 0;
  /// Exactly four vertices in each DrawQuad form.
  virtual void DrawQuad(const tVertexVec& avVtx) = 0;
  /// Every vertex in aCol.
  virtual void DrawQuad(const tVertexVec& avVtx, const cColor& aCol) = 0;
  /// afZ replaces the third texture coordinate.
  virtual void DrawQuad(const tVertexVec& avVtx, float afZ) = 0;
  virtual void DrawQuad(const tVertexVec& avVtx, float afZ, const cColor& aCol) = 0;
  /// Unit 0 takes the vertices' texture coordinates; unit 1 + j takes avExtraUvs[j * 4 + i] for
  /// vertex i, for every full group of four.
  virtual void DrawQuadMultiTex(const tVertexVec& avVtx, const tVector3fVec& avExtraUvs) = 0;

  ////////////////////////////////////////////////////////
  // Vertex batch: vertices and indices (counted from the start of the batch) gathered in main
  // memory and drawn in one call. It holds 20000 vertices and 20000 indices; what would not fit is
  // refused with a warning, so callers flush before it is full.

  virtual void AddVertexToBatch(const cVertex& aVtx) = 0;
  /// The vertex moved by avTransform.
  virtual void AddVertexToBatch(const cVertex& aVtx, const cVector3f& avTransform) = 0;
  /// Adds nothing.
  virtual void AddVertexToBatch(const cVertex& aVtx, const cMatrixf& a_mtxTransform) = 0;
  /// Position avPos + (afW, afH, 0), colour aColor and the vertex's texture coordinate; the slot's
  /// normal keeps what it held.
  virtual void AddVertexToBatch_Size2D(const cVertex& aVtx, const cVector3f& avPos, const cColor& aColor, float afW,
                                       float afH) = 0;
  /// The slot's normal keeps what it held.
  virtual void AddVertexToBatch_Raw(const cVector3f& avPos, const cColor& aColor, const cVector3f& avTex) = 0;
  virtual void AddIndexToBatch(int alIndex) = 0;
  /// A 2D quad in one call: for each corner i of four, as AddVertexToBatch_Size2D(apVtx[i], apPos[i],
  /// aColor, 0, 0) followed by AddIndexToBatch(alFirstIdx + i).
  virtual void AddQuadToBatch_Size2D(const cVertex* apVtx, const cVector3f* apPos, const cColor& aColor,
                                     int alFirstIdx) = 0;
  /// Texture coordinates for a unit's own array (see SetBatchTextureUnitActive).
  virtual void AddTexCoordToBatch(unsigned int alUnit, const cVector3f& avCoord) = 0;
  /// Points a unit's texture coordinates at its own array (true) or at the batched vertices'
  /// (false).
  virtual void SetBatchTextureUnitActive(unsigned int alUnit, bool abActive) = 0;
  /// Draws the batch as triangles (quads) with the client arrays aTypeFlags names; with abAutoClear
  /// the batch is emptied after.
  virtual void FlushTriBatch(tVtxBatchFlag aTypeFlags, bool abAutoClear = true) = 0;
  virtual void FlushQuadBatch(tVtxBatchFlag aTypeFlags, bool abAutoClear = true) = 0;
  /// Empties the vertices and indices; the units' own texture coordinates stay.
  virtual void ClearBatch() = 0;

  ////////////////////////////////////////////////////////
  // Debug shapes. All but DrawLine, DrawFilledRect2D and DrawLineCircle2D turn blending off.

  virtual void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, cColor aCol) = 0;
  virtual void DrawBoxMaxMin(const cVector3f& avMax, const cVector3f& avMin, cColor aCol) = 0;
  /// Three circles of 32 segments, one in each axis plane.
  virtual void DrawSphere(const cVector3f& avPos, float afRadius, cColor aCol) = 0;
  virtual void DrawLine2D(const cVector2f& avBegin, const cVector2f& avEnd, float afZ, cColor aCol) = 0;
  virtual void DrawLineRect2D(const cRect2f& aRect, float afZ, cColor aCol) = 0;
  /// Draws nothing.
  virtual void DrawLineCircle2D(const cVector2f& avCenter, float afRadius, float afZ, cColor aCol) = 0;
  virtual void DrawFilledRect2D(const cRect2f& aRect, float afZ, cColor aCol) = 0;

  ////////////////////////////////////////////////////////
  // Render targets and frame

  /// Records the target; rendering always goes to the window.
  virtual void SetRenderTarget(iTexture* apTex) = 0;
  virtual bool RenderTargetHasZBuffer() = 0;
  virtual void FlushRenderTarget() = 0;
  /// Copies the screen rectangle at avPos (top-left origin) of avSize into the texture at avTexPos;
  /// null does nothing.
  virtual void CopyContextToTexure(iTexture* apTex, const cVector2l& avPos, const cVector2l& avSize,
                                   const cVector2l& avTexPos = cVector2l(0, 0)) = 0;
  virtual void FlushRendering() = 0;
  /// Shows the frame drawn into the back buffer.
  virtual void SwapBuffers() = 0;
};

}  // namespace kes
