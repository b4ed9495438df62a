// A generated scene of 200 box mesh entities on a floor, lit by 8 shadow-casting point
// lights, drawn at 800 by 600 for 300 frames through the render list and the 3D renderer. The
// back end, its vertex buffers and its programs are wrapped so that the time spent inside GL
// calls (and waiting for the frame to finish) is measured beside the rest of the frame, which
// is our own code: the portal container, the render list and its state trees, the render
// states and the shadow volumes built for every caster and light. Median per frame. The goal:
// our own code takes at most 25% of the frame; the program fails when it is missed.
// KES_BENCH_HANDICAP=0.3 adds 30% of each frame to our own code (busy after the frame's wait), so
// that the goal must be missed.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BoxLightScene.h"
#include "graphics/GpuProgram.h"
#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Mesh.h"
#include "graphics/MeshCreator.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/SubMesh.h"
#include "graphics/Texture.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/VertexBufferVBO.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

using benchsupport::Median;

using namespace kes;

namespace {

// The median time of our own code is divided by the median frame time and compared with this
// share, so 4 ms of our own code in a 16 ms frame still passes.
constexpr double kGoal = 0.25;
constexpr int kFrames = 300;
using boxscene::kBoxes;
using boxscene::kLights;

// A steady clock never runs backwards, so the difference of two readings can't turn negative when
// the system time is set during a run.
typedef std::chrono::steady_clock tClock;

/// Seconds spent inside GL calls, summed by every wrapper.
double gfGLSeconds = 0;

/// Adds the time of its scope to gfGLSeconds.
struct cGLTimer {
  // Read as the timer is constructed. The timer must be a named local: an unnamed temporary would
  // be destroyed at the end of its own statement and measure nothing of the call after it.
  tClock::time_point mStart = tClock::now();
  // Adds wall time, so the sum also holds whatever the CPU does inside the wrapped call. Timers
  // must not overlap if the sum is to be exact: an outer scope of 3 ms around an inner one of 2 ms
  // adds 5 ms.
  ~cGLTimer() { gfGLSeconds += std::chrono::duration<double>(tClock::now() - mStart).count(); }
};

// Stands in for a real program: calls go on to the inner one, and binding and parameter setting
// run under a cGLTimer. In the setters that return a result, the return expression is evaluated
// before the timer is destroyed, so the inner call is fully counted.
class cTimedProgram : public iGpuProgram {
 public:
  // Takes ownership of apInner, which must not be null because its name and type are read for the
  // base class.
  explicit cTimedProgram(iGpuProgram* apInner)
      : iGpuProgram(apInner->GetName(), apInner->GetProgramType()), mpInner(apInner) {}
  ~cTimedProgram() override { delete mpInner; }
  // Not passed on: the wrapper reports that nothing was reloaded, and the inner program stays as
  // it was.
  bool Reload() override { return false; }
  void Unload() override {}
  // Leaves the inner program alone; that one is released by the wrapper's destructor.
  void Destroy() override {}
  // Passed on without a timer, so a program loaded during a measured frame would count as our own
  // code.
  bool CreateFromFile(const tString& asFile, const tString& asEntry) override {
    return mpInner->CreateFromFile(asFile, asEntry);
  }
  void Bind() override {
    cGLTimer t;
    mpInner->Bind();
  }
  void UnBind() override {
    cGLTimer t;
    mpInner->UnBind();
  }
  bool SetFloat(const tString& asName, float afX) override {
    cGLTimer t;
    return mpInner->SetFloat(asName, afX);
  }
  bool SetVec2f(const tString& asName, float afX, float afY) override {
    cGLTimer t;
    return mpInner->SetVec2f(asName, afX, afY);
  }
  bool SetVec3f(const tString& asName, float afX, float afY, float afZ) override {
    cGLTimer t;
    return mpInner->SetVec3f(asName, afX, afY, afZ);
  }
  bool SetVec4f(const tString& asName, float afX, float afY, float afZ, float afW) override {
    cGLTimer t;
    return mpInner->SetVec4f(asName, afX, afY, afZ, afW);
  }
  bool SetMatrixf(const tString& asName, const cMatrixf& a_mtxA) override {
    cGLTimer t;
    return mpInner->SetMatrixf(asName, a_mtxA);
  }
  bool SetMatrixf(const tString& asName, eGpuProgramMatrix aType, eGpuProgramMatrixOp aOp) override {
    cGLTimer t;
    return mpInner->SetMatrixf(asName, aType, aOp);
  }
  bool SetTexture(const tString& asName, iTexture* apTexture, bool abAutoDisable) override {
    cGLTimer t;
    return mpInner->SetTexture(asName, apTexture, abAutoDisable);
  }
  bool SetTextureToUnit(int alUnit, iTexture* apTexture) override {
    cGLTimer t;
    return mpInner->SetTextureToUnit(alUnit, apTexture);
  }
  // Has no timer, so the time of this query stays on our own side of the split.
  int GetMatrixArraySize(const tString& asName) override { return mpInner->GetMatrixArraySize(asName); }
  bool SetMatrixfArrayElement(const tString& asName, int alIndex, eGpuProgramMatrix aType,
                              eGpuProgramMatrixOp aOp) override {
    cGLTimer t;
    return mpInner->SetMatrixfArrayElement(asName, alIndex, aType, aOp);
  }

 private:
  // Owned and deleted by the destructor. Copying a wrapper would leave two owners of the same
  // program and delete it twice.
  iGpuProgram* mpInner;
};

// Derives from the real buffer instead of holding one, and inherits its constructors. Just the
// calls overridden here are timed; other work on the buffer counts as our own code unless it runs
// inside one of them.
class cTimedVBO : public cVertexBufferVBO {
 public:
  using cVertexBufferVBO::cVertexBufferVBO;
  // The base class must be named in the call: an unqualified Draw would dispatch back to this
  // override and recurse without end. The same holds for the other overrides here.
  void Draw(eVertexBufferDrawType aDrawType) override {
    cGLTimer t;
    cVertexBufferVBO::Draw(aDrawType);
  }
  void DrawIndices(unsigned int* apIndices, int alCount, eVertexBufferDrawType aDrawType) override {
    cGLTimer t;
    cVertexBufferVBO::DrawIndices(apIndices, alCount, aDrawType);
  }
  void Bind() override {
    cGLTimer t;
    cVertexBufferVBO::Bind();
  }
  void UnBind() override {
    cGLTimer t;
    cVertexBufferVBO::UnBind();
  }
  // Handing changed data to the buffer counts as GL time, while computing that data beforehand
  // counts as our own code.
  void UpdateData(tVertexFlag aTypes, bool abIndices) override {
    cGLTimer t;
    cVertexBufferVBO::UpdateData(aTypes, abIndices);
  }
};

// Expands to a whole function body, braces included, which is why it stands right after "override"
// with no semicolon. It suits functions returning void, since the result of the call is dropped.
// The commas between the call's arguments don't split the macro's argument, because they sit
// inside the call's parentheses.
#define KES_TIMED(call) \
  {                     \
    cGLTimer t;         \
    call;               \
  }

/// The SDL back end with every call the 3D renderer makes timed.
class cTimedGfx : public cLowLevelGraphicsSDL {
 public:
  // Creating the program isn't timed, but whoever receives it gets the wrapper, so its later binds
  // and parameter changes are.
  iGpuProgram* CreateGpuProgram(const tString& asName, eGpuProgramType aType) override {
    return new cTimedProgram(cLowLevelGraphicsSDL::CreateGpuProgram(asName, aType));
  }
  // Builds the timed buffer directly and doesn't go through the base class's own factory method.
  iVertexBuffer* CreateVertexBuffer(tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                                    eVertexBufferUsageType aUsageType, int alReserveVtxSize,
                                    int alReserveIdxSize) override {
    return new cTimedVBO(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
  }
  void FlushRendering() override {
    cGLTimer t;
    cLowLevelGraphicsSDL::FlushRendering();
  }
  // From here on each override is a signature followed by KES_TIMED as its body, so the next
  // signature begins on the line where the last body ends. A back end call that is missing from
  // this list still works, but its time is booked as our own code.
  void SetMatrix(eMatrix aType, const cMatrixf& a_mtx) override
      KES_TIMED(cLowLevelGraphicsSDL::SetMatrix(aType, a_mtx)) void SetIdentityMatrix(eMatrix aType) override
      KES_TIMED(cLowLevelGraphicsSDL::SetIdentityMatrix(aType)) void SetTexture(unsigned int alUnit,
                                                                                iTexture* apTex) override
      KES_TIMED(cLowLevelGraphicsSDL::SetTexture(alUnit, apTex)) void SetActiveTextureUnit(unsigned int alUnit) override
      KES_TIMED(cLowLevelGraphicsSDL::SetActiveTextureUnit(alUnit)) void SetTextureEnv(eTextureParam aParam,
                                                                                       int alVal) override
      KES_TIMED(cLowLevelGraphicsSDL::SetTextureEnv(aParam,
                                                    alVal)) void SetTextureConstantColor(const cColor& aCol) override
      KES_TIMED(cLowLevelGraphicsSDL::SetTextureConstantColor(aCol)) void SetColor(const cColor& aCol) override
      KES_TIMED(cLowLevelGraphicsSDL::SetColor(aCol)) void SetBlendActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetBlendActive(abX)) void SetBlendFunc(eBlendFunc aSrc, eBlendFunc aDest) override
      KES_TIMED(cLowLevelGraphicsSDL::SetBlendFunc(aSrc, aDest)) void SetDepthTestActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetDepthTestActive(abX)) void SetDepthTestFunc(eDepthTestFunc aFunc) override
      KES_TIMED(cLowLevelGraphicsSDL::SetDepthTestFunc(aFunc)) void SetDepthWriteActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetDepthWriteActive(abX)) void SetColorWriteActive(bool abR, bool abG, bool abB,
                                                                                         bool abA) override
      KES_TIMED(cLowLevelGraphicsSDL::SetColorWriteActive(abR, abG, abB,
                                                          abA)) void SetAlphaTestActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetAlphaTestActive(abX)) void SetAlphaTestFunc(eAlphaTestFunc aFunc,
                                                                                     float afRef) override
      KES_TIMED(cLowLevelGraphicsSDL::SetAlphaTestFunc(aFunc, afRef)) void SetStencilActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetStencilActive(abX)) void SetStencil(eStencilFunc aFunc, int alRef,
                                                                             unsigned int aMask, eStencilOp aFailOp,
                                                                             eStencilOp aZFailOp,
                                                                             eStencilOp aZPassOp) override
      KES_TIMED(cLowLevelGraphicsSDL::SetStencil(
          aFunc, alRef, aMask, aFailOp, aZFailOp,
          aZPassOp)) void SetStencilTwoSide(eStencilFunc aFrontFunc, eStencilFunc aBackFunc, int alRef,
                                            unsigned int aMask, eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp,
                                            eStencilOp aFrontZPassOp, eStencilOp aBackFailOp, eStencilOp aBackZFailOp,
                                            eStencilOp aBackZPassOp) override
      KES_TIMED(cLowLevelGraphicsSDL::SetStencilTwoSide(aFrontFunc, aBackFunc, alRef, aMask, aFrontFailOp,
                                                        aFrontZFailOp, aFrontZPassOp, aBackFailOp, aBackZFailOp,
                                                        aBackZPassOp)) void SetStencilTwoSide(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetStencilTwoSide(abX)) void SetCullActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetCullActive(abX)) void SetCullMode(eCullMode aMode) override
      KES_TIMED(cLowLevelGraphicsSDL::SetCullMode(aMode)) void SetScissorActive(bool abX) override
      KES_TIMED(cLowLevelGraphicsSDL::SetScissorActive(abX)) void SetScissorRect(const cRect2l& aRect) override
      KES_TIMED(cLowLevelGraphicsSDL::SetScissorRect(aRect)) void ClearScreen() override
      KES_TIMED(cLowLevelGraphicsSDL::ClearScreen()) void SetClearColor(const cColor& aCol) override
      KES_TIMED(cLowLevelGraphicsSDL::SetClearColor(aCol)) void SetClearDepth(float afDepth) override
      KES_TIMED(cLowLevelGraphicsSDL::SetClearDepth(afDepth)) void SetClearStencil(int alVal) override
      KES_TIMED(cLowLevelGraphicsSDL::SetClearStencil(alVal))
};

}  // namespace

int main() {
  // Given to Init as the back end, so that programs and vertex buffers created through it come out
  // wrapped.
  cTimedGfx* pGfx = new cTimedGfx();
  boxscene::cSceneBench bench;
  // A failed start gives the same exit code as a missed goal; the printed result lines tell the
  // two apart.
  if (!bench.Init(pGfx, "renderer bench")) return 1;
  cRenderer3D* pRenderer = bench.Renderer();
  // Borrowed from bench, which has to outlive the loop.
  cWorld3D* pWorld = bench.mpWorld.get();
  cCamera3D camera;

  std::vector<double> vFrame, vOwn, vGL;
  int lCasters = 0;
  const double fHandicap = benchsupport::Handicap();
  if (fHandicap > 0) printf("  handicap: our own code made %.0f%% of a frame longer on purpose\n", fHandicap * 100);
  for (int lFrame = 0; lFrame < kFrames; ++lFrame) {
    // The boxes cast dynamic shadows: the light's casters are gathered again every frame.
    boxscene::PlaceCamera(camera, lFrame);
    // Cleared for each frame, because the wrappers keep adding from program start. Without this,
    // set-up and earlier frames would be subtracted from the current one.
    gfGLSeconds = 0;
    // Taken after the camera is placed, so that moving it isn't part of the frame.
    const tClock::time_point start = tClock::now();
    // Both calls get a fixed step of a 60th of a second, whatever the frame really took, so a slow
    // machine steps the scene just like a fast one.
    pRenderer->UpdateRenderList(pWorld, &camera, 1.0f / 60);
    pRenderer->RenderWorld(pWorld, &camera, 1.0f / 60);
    {
      // glFinish waits until the GL work issued so far is complete; otherwise it could spill into
      // the next frame's time. The block ends the timer here, before the handicap's busy wait,
      // which must not count as GL time.
      cGLTimer t;
      glFinish();
    }
    // With a handicap our own code takes that share of the frame longer.
    if (fHandicap > 0) benchsupport::Spin(fHandicap * std::chrono::duration<double>(tClock::now() - start).count());
    // Includes the handicap. With 0.3, a 10 ms frame with 9 ms in GL grows to about 13 ms, and our
    // own share rises from 10% to about 31%.
    const double fFrame = std::chrono::duration<double>(tClock::now() - start).count();
    // Swapping and fetching the queries come after fFrame is taken, so neither makes the frame
    // longer.
    pGfx->SwapBuffers();
    pRenderer->FetchOcclusionQueries();
    vFrame.push_back(fFrame);
    vGL.push_back(gfGLSeconds);
    // Our own time is what remains, so any call without a timer falls into it.
    vOwn.push_back(fFrame - gfGLSeconds);
    // Counts pairs, not boxes: a box that casts for three lights adds three. It runs after the
    // frame's time has been taken.
    if (lFrame == 0) {
      for (iLight3D* pLight : pRenderer->GetRenderList()->GetLights())
        lCasters += static_cast<int>(pLight->GetDynamicCasters().size());
    }
  }

  // Each median is taken by itself, so the two parts needn't add up to the frame. Frames of 10, 12
  // and 14 ms with 4, 9 and 5 ms in GL give medians of 12 for the frame, 5 for GL and 6 for our
  // own code, hence a share of 50%.
  const double fFrame = Median(vFrame), fOwn = Median(vOwn), fGL = Median(vGL);
  const double fShare = fOwn / fFrame;
  printf("  %d boxes, %d shadow-casting lights, %d caster-light pairs in the first frame, 800x600, %d frames\n", kBoxes,
         kLights, lCasters, kFrames);
  printf("  frame %.2f ms: our own code %.2f ms (%.1f%%), inside GL %.2f ms; goal: our share at most %.0f%%\n",
         fFrame * 1000, fOwn * 1000, fShare * 100, fGL * 1000, kGoal * 100);

  // The unrounded share decides: 25.04% is printed as 25.0% but still fails.
  return fShare <= kGoal ? 0 : 1;
}
