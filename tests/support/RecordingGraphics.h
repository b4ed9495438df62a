/*
 * Stands in for the renderer's low-level back end so that a test can check what was asked of it as
 * plain text. An operation that sets state or draws passes its name and arguments to Record, which
 * has Arg turn each argument into text and appends one line to mvCalls. Some setters also store
 * their value in a public field, which the matching getter reads back without adding a line. Batch
 * calls fill two vectors that keep growing until a clearing flush or ClearBatch empties them, so a
 * test has to look at them before that point. The call list is not emptied here; a test that wants
 * a fresh start clears mvCalls itself.
 */
#pragma once
// A graphics back end without a window for tests: implements every operation of
// iLowLevelGraphics, records each call that sets state or draws ("SetDepthTestActive(0)"), answers
// chosen capabilities, keeps the sizes, gamma and clip planes it is given, and gathers the vertex
// batch in memory. The Create operations make nothing and answer null; a test overrides the
// ones it needs (calling this class's version keeps the record).

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "graphics/LowLevelGraphics.h"
#include "graphics/OcclusionQuery.h"

namespace kestest {

// The state is public, so a test can preset answers before running the code under test and read
// results afterwards. Pure queries such as GetCaps or GetScreenSize leave no line in mvCalls, so
// extra queries do not disturb an expected call sequence.
class cRecordingGraphics : public kes::iLowLevelGraphics {
 public:
  /// Calls in order: the operation's name and its arguments; numbers, enumerations and strings
  /// are written out, null pointers as "null", other pointers as "ptr", other values as "_".
  std::vector<std::string> mvCalls;
  /// What GetCaps answers; a capability not in the map answers 0.
  std::map<kes::eGraphicCaps, int> m_mapCaps;
  /// What Init answers; it also takes the window's size from its arguments.
  bool mbInitResult = true;
  // Starts at a usable size, so code that asks for it works without Init. Init replaces this value
  // but leaves mvVirtualSize alone, which changes only through SetVirtualSize or by direct
  // assignment.
  kes::cVector2f mvScreenSize{800, 600};
  kes::cVector2f mvVirtualSize{800, 600};
  // Taken from Init's argument. SetMultisamplingActive only adds a call line and does not alter
  // this number.
  int mlMultisampling = 0;
  float mfGamma = 1;
  // The length 6 is repeated in the range checks of SetClipPlane and GetClipPlane; change all
  // three together.
  kes::cPlanef mvClipPlanes[6];
  /// The batch as added; AddVertexToBatch_Size2D and AddQuadToBatch_Size2D give the vertex its
  /// place and colour, the flushes with abAutoClear and ClearBatch empty it.
  std::vector<kes::cVertex> mvBatchVertices;
  // Filled by AddIndexToBatch and AddQuadToBatch_Size2D. Values are stored as given and not
  // checked against the number of vertices in mvBatchVertices.
  std::vector<int> mvBatchIndices;

  /// How many recorded calls begin with asPrefix (a name, or a name with "(" and arguments).
  int Count(const std::string& asPrefix) const {
    // The match is a plain prefix test, so a bare name also counts longer names: "DrawLine" also
    // finds "DrawLine2D(...)" and "DrawLineRect2D(...)", while "DrawLine(" finds only DrawLine. A
    // call shorter than the prefix does not match, and an empty prefix counts every recorded call.
    int lCount = 0;
    for (const std::string& sCall : mvCalls) lCount += sCall.compare(0, asPrefix.size(), asPrefix) == 0 ? 1 : 0;
    return lCount;
  }

  bool Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling,
            const kes::tString& asWindowCaption) override {
    Record("Init", alWidth, alHeight, alBpp, abFullscreen, alMultisampling, asWindowCaption);
    // The size and multisampling are stored even when mbInitResult is false, so a test of a failed
    // start still sees the requested values.
    mvScreenSize = kes::cVector2f(static_cast<float>(alWidth), static_cast<float>(alHeight));
    mlMultisampling = alMultisampling;
    return mbInitResult;
  }
  int GetCaps(kes::eGraphicCaps aType) override {
    // Uses find rather than the map's index operator, so asking for an unset capability does not
    // insert an entry into m_mapCaps.
    auto it = m_mapCaps.find(aType);
    return it != m_mapCaps.end() ? it->second : 0;
  }
  void ShowCursor(bool abX) override { Record("ShowCursor", abX); }
  void LockInput(bool abX) override { Record("LockInput", abX); }
  void SetWindowCaption(const kes::tString& asName) override { Record("SetWindowCaption", asName); }
  int GetMultisampling() override { return mlMultisampling; }
  kes::cVector2f GetScreenSize() override { return mvScreenSize; }
  kes::cVector2f GetVirtualSize() override { return mvVirtualSize; }
  // Gives a list with the single entry (-1, -1), so callers that loop over the list or take its
  // first element have something to work with.
  kes::tVector2lVec GetAvailableResolutions() override { return kes::tVector2lVec{kes::cVector2l(-1, -1)}; }
  void SetVirtualSize(kes::cVector2f avSize) override {
    // A vector is written as "_", so the line reads "SetVirtualSize(_)" whatever the size; a test
    // checks the value through mvVirtualSize.
    Record("SetVirtualSize", avSize);
    mvVirtualSize = avSize;
  }
  void SetVsyncActive(bool abX) override { Record("SetVsyncActive", abX); }
  void SetMultisamplingActive(bool abX) override { Record("SetMultisamplingActive", abX); }
  void SetGammaCorrection(float afX) override {
    Record("SetGammaCorrection", afX);
    mfGamma = afX;
  }
  float GetGammaCorrection() override { return mfGamma; }
  void SetClipPlane(int alIdx, const kes::cPlanef& aPlane) override {
    Record("SetClipPlane", alIdx, aPlane);
    // An index outside 0 to 5 is still recorded but stores nothing, which keeps the write inside
    // the array. GetClipPlane answers a default-constructed plane for such an index.
    if (alIdx >= 0 && alIdx < 6) mvClipPlanes[alIdx] = aPlane;
  }
  kes::cPlanef GetClipPlane(int alIdx) override {
    return alIdx >= 0 && alIdx < 6 ? mvClipPlanes[alIdx] : kes::cPlanef();
  }
  void SetClipPlaneActive(int alIdx, bool abX) override { Record("SetClipPlaneActive", alIdx, abX); }
  kes::iBitmap2D* CreateBitmap2D(const kes::cVector2l& avSize, unsigned int alBpp) override {
    Record("CreateBitmap2D", avSize, alBpp);
    return nullptr;
  }
  kes::iFontData* CreateFontData(const kes::tString& asName) override {
    Record("CreateFontData", asName);
    return nullptr;
  }
  // The four overloads record under the same name, and their first argument tells them apart: this
  // one starts with 0 or 1, the named one with a quoted string, the bitmap one with "ptr" or
  // "null", and the sized one with "_". Count("CreateTexture(") therefore adds all four together.
  kes::iTexture* CreateTexture(bool abUseMipMaps, kes::eTextureType aType, kes::eTextureTarget aTarget) override {
    Record("CreateTexture", abUseMipMaps, aType, aTarget);
    return nullptr;
  }
  kes::iTexture* CreateTexture(const kes::tString& asName, bool abUseMipMaps, kes::eTextureType aType,
                               kes::eTextureTarget aTarget) override {
    Record("CreateTexture", asName, abUseMipMaps, aType, aTarget);
    return nullptr;
  }
  kes::iTexture* CreateTexture(kes::iBitmap2D* apBmp, bool abUseMipMaps, kes::eTextureType aType,
                               kes::eTextureTarget aTarget) override {
    Record("CreateTexture", apBmp, abUseMipMaps, aType, aTarget);
    return nullptr;
  }
  kes::iTexture* CreateTexture(const kes::cVector2l& avSize, int alBpp, kes::cColor aFillCol, bool abUseMipMaps,
                               kes::eTextureType aType, kes::eTextureTarget aTarget) override {
    Record("CreateTexture", avSize, alBpp, aFillCol, abUseMipMaps, aType, aTarget);
    return nullptr;
  }
  kes::cSDLPixelFormat* GetPixelFormat() override { return nullptr; }
  kes::iGpuProgram* CreateGpuProgram(const kes::tString& asName, kes::eGpuProgramType aType) override {
    Record("CreateGpuProgram", asName, aType);
    return nullptr;
  }
  void SaveScreenToBMP(const kes::tString& asFile) override { Record("SaveScreenToBMP", asFile); }
  void PushMatrix(kes::eMatrix aMtxType) override { Record("PushMatrix", aMtxType); }
  void PopMatrix(kes::eMatrix aMtxType) override { Record("PopMatrix", aMtxType); }
  void SetIdentityMatrix(kes::eMatrix aMtxType) override { Record("SetIdentityMatrix", aMtxType); }
  // Only the matrix stack's number appears in the line, since the matrix itself is written as "_".
  // A test that needs the matrix values has to override this method and keep them.
  void SetMatrix(kes::eMatrix aMtxType, const kes::cMatrixf& a_mtxA) override { Record("SetMatrix", aMtxType, a_mtxA); }
  void TranslateMatrix(kes::eMatrix aMtxType, const kes::cVector3f& avPos) override {
    Record("TranslateMatrix", aMtxType, avPos);
  }
  void RotateMatrix(kes::eMatrix aMtxType, const kes::cVector3f& avRot) override {
    Record("RotateMatrix", aMtxType, avRot);
  }
  void ScaleMatrix(kes::eMatrix aMtxType, const kes::cVector3f& avScale) override {
    Record("ScaleMatrix", aMtxType, avScale);
  }
  void SetOrthoProjection(const kes::cVector2f& avSize, float afMin, float afMax) override {
    Record("SetOrthoProjection", avSize, afMin, afMax);
  }
  kes::iOcclusionQuery* CreateOcclusionQuery() override {
    Record("CreateOcclusionQuery");
    return nullptr;
  }
  void DestroyOcclusionQuery(kes::iOcclusionQuery* apQuery) override {
    Record("DestroyOcclusionQuery", apQuery);
    // Takes ownership: the query must have been made with new and must not be used after this
    // call. Null is accepted, as deleting null does nothing, and is recorded as "null". Deleting
    // here needs the full type, which is why OcclusionQuery.h is included.
    delete apQuery;
  }
  void ClearScreen() override { Record("ClearScreen"); }
  void SetClearColor(const kes::cColor& aCol) override { Record("SetClearColor", aCol); }
  void SetClearDepth(float afDepth) override { Record("SetClearDepth", afDepth); }
  void SetClearStencil(int alVal) override { Record("SetClearStencil", alVal); }
  void SetClearColorActive(bool abX) override { Record("SetClearColorActive", abX); }
  void SetClearDepthActive(bool abX) override { Record("SetClearDepthActive", abX); }
  void SetClearStencilActive(bool abX) override { Record("SetClearStencilActive", abX); }
  void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA) override {
    Record("SetColorWriteActive", abR, abG, abB, abA);
  }
  void SetDepthWriteActive(bool abX) override { Record("SetDepthWriteActive", abX); }
  void SetCullActive(bool abX) override { Record("SetCullActive", abX); }
  void SetCullMode(kes::eCullMode aMode) override { Record("SetCullMode", aMode); }
  void SetDepthTestActive(bool abX) override { Record("SetDepthTestActive", abX); }
  void SetDepthTestFunc(kes::eDepthTestFunc aFunc) override { Record("SetDepthTestFunc", aFunc); }
  void SetAlphaTestActive(bool abX) override { Record("SetAlphaTestActive", abX); }
  void SetAlphaTestFunc(kes::eAlphaTestFunc aFunc, float afRef) override { Record("SetAlphaTestFunc", aFunc, afRef); }
  void SetStencilActive(bool abX) override { Record("SetStencilActive", abX); }
  void SetStencil(kes::eStencilFunc aFunc, int alRef, unsigned int aMask, kes::eStencilOp aFailOp,
                  kes::eStencilOp aZFailOp, kes::eStencilOp aZPassOp) override {
    Record("SetStencil", aFunc, alRef, aMask, aFailOp, aZFailOp, aZPassOp);
  }
  void SetStencilTwoSide(kes::eStencilFunc aFrontFunc, kes::eStencilFunc aBackFunc, int alRef, unsigned int aMask,
                         kes::eStencilOp aFrontFailOp, kes::eStencilOp aFrontZFailOp, kes::eStencilOp aFrontZPassOp,
                         kes::eStencilOp aBackFailOp, kes::eStencilOp aBackZFailOp,
                         kes::eStencilOp aBackZPassOp) override {
    Record("SetStencilTwoSide", aFrontFunc, aBackFunc, alRef, aMask, aFrontFailOp, aFrontZFailOp, aFrontZPassOp,
           aBackFailOp, aBackZFailOp, aBackZPassOp);
  }
  // Shares its name with the ten-argument overload, so both match the same Count prefix. The
  // argument list separates them: this one is recorded as exactly "SetStencilTwoSide(0)" or
  // "SetStencilTwoSide(1)".
  void SetStencilTwoSide(bool abX) override { Record("SetStencilTwoSide", abX); }
  void SetScissorActive(bool abX) override { Record("SetScissorActive", abX); }
  void SetScissorRect(const kes::cRect2l& aRect) override { Record("SetScissorRect", aRect); }
  void SetTexture(unsigned int alUnit, kes::iTexture* apTex) override { Record("SetTexture", alUnit, apTex); }
  void SetActiveTextureUnit(unsigned int alUnit) override { Record("SetActiveTextureUnit", alUnit); }
  void SetTextureEnv(kes::eTextureParam aParam, int alVal) override { Record("SetTextureEnv", aParam, alVal); }
  void SetTextureConstantColor(const kes::cColor& aColor) override { Record("SetTextureConstantColor", aColor); }
  void SetColor(const kes::cColor& aColor) override { Record("SetColor", aColor); }
  void SetBlendActive(bool abX) override { Record("SetBlendActive", abX); }
  void SetBlendFunc(kes::eBlendFunc aSrcFactor, kes::eBlendFunc aDestFactor) override {
    Record("SetBlendFunc", aSrcFactor, aDestFactor);
  }
  void SetBlendFuncSeparate(kes::eBlendFunc aSrcFactorColor, kes::eBlendFunc aDestFactorColor,
                            kes::eBlendFunc aSrcFactorAlpha, kes::eBlendFunc aDestFactorAlpha) override {
    Record("SetBlendFuncSeparate", aSrcFactorColor, aDestFactorColor, aSrcFactorAlpha, aDestFactorAlpha);
  }
  kes::iVertexBuffer* CreateVertexBuffer(kes::tVertexFlag aFlags, kes::eVertexBufferDrawType aDrawType,
                                         kes::eVertexBufferUsageType aUsageType, int alReserveVtxSize,
                                         int alReserveIdxSize) override {
    Record("CreateVertexBuffer", aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
    return nullptr;
  }
  void DrawRect(const kes::cVector2f& avPos, const kes::cVector2f& avSize, float afZ) override {
    Record("DrawRect", avPos, avSize, afZ);
  }
  void DrawTri(const kes::tVertexVec& avVtx) override { Record("DrawTri", avVtx); }
  // Recorded as "DrawTri(ptr)" or "DrawTri(null)", whereas the overload taking a vertex vector
  // gives "DrawTri(_)". The vertices are not read, so the pointer may be null.
  void DrawTri(const kes::cVertex* avVtx) override { Record("DrawTri", avVtx); }
  void DrawQuad(const kes::tVertexVec& avVtx) override { Record("DrawQuad", avVtx); }
  void DrawQuad(const kes::tVertexVec& avVtx, const kes::cColor& aCol) override { Record("DrawQuad", avVtx, aCol); }
  void DrawQuad(const kes::tVertexVec& avVtx, float afZ) override { Record("DrawQuad", avVtx, afZ); }
  void DrawQuad(const kes::tVertexVec& avVtx, float afZ, const kes::cColor& aCol) override {
    Record("DrawQuad", avVtx, afZ, aCol);
  }
  void DrawQuadMultiTex(const kes::tVertexVec& avVtx, const kes::tVector3fVec& avExtraUvs) override {
    Record("DrawQuadMultiTex", avVtx, avExtraUvs);
  }
  void AddVertexToBatch(const kes::cVertex& aVtx) override {
    Record("AddVertexToBatch", aVtx);
    mvBatchVertices.push_back(aVtx);
  }
  void AddVertexToBatch(const kes::cVertex& aVtx, const kes::cVector3f& avTransform) override {
    Record("AddVertexToBatch", aVtx, avTransform);
    // Works on a copy because the caller's vertex is const. The offset is added to the position
    // only: (1, 2, 3) moved by (10, 0, 0) is stored as (11, 2, 3), with the other fields
    // unchanged.
    kes::cVertex vtx = aVtx;
    vtx.pos += avTransform;
    mvBatchVertices.push_back(vtx);
  }
  void AddVertexToBatch(const kes::cVertex& aVtx, const kes::cMatrixf& a_mtxTransform) override {
    Record("AddVertexToBatch", aVtx, a_mtxTransform);
  }
  void AddVertexToBatch_Size2D(const kes::cVertex& aVtx, const kes::cVector3f& avPos, const kes::cColor& aColor,
                               float afW, float afH) override {
    Record("AddVertexToBatch_Size2D", aVtx, avPos, aColor, afW, afH);
    kes::cVertex vtx = aVtx;
    // The vertex's own position is discarded, and the size is added to x and y while z is kept.
    // With avPos (10, 20, 5), afW 32 and afH 16 the stored position is (42, 36, 5). What is
    // neither position nor colour, such as the texture coordinate, still comes from aVtx.
    vtx.pos = kes::cVector3f(avPos.x + afW, avPos.y + afH, avPos.z);
    vtx.col = aColor;
    mvBatchVertices.push_back(vtx);
  }
  void AddVertexToBatch_Raw(const kes::cVector3f& avPos, const kes::cColor& aColor,
                            const kes::cVector3f& avTex) override {
    Record("AddVertexToBatch_Raw", avPos, aColor, avTex);
    kes::cVertex vtx;
    vtx.pos = avPos;
    vtx.col = aColor;
    vtx.tex = avTex;
    mvBatchVertices.push_back(vtx);
  }
  void AddIndexToBatch(int alIndex) override {
    Record("AddIndexToBatch", alIndex);
    mvBatchIndices.push_back(alIndex);
  }
  void AddQuadToBatch_Size2D(const kes::cVertex* apVtx, const kes::cVector3f* apPos, const kes::cColor& aColor,
                             int alFirstIdx) override {
    Record("AddQuadToBatch_Size2D", apVtx, apPos, aColor, alFirstIdx);
    // Both arrays must hold at least four elements; neither is checked for null. The vectors are
    // filled directly rather than through AddVertexToBatch and AddIndexToBatch, so a quad leaves
    // one call line instead of nine.
    for (int i = 0; i < 4; ++i) {
      kes::cVertex vtx = apVtx[i];
      vtx.pos = apPos[i];
      vtx.col = aColor;
      mvBatchVertices.push_back(vtx);
      // Indices count up from the caller's alFirstIdx, not from the current batch size: 8 appends
      // 8, 9, 10 and 11. The caller has to pass the number of vertices already in the batch if the
      // indices are to point at this quad.
      mvBatchIndices.push_back(alFirstIdx + i);
    }
  }
  void AddTexCoordToBatch(unsigned int alUnit, const kes::cVector3f& avCoord) override {
    Record("AddTexCoordToBatch", alUnit, avCoord);
  }
  void SetBatchTextureUnitActive(unsigned int alUnit, bool abActive) override {
    Record("SetBatchTextureUnitActive", alUnit, abActive);
  }
  void FlushTriBatch(kes::tVtxBatchFlag aTypeFlags, bool abAutoClear) override {
    Record("FlushTriBatch", aTypeFlags, abAutoClear);
    // Without abAutoClear the vertices and indices stay, so the same batch can be flushed again or
    // extended. With it they are gone when the call returns, and a test that wants to inspect them
    // must do so earlier or override this method.
    if (abAutoClear) ClearBatchContents();
  }
  void FlushQuadBatch(kes::tVtxBatchFlag aTypeFlags, bool abAutoClear) override {
    Record("FlushQuadBatch", aTypeFlags, abAutoClear);
    if (abAutoClear) ClearBatchContents();
  }
  void ClearBatch() override {
    Record("ClearBatch");
    ClearBatchContents();
  }
  void DrawLine(const kes::cVector3f& avBegin, const kes::cVector3f& avEnd, kes::cColor aCol) override {
    Record("DrawLine", avBegin, avEnd, aCol);
  }
  void DrawBoxMaxMin(const kes::cVector3f& avMax, const kes::cVector3f& avMin, kes::cColor aCol) override {
    Record("DrawBoxMaxMin", avMax, avMin, aCol);
  }
  void DrawSphere(const kes::cVector3f& avPos, float afRadius, kes::cColor aCol) override {
    Record("DrawSphere", avPos, afRadius, aCol);
  }
  void DrawLine2D(const kes::cVector2f& avBegin, const kes::cVector2f& avEnd, float afZ, kes::cColor aCol) override {
    Record("DrawLine2D", avBegin, avEnd, afZ, aCol);
  }
  void DrawLineRect2D(const kes::cRect2f& aRect, float afZ, kes::cColor aCol) override {
    Record("DrawLineRect2D", aRect, afZ, aCol);
  }
  void DrawLineCircle2D(const kes::cVector2f& avCenter, float afRadius, float afZ, kes::cColor aCol) override {
    Record("DrawLineCircle2D", avCenter, afRadius, afZ, aCol);
  }
  void DrawFilledRect2D(const kes::cRect2f& aRect, float afZ, kes::cColor aCol) override {
    Record("DrawFilledRect2D", aRect, afZ, aCol);
  }
  void SetRenderTarget(kes::iTexture* apTex) override { Record("SetRenderTarget", apTex); }
  // Always false, whatever target was last set, and the query is not recorded.
  bool RenderTargetHasZBuffer() override { return false; }
  void FlushRenderTarget() override { Record("FlushRenderTarget"); }
  void CopyContextToTexure(kes::iTexture* apTex, const kes::cVector2l& avPos, const kes::cVector2l& avSize,
                           const kes::cVector2l& avTexPos) override {
    Record("CopyContextToTexure", apTex, avPos, avSize, avTexPos);
  }
  void FlushRendering() override { Record("FlushRendering"); }
  void SwapBuffers() override { Record("SwapBuffers"); }

 protected:
  // Protected so that a test's subclass can log its own overrides in the same format. Arguments
  // are only read while the line is built; no pointer or reference to them is kept. Without
  // arguments the result is the name and empty brackets, as in "ClearScreen()".
  template <class... tArgs>
  void Record(const char* asName, const tArgs&... aArgs) {
    std::ostringstream out;
    out << asName << '(';
    // Tells the first argument from the rest. The fold below runs left to right, writing a
    // separator and one argument at a time and then clearing the flag, so ("SetBlendFunc", a, b)
    // with values 1 and 0 becomes "SetBlendFunc(1, 0)".
    bool bFirst = true;
    ((out << (bFirst ? "" : ", ") << Arg(aArgs), bFirst = false), ...);
    out << ')';
    mvCalls.push_back(out.str());
  }

 private:
  // Chooses the text by the argument's static type at compile time; only the matching branch is
  // compiled for a given type. That lets types without a stream operator, such as colours or
  // matrices, be passed, since they reach the last branch and are never streamed.
  template <class T>
  static std::string Arg(const T& aX) {
    if constexpr (std::is_same_v<T, bool>) {
      return aX ? "1" : "0";
    } else if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
      std::ostringstream out;
      // Enumerations are widened to long long because scoped ones do not convert to a number by
      // themselves, so their lines hold the enumerator's value and change if the enumeration is
      // renumbered. The unary plus promotes character types to int, which prints 65 rather than
      // the letter A. Floats use the stream's default of six significant digits: 1.0f gives "1",
      // 0.5f gives "0.5" and 1234567.0f gives "1.23457e+06".
      out << +static_cast<std::conditional_t<std::is_enum_v<T>, long long, T>>(aX);
      return out.str();
    } else if constexpr (std::is_same_v<T, kes::tString>) {
      // The quotes mark where a string begins and ends and set the string "1" apart from the
      // number 1. Quotes inside the text are not escaped.
      return "\"" + aX + "\"";
    } else if constexpr (std::is_pointer_v<T>) {
      // The address itself is left out, as it would differ from run to run and make lines
      // impossible to compare with fixed text. Two different non-null pointers therefore look the
      // same in the record.
      return aX == nullptr ? "null" : "ptr";
    } else {
      return "_";
    }
  }

  // Kept apart from ClearBatch so that a flush with abAutoClear empties the batch without adding a
  // "ClearBatch()" line the caller never asked for. Vertices and indices are emptied together,
  // since leftover indices would refer to vertices that no longer exist.
  void ClearBatchContents() {
    mvBatchVertices.clear();
    mvBatchIndices.clear();
  }
};

}  // namespace kestest
