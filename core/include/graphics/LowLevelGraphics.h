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
/// cLowLevelGraphicsSDL overrides every operation; the bodies here do nothing (answering 0, false
/// or null) so that test stand-ins need override only what they use.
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
  virtual bool Init(int /*alWidth*/, int /*alHeight*/, int /*alBpp*/, int /*abFullscreen*/, int /*alMultisampling*/,
                    const tString& /*asWindowCaption*/) {
    return false;
  }

  /// The answer for a capability id (see eGraphicCaps); 0 for an unknown id.
  virtual int GetCaps(eGraphicCaps /*aType*/) { return 0; }

  virtual void ShowCursor(bool /*abX*/) {}
  /// Confines the pointer to the window and switches to relative motion. Called before Init the
  /// flag is only stored, and Init applies it.
  virtual void LockInput(bool /*abX*/) {}
  virtual void SetWindowCaption(const tString& /*asName*/) {}
  /// The samples per pixel asked for at Init; 0 = off.
  virtual int GetMultisampling() { return 0; }
  /// The window's size in pixels.
  virtual cVector2f GetScreenSize() { return cVector2f(); }
  /// The size of the 2D coordinate space the drawers use; 800 by 600 unless set.
  virtual cVector2f GetVirtualSize() { return cVector2f(); }
  /// The screen sizes offered, ascending; (-1, -1), the desktop's size, comes first.
  virtual tVector2lVec GetAvailableResolutions() { return tVector2lVec(); }
  virtual void SetVirtualSize(cVector2f /*avSize*/) {}
  virtual void SetVsyncActive(bool /*abX*/) {}
  virtual void SetMultisamplingActive(bool /*abX*/) {}
  /// Applied as the window's brightness; 1 is neutral.
  virtual void SetGammaCorrection(float /*afX*/) {}
  virtual float GetGammaCorrection() { return 0; }

  ////////////////////////////////////////////////////////
  // Clip planes (index 0 to 5)

  virtual void SetClipPlane(int /*alIdx*/, const cPlanef& /*aPlane*/) {}
  virtual cPlanef GetClipPlane(int /*alIdx*/) { return cPlanef(); }
  virtual void SetClipPlaneActive(int /*alIdx*/, bool /*abX*/) {}

  ////////////////////////////////////////////////////////
  // Factories

  virtual iBitmap2D* CreateBitmap2D(const cVector2l& /*avSize*/, unsigned int /*alBpp*/) { return nullptr; }
  virtual iFontData* CreateFontData(const tString& /*asName*/) { return nullptr; }
  /// An empty texture with no name.
  virtual iTexture* CreateTexture(bool /*abUseMipMaps*/, eTextureType /*aType*/, eTextureTarget /*aTarget*/) {
    return nullptr;
  }
  /// An empty texture with a name, for the texture manager to fill.
  virtual iTexture* CreateTexture(const tString& /*asName*/, bool /*abUseMipMaps*/, eTextureType /*aType*/,
                                  eTextureTarget /*aTarget*/) {
    return nullptr;
  }
  /// A texture filled from the bitmap, returned whatever the upload reports.
  virtual iTexture* CreateTexture(iBitmap2D* /*apBmp*/, bool /*abUseMipMaps*/, eTextureType /*aType*/,
                                  eTextureTarget /*aTarget*/) {
    return nullptr;
  }
  /// A texture of that size in one colour (a render target gets no image); null when the upload
  /// fails.
  virtual iTexture* CreateTexture(const cVector2l& /*avSize*/, int /*alBpp*/, cColor /*aFillCol*/,
                                  bool /*abUseMipMaps*/, eTextureType /*aType*/, eTextureTarget /*aTarget*/) {
    return nullptr;
  }
  /// The pixel format all bitmaps share; owned by the back end.
  virtual cSDLPixelFormat* GetPixelFormat() { return nullptr; }
  virtual iGpuProgram* CreateGpuProgram(const tString& /*asName*/, eGpuProgramType /*aType*/) { return nullptr; }
  /// Writes the back buffer, upright and opaque, to a BMP file.
  virtual void SaveScreenToBMP(const tString& /*asFile*/) {}

  ////////////////////////////////////////////////////////
  // Matrices (each first selects the stack of its eMatrix)

  virtual void PushMatrix(eMatrix /*aMtxType*/) {}
  virtual void PopMatrix(eMatrix /*aMtxType*/) {}
  virtual void SetIdentityMatrix(eMatrix /*aMtxType*/) {}
  /// Loads an engine matrix (row by row, for column vectors); it acts exactly as in the engine.
  virtual void SetMatrix(eMatrix /*aMtxType*/, const cMatrixf& /*a_mtxA*/) {}
  virtual void TranslateMatrix(eMatrix /*aMtxType*/, const cVector3f& /*avPos*/) {}
  /// Turns by 1 degree about the axis avRot.
  virtual void RotateMatrix(eMatrix /*aMtxType*/, const cVector3f& /*avRot*/) {}
  virtual void ScaleMatrix(eMatrix /*aMtxType*/, const cVector3f& /*avScale*/) {}
  /// Projection of (0, 0) to avSize with y pointing down from the top-left corner; leaves the
  /// projection stack selected.
  virtual void SetOrthoProjection(const cVector2f& /*avSize*/, float /*afMin*/, float /*afMax*/) {}

  ////////////////////////////////////////////////////////
  // Occlusion queries

  virtual iOcclusionQuery* CreateOcclusionQuery() { return nullptr; }
  /// Deletes the query; null is ignored.
  virtual void DestroyOcclusionQuery(iOcclusionQuery* /*apQuery*/) {}

  ////////////////////////////////////////////////////////
  // Clearing

  /// Clears the buffers whose clear flag is set (colour and depth at start).
  virtual void ClearScreen() {}
  virtual void SetClearColor(const cColor& /*aCol*/) {}
  virtual void SetClearDepth(float /*afDepth*/) {}
  virtual void SetClearStencil(int /*alVal*/) {}
  virtual void SetClearColorActive(bool /*abX*/) {}
  virtual void SetClearDepthActive(bool /*abX*/) {}
  virtual void SetClearStencilActive(bool /*abX*/) {}

  ////////////////////////////////////////////////////////
  // Render states. Each sets OpenGL at once; nothing is cached, so callers skip repeats.

  virtual void SetColorWriteActive(bool /*abR*/, bool /*abG*/, bool /*abB*/, bool /*abA*/) {}
  virtual void SetDepthWriteActive(bool /*abX*/) {}
  /// Also makes the back face the culled one.
  virtual void SetCullActive(bool /*abX*/) {}
  virtual void SetCullMode(eCullMode /*aMode*/) {}
  virtual void SetDepthTestActive(bool /*abX*/) {}
  virtual void SetDepthTestFunc(eDepthTestFunc /*aFunc*/) {}
  virtual void SetAlphaTestActive(bool /*abX*/) {}
  /// afRef from 0 to 1.
  virtual void SetAlphaTestFunc(eAlphaTestFunc /*aFunc*/, float /*afRef*/) {}
  virtual void SetStencilActive(bool /*abX*/) {}
  virtual void SetStencil(eStencilFunc /*aFunc*/, int /*alRef*/, unsigned int /*aMask*/, eStencilOp /*aFailOp*/,
                          eStencilOp /*aZFailOp*/, eStencilOp /*aZPassOp*/) {}
  /// Different settings for front and back faces in one pass. Without two-sided stencil support
  /// (GetCaps(eGraphicCaps_TwoSidedStencil) is 0) this is a fatal error.
  virtual void SetStencilTwoSide(eStencilFunc /*aFrontFunc*/, eStencilFunc /*aBackFunc*/, int /*alRef*/,
                                 unsigned int /*aMask*/, eStencilOp /*aFrontFailOp*/, eStencilOp /*aFrontZFailOp*/,
                                 eStencilOp /*aFrontZPassOp*/, eStencilOp /*aBackFailOp*/, eStencilOp /*aBackZFailOp*/,
                                 eStencilOp /*aBackZPassOp*/) {}
  /// Called with false after drawing with the full form: back to one-sided stencil.
  virtual void SetStencilTwoSide(bool /*abX*/) {}
  virtual void SetScissorActive(bool /*abX*/) {}
  /// A rectangle in pixels with its origin in the top-left corner.
  virtual void SetScissorRect(const cRect2l& /*aRect*/) {}

  ////////////////////////////////////////////////////////
  // Texture units and blending

  /// Binds a texture (or null) to a unit 0 to 7; binding the texture the unit already holds does
  /// nothing. Leaves that unit active.
  virtual void SetTexture(unsigned int /*alUnit*/, iTexture* /*apTex*/) {}
  virtual void SetActiveTextureUnit(unsigned int /*alUnit*/) {}
  /// One combiner setting of the active unit; the unit's environment becomes "combine".
  virtual void SetTextureEnv(eTextureParam /*aParam*/, int /*alVal*/) {}
  virtual void SetTextureConstantColor(const cColor& /*aColor*/) {}
  /// The current vertex colour.
  virtual void SetColor(const cColor& /*aColor*/) {}
  virtual void SetBlendActive(bool /*abX*/) {}
  virtual void SetBlendFunc(eBlendFunc /*aSrcFactor*/, eBlendFunc /*aDestFactor*/) {}
  /// Without separate blend factors only the colour factors are used.
  virtual void SetBlendFuncSeparate(eBlendFunc /*aSrcFactorColor*/, eBlendFunc /*aDestFactorColor*/,
                                    eBlendFunc /*aSrcFactorAlpha*/, eBlendFunc /*aDestFactorAlpha*/) {}

  ////////////////////////////////////////////////////////
  // Vertex buffers

  /// Buffer objects on the card when it has them, else arrays drawn from main memory.
  virtual iVertexBuffer* CreateVertexBuffer(tVertexFlag /*aFlags*/, eVertexBufferDrawType /*aDrawType*/,
                                            eVertexBufferUsageType /*aUsageType*/, int /*alReserveVtxSize*/ = 0,
                                            int /*alReserveIdxSize*/ = 0) {
    return nullptr;
  }

  ////////////////////////////////////////////////////////
  // Immediate drawing

  /// A white quad at (x, y) of the size, texture coordinates (0, 0) to (1, 1).
  virtual void DrawRect(const cVector2f& /*avPos*/, const cVector2f& /*avSize*/, float /*afZ*/) {}
  /// Exactly three vertices.
  virtual void DrawTri(const tVertexVec& /*avVtx*/) {}
  virtual void DrawTri(const cVertex* /*avVtx*/) {}
  /// Exactly four vertices in each DrawQuad form.
  virtual void DrawQuad(const tVertexVec& /*avVtx*/) {}
  /// Every vertex in aCol.
  virtual void DrawQuad(const tVertexVec& /*avVtx*/, const cColor& /*aCol*/) {}
  /// afZ replaces the third texture coordinate.
  virtual void DrawQuad(const tVertexVec& /*avVtx*/, float /*afZ*/) {}
  virtual void DrawQuad(const tVertexVec& /*avVtx*/, float /*afZ*/, const cColor& /*aCol*/) {}
  /// Unit 0 takes the vertices' texture coordinates; unit 1 + j takes avExtraUvs[j * 4 + i] for
  /// vertex i, for every full group of four.
  virtual void DrawQuadMultiTex(const tVertexVec& /*avVtx*/, const tVector3fVec& /*avExtraUvs*/) {}

  ////////////////////////////////////////////////////////
  // Vertex batch: vertices and indices (counted from the start of the batch) gathered in main
  // memory and drawn in one call. It holds 20000 vertices and 20000 indices; what would not fit is
  // refused with a warning, so callers flush before it is full.

  virtual void AddVertexToBatch(const cVertex& /*aVtx*/) {}
  /// The vertex moved by avTransform.
  virtual void AddVertexToBatch(const cVertex& /*aVtx*/, const cVector3f& /*avTransform*/) {}
  /// Adds nothing.
  virtual void AddVertexToBatch(const cVertex& /*aVtx*/, const cMatrixf& /*a_mtxTransform*/) {}
  /// Position avPos + (afW, afH, 0), colour aColor and the vertex's texture coordinate; the slot's
  /// normal keeps what it held.
  virtual void AddVertexToBatch_Size2D(const cVertex& /*aVtx*/, const cVector3f& /*avPos*/, const cColor& /*aColor*/,
                                       float /*afW*/, float /*afH*/) {}
  /// The slot's normal keeps what it held.
  virtual void AddVertexToBatch_Raw(const cVector3f& /*avPos*/, const cColor& /*aColor*/,
                                    const cVector3f& /*avTex*/) {}
  virtual void AddIndexToBatch(int /*alIndex*/) {}
  /// A 2D quad in one call: for each corner i of four, as AddVertexToBatch_Size2D(apVtx[i], apPos[i],
  /// aColor, 0, 0) followed by AddIndexToBatch(alFirstIdx + i), which is what this default does.
  virtual void AddQuadToBatch_Size2D(const cVertex* apVtx, const cVector3f* apPos, const cColor& aColor,
                                     int alFirstIdx) {
    for (int i = 0; i < 4; ++i) {
      AddVertexToBatch_Size2D(apVtx[i], apPos[i], aColor, 0, 0);
      AddIndexToBatch(alFirstIdx + i);
    }
  }
  /// Texture coordinates for a unit's own array (see SetBatchTextureUnitActive).
  virtual void AddTexCoordToBatch(unsigned int /*alUnit*/, const cVector3f& /*avCoord*/) {}
  /// Points a unit's texture coordinates at its own array (true) or at the batched vertices'
  /// (false).
  virtual void SetBatchTextureUnitActive(unsigned int /*alUnit*/, bool /*abActive*/) {}
  /// Draws the batch as triangles (quads) with the client arrays aTypeFlags names; with abAutoClear
  /// the batch is emptied after.
  virtual void FlushTriBatch(tVtxBatchFlag /*aTypeFlags*/, bool /*abAutoClear*/ = true) {}
  virtual void FlushQuadBatch(tVtxBatchFlag /*aTypeFlags*/, bool /*abAutoClear*/ = true) {}
  /// Empties the vertices and indices; the units' own texture coordinates stay.
  virtual void ClearBatch() {}

  ////////////////////////////////////////////////////////
  // Debug shapes. All but DrawLine, DrawFilledRect2D and DrawLineCircle2D turn blending off.

  virtual void DrawLine(const cVector3f& /*avBegin*/, const cVector3f& /*avEnd*/, cColor /*aCol*/) {}
  virtual void DrawBoxMaxMin(const cVector3f& /*avMax*/, const cVector3f& /*avMin*/, cColor /*aCol*/) {}
  /// Three circles of 32 segments, one in each axis plane.
  virtual void DrawSphere(const cVector3f& /*avPos*/, float /*afRadius*/, cColor /*aCol*/) {}
  virtual void DrawLine2D(const cVector2f& /*avBegin*/, const cVector2f& /*avEnd*/, float /*afZ*/, cColor /*aCol*/) {}
  virtual void DrawLineRect2D(const cRect2f& /*aRect*/, float /*afZ*/, cColor /*aCol*/) {}
  /// Draws nothing.
  virtual void DrawLineCircle2D(const cVector2f& /*avCenter*/, float /*afRadius*/, float /*afZ*/, cColor /*aCol*/) {}
  virtual void DrawFilledRect2D(const cRect2f& /*aRect*/, float /*afZ*/, cColor /*aCol*/) {}

  ////////////////////////////////////////////////////////
  // Render targets and frame

  /// Records the target; rendering always goes to the window.
  virtual void SetRenderTarget(iTexture* /*apTex*/) {}
  virtual bool RenderTargetHasZBuffer() { return false; }
  virtual void FlushRenderTarget() {}
  /// Copies the screen rectangle at avPos (top-left origin) of avSize into the texture at avTexPos;
  /// null does nothing.
  virtual void CopyContextToTexure(iTexture* /*apTex*/, const cVector2l& /*avPos*/, const cVector2l& /*avSize*/,
                                   const cVector2l& /*avTexPos*/ = cVector2l(0, 0)) {}
  virtual void FlushRendering() {}
  /// Shows the frame drawn into the back buffer.
  virtual void SwapBuffers() {}
};

}  // namespace kes
