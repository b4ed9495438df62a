#pragma once
// The 3D renderer: draws the current world through a camera in a fixed sequence of passes:
// a Z pass that also lays down the ambient term, occlusion queries, one additive pass per
// light with stencil shadow volumes and a scissor rectangle, a diffuse pass, fog, the sky
// box, the transparent objects (far to near, with refraction) and optional debug drawing.
// It owns the render settings, the programs of its own passes, the fog ramps and the sky box.

#include <memory>
#include <vector>

#include "graphics/RenderSettings.h"
#include "graphics/VertexBuffer.h"
#include "math/BoundingVolume.h"
#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;
class iLowLevelResources;
class iTexture;
class iGpuProgram;
class iVertexBuffer;
class iRenderable;
class iMaterial;
class iLight3D;
class cOcclusionQueryObject;
class cResources;
class cMeshCreator;
class cRenderList;
class cRendererPostEffects;
class cWorld3D;
class cCamera3D;
class cLightPassWarmUp;

/// Debug bits of SetDebugFlags; any combination.
enum eRendererDebugFlag : int {
  eRendererDebugFlag_DrawTangents = 0x0001,
  eRendererDebugFlag_DrawNormals = 0x0002,
  eRendererDebugFlag_DisableLighting = 0x0004,
  eRendererDebugFlag_LogRendering = 0x0008,  // the game sets it for one frame
  eRendererDebugFlag_DrawBoundingBox = 0x0010,
  eRendererDebugFlag_DrawBoundingSphere = 0x0020,
  eRendererDebugFlag_DrawLightBoundingBox = 0x0040,
  eRendererDebugFlag_RenderLines = 0x0080,
};

/// Created once by the graphics module and deleted with it. Main thread only.
class cRenderer3D {
 public:
  /// None of the pointers is owned; apResources and apMeshCreator may be null (no programs,
  /// no sky box). Loads the programs and makes the fog ramps, logging each one that fails.
  cRenderer3D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources, cMeshCreator* apMeshCreator,
              cRenderList* apRenderList);
  ~cRenderer3D();
  cRenderer3D(const cRenderer3D&) = delete;
  cRenderer3D& operator=(const cRenderer3D&) = delete;

  /// Clears the render list and fills it with what the camera sees of the world, then
  /// compiles it. afFrameTime in seconds.
  void UpdateRenderList(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime);
  /// Draws the list, pass by pass.
  void RenderWorld(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime);
  /// After the buffer swap: collects the counts of the queries issued this frame, waiting at
  /// most kOcclusionQueryWaitMs in all; a query without an answer is marked unanswered
  /// (its owner counts it as visible).
  void FetchOcclusionQueries();

  /// Has the light passes of the world drawn next warmed up from its second frame on, a light
  /// a frame (see cLightPassWarmUp); the scene asks for it whenever another world becomes
  /// current.
  void WarmUpLightPasses() {
    mlLightWarmUpFrames = 2;
    mlLightWarmUpNext = -1;
  }

  void SetPostEffects(cRendererPostEffects* apPostEffects) { mpPostEffects = apPostEffects; }
  cRendererPostEffects* GetPostEffects() const { return mpPostEffects; }
  cRenderList* GetRenderList() { return mpRenderList; }
  /// Owned by the renderer; never null.
  cRenderSettings* GetRenderSettings() { return &mRenderSettings; }

  //------------------------------------------------------------------------------------
  // Settings

  /// Takes effect only when the fog vertex program loads; the first call with true loads it.
  void SetFogActive(bool abX);
  bool GetFogActive() const { return mRenderSettings.mbFogActive; }
  void SetFogStart(float afX) { mRenderSettings.mfFogStart = afX; }
  float GetFogStart() const { return mRenderSettings.mfFogStart; }
  void SetFogEnd(float afX) { mRenderSettings.mfFogEnd = afX; }
  float GetFogEnd() const { return mRenderSettings.mfFogEnd; }
  void SetFogColor(const cColor& aCol) { mRenderSettings.mFogColor = aCol; }
  const cColor& GetFogColor() const { return mRenderSettings.mFogColor; }
  /// Drops objects outside a box around the camera before they reach the list.
  void SetFogCulling(bool abX) { mRenderSettings.mbFogCulling = abX; }
  bool GetFogCulling() const { return mRenderSettings.mbFogCulling; }
  cBoundingVolume* GetFogBV() { return &mFogBV; }

  void SetAmbientColor(const cColor& aCol) { mRenderSettings.mAmbientColor = aCol; }
  const cColor& GetAmbientColor() const { return mRenderSettings.mAmbientColor; }
  eRendererShowShadows GetShowShadows() const { return mRenderSettings.mShowShadows; }
  void SetShowShadows(eRendererShowShadows aState) { mRenderSettings.mShowShadows = aState; }

  /// The user's setting; refraction also needs its three programs.
  void SetRefractionUsed(bool abX) { mbRefractionUsed = abX; }
  bool GetRefractionUsed() const { return mbRefractionUsed; }
  /// Whether the three refraction programs load; the first call loads them.
  bool GetRefractionAvailable();

  void SetDebugFlags(int alFlags) { mDebugFlags = alFlags; }
  int GetDebugFlags() const { return mDebugFlags; }

  /// One-dimensional fog ramps of 256 texels of (luminance, alpha): "FogLinearSolid" (255,
  /// 255 - i), "FogLinearAdd" (i, i), "FogLinearAlpha" (255, i). Null when not made.
  iTexture* GetFogSolidTexture() { return mpFogLinearSolidTexture; }
  iTexture* GetFogAddTexture() { return mpFogLinearAddTexture; }
  iTexture* GetFogAlphaTexture() { return mpFogLinearAlphaTexture; }

  /// A cube map; with abAutoDestroy the renderer releases it (when replaced or deleted).
  void SetSkyBox(iTexture* apTexture, bool abAutoDestroy);
  void SetSkyBoxActive(bool abX) { mbSkyBoxActive = abX; }
  bool GetSkyBoxActive() const { return mbSkyBoxActive; }
  iTexture* GetSkyBox() const { return mpSkyBoxTexture; }
  /// Rewrites the sky box's vertex colours only when the colour changes.
  void SetSkyBoxColor(const cColor& aColor);
  const cColor& GetSkyBoxColor() const { return mSkyBoxColor; }

  /// Seconds of every frame drawn so far (the refraction programs animate with it).
  float GetRenderTime() const { return mfRenderTime; }

  /// How long FetchOcclusionQueries waits in all for answers, in milliseconds: a frame's
  /// queries are normally answered long before; a driver that never answers costs one frame.
  static constexpr int kOcclusionQueryWaitMs = 50;
  /// The light passes are handed to the driver (FlushRendering) each time the lights drawn
  /// since the last hand-over light this many objects between them.
  static constexpr int kFlushLitObjects = 64;

 private:
  // The passes, called only by RenderWorld, in this order.
  void BeginRendering(cCamera3D* apCamera);
  void RenderZ(cCamera3D* apCamera);
  void RenderOcclusionQueries(cCamera3D* apCamera);
  void RenderLight(cCamera3D* apCamera);
  void RenderDiffuse(cCamera3D* apCamera);
  void RenderFog(cCamera3D* apCamera);
  void RenderSkyBox(cCamera3D* apCamera);
  void RenderTrans(cCamera3D* apCamera);
  void RenderDebug(cCamera3D* apCamera);
  void RenderDebugObject(cCamera3D* apCamera, iRenderable* apObject);

  // Pieces of the transparent pass.
  void RenderTransRefraction(cCamera3D* apCamera, iRenderable* apObject, iMaterial* apMaterial);
  void RenderTransStandard(cCamera3D* apCamera, iRenderable* apObject, iMaterial* apMaterial);
  void SetTransTextures(iTexture* const* apTextures, const char* asIndent);
  void SetModelView(cCamera3D* apCamera, cMatrixf* apModelMatrix);

  iGpuProgram* LoadProgram(const tString& asFile, eGpuProgramType aType);
  void LoadPrograms();
  void LoadRefractionPrograms();
  void LoadFogPrograms();
  void DestroyProgram(iGpuProgram*& apProgram);
  void Log(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cRendererPostEffects* mpPostEffects;
  bool mbLog;
  float mfRenderTime;

  bool mbProgramsLoaded;
  /// Draws the shadow volumes of many casters at once (the render settings' batch).
  iGpuProgram* mpShadowBatchProgram;
  iGpuProgram* mpDiffuseVtxProgram;
  iGpuProgram* mpDiffuseFragProgram;
  iGpuProgram* mpFogVtxProgram;
  iGpuProgram* mpFogFragProgram;
  bool mbFogLoaded;

  iTexture* mpFogLinearSolidTexture;
  iTexture* mpFogLinearAddTexture;
  iTexture* mpFogLinearAlphaTexture;

  iGpuProgram* mpRefractVtxProgram;
  iGpuProgram* mpRefractFragProgram;
  iGpuProgram* mpRefractSpecFragProgram;
  bool mbRefractionAvailable;
  bool mbRefractionLoaded;
  bool mbRefractionUsed;

  cRenderSettings mRenderSettings;
  cBoundingVolume mFogBV;
  tVertexVec mvVtxRect;

  cMeshCreator* mpMeshCreator;
  cRenderList* mpRenderList;

  iVertexBuffer* mpSkyBox;
  iTexture* mpSkyBoxTexture;
  bool mbAutoDestroySkybox;
  bool mbSkyBoxActive;
  cColor mSkyBoxColor;

  cResources* mpResources;
  int mDebugFlags;

  /// The queries drawn this frame, fetched after the swap and then forgotten.
  std::vector<cOcclusionQueryObject*> mvIssuedQueries;

  std::unique_ptr<cLightPassWarmUp> mpLightPassWarmUp;
  /// Frames to draw until the warm-up of the light passes starts; 0 when none is asked for.
  int mlLightWarmUpFrames = 0;
  /// The place in the world's light list of the light warmed up next; -1 when none is.
  int mlLightWarmUpNext = -1;
};

}  // namespace kes
