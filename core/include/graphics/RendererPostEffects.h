#pragma once
// Screen effects applied after the 3D world and the GUI's post-scene drawing: depth of field
// and motion blur (which redraw the render list's solid objects over a copy of the screen),
// then bloom and an image trail (whole-screen, in an orthographic projection). Each effect
// reads a copy of the frame in one of two screen-sized rectangle textures; the trail
// ping-pongs between them to keep an accumulated image.

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;
class iLowLevelResources;
class iTexture;
class iGpuProgram;
class cResources;
class cGpuProgramManager;
class cRenderList;
class cRenderer3D;

/// Created once by the graphics module after the 3D renderer, deleted with it. A missing
/// program or texture disables only its effect; missing screen buffers disable them all.
/// Main thread only.
class cRendererPostEffects {
 public:
  /// None of the pointers is owned; apResources may be null (no programs).
  cRendererPostEffects(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources, cRenderList* apRenderList,
                       cRenderer3D* apRenderer3D);
  /// Deletes the screen buffers and blur textures, destroys the programs.
  ~cRendererPostEffects();
  cRendererPostEffects(const cRendererPostEffects&) = delete;
  cRendererPostEffects& operator=(const cRendererPostEffects&) = delete;

  /// Changes no GPU state unless the master switch and at least one effect are on (and the
  /// screen buffers exist). The first such call makes the effects' resources.
  void Render();

  /// The master switch.
  void SetActive(bool abX) { mbActive = abX; }
  bool GetActive() const { return mbActive; }

  void SetBloomActive(bool abX) { mbBloomActive = abX; }
  bool GetBloomActive() const { return mbBloomActive; }
  /// Blur step in pixels (the game uses 6).
  void SetBloomSpread(float afX) { mfBloomSpread = afX; }

  /// Turning it on resets the camera's previous matrices on the next frame.
  void SetMotionBlurActive(bool abX);
  bool GetMotionBlurActive() const { return mbMotionBlurActive; }
  void SetMotionBlurAmount(float afX) { mfMotionBlurAmount = afX; }
  float GetMotionBlurAmount() const { return mfMotionBlurAmount; }

  void SetDepthOfFieldActive(bool abX) { mbDofActive = abX; }
  bool GetDepthOfFieldActive() const { return mbDofActive; }
  /// 0 to 1: how much of the blurred image the farthest parts show.
  void SetDepthOfFieldMaxBlur(float afX) { mfDofMaxBlur = afX; }
  /// Distances from the eye in world units.
  void SetDepthOfFieldFocalPlane(float afX) { mfDofFocalPlane = afX; }
  void SetDepthOfFieldNearPlane(float afX) { mfDofNearPlane = afX; }
  void SetDepthOfFieldFarPlane(float afX) { mfDofFarPlane = afX; }

  /// Turning it on shows the plain frame first and blends from the next frame on.
  void SetImageTrailActive(bool abX);
  bool GetImageTrailActive() const { return mbImageTrailActive; }
  /// 0 shows only the new frame, 1 keeps the accumulated image.
  void SetImageTrailAmount(float afX) { mfImageTrailAmount = afX; }

  /// Screen-sized rectangle textures (null when they could not be made); the refraction pass
  /// uses the one that is not current. The first call makes the effects' resources.
  iTexture* GetScreenBuffer(int alNum);
  int GetCurrentScreenBuffer() const { return mlCurrentBuffer; }

 private:
  void RenderDepthOfField();
  void RenderMotionBlur();
  void RenderBloom();
  void RenderImageTrail();
  void RenderBlurTexture(iTexture* apDestination, iTexture* apSource, float afBlurAmount);
  /// Copies the whole screen into apTexture.
  void CopyScreen(iTexture* apTexture);
  void SetQuad(const cVector3f* apPos, const cVector3f* apTex);

  /// The screen buffers, blur textures and programs, on the first Render that draws an effect
  /// or the first GetScreenBuffer; once.
  void CreateResources();
  iGpuProgram* LoadProgram(const tString& asFile, eGpuProgramType aType, const char* asError);

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cResources* mpResources;
  cGpuProgramManager* mpGpuManager;
  cRenderer3D* mpRenderer3D;
  cRenderList* mpRenderList;

  cVector2f mvScreenSize;
  iTexture* mpScreenBuffer[2];

  bool mbImageTrailActive;
  bool mbImageTrailFirstFrame;
  int mlCurrentBuffer;
  float mfImageTrailAmount;

  iGpuProgram* mpBlurVP;
  iGpuProgram* mpBlur2dFP;
  iGpuProgram* mpBlurRectFP;

  iGpuProgram* mpBloomVP;
  iGpuProgram* mpBloomFP;
  iTexture* mpBloomBlurTexture;

  iGpuProgram* mpMotionBlurVP;
  iGpuProgram* mpMotionBlurFP;

  iGpuProgram* mpDofVP;
  iGpuProgram* mpDofFP;
  iTexture* mpDofBlurTexture;

  tVertexVec mvTexRectVtx;

  bool mbBloomActive;
  float mfBloomSpread;

  bool mbMotionBlurActive;
  float mfMotionBlurAmount;
  bool mbMotionBlurFirstTime;

  bool mbDofActive;
  float mfDofMaxBlur;
  float mfDofFocalPlane;
  float mfDofNearPlane;
  float mfDofFarPlane;

  bool mbActive;

  /// The motion-blur camera's view and projection of the previous frame, and the camera
  /// they belong to (another camera starts afresh).
  cMatrixf m_mtxPrevView;
  cMatrixf m_mtxPrevProjection;
  const void* mpPrevCamera;
  bool mbResourcesCreated;
};

}  // namespace kes
