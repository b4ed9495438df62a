#pragma once
// The 3D renderer's record of the frame's settings and its cache of the current GPU state.
// Render states, the lights' passes (clip rectangle and shadow volumes) and the materials'
// program setups read and write it, so that a back-end call that would change nothing is
// never made.

#include <cstdint>
#include <vector>

#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;
class iGpuProgram;
class iTexture;
class iVertexBuffer;
class iLight3D;
class iMaterialProgramSetup;
class cCamera3D;
class cFrustum;
class cSector;
class cShadowVolumeBatch;

/// What GetShowShadows answers: which shadow casters draw their shadow volumes.
enum eRendererShowShadows : int {
  eRendererShowShadows_All = 0,
  eRendererShowShadows_StaticOnly = 1,  // the casters of static objects only
  eRendererShowShadows_None = 2,
  eRendererShowShadows_LastEnum
};

/// The stencil setup last chosen for two-sided shadow volumes.
enum eRenderSettingsStencil : int {
  eRenderSettingsStencil_None = 0,
  eRenderSettingsStencil_ZFail = 1,
  eRenderSettingsStencil_ZPass = 2,
};

/// Number of texture units the cache follows.
constexpr int kMaxRenderTextureUnits = 8;
/// Starting room of the shared scratch index array of shadow volumes, taken when the first
/// volume is built (a renderer that never draws a shadow keeps none). It grows to the largest
/// caster seen, up to kShadowIndexArrayMax; a caster that needs more is drawn without a
/// shadow (the array is never overrun).
constexpr int kShadowIndexArraySize = 60000;
/// 16 MiB of indices: a caster with more than about 330,000 triangles casts no shadow.
constexpr int kShadowIndexArrayMax = 4 * 1024 * 1024;

/// Owned by the 3D renderer. Between the renderer's cache reset at the start of a frame and
/// Reset after the transparent pass, every cached field matches the GPU state. Plain fields,
/// main thread only.
class cRenderSettings {
 public:
  cRenderSettings();

  /// Forgets the cached state without touching the GPU: depth test cached on, everything
  /// else zero or null.
  void Clear();
  /// Unbinds the cached programs and vertex buffer and clears the cached texture units (only
  /// those that are set), then Clear.
  void Reset(iLowLevelGraphics* apLowLevel);

  /// The ambient colour of what is drawn now: mAmbientColor, multiplied channel by channel
  /// with the current sector's when there is one; the own ambient light of the objects drawn
  /// now in its place while mbOwnAmbient is set.
  cColor SectorAmbientColor() const;

  /// Writes a line to the engine log while mbLog is set (the frame's rendering log).
  void LogLine(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

  //------------------------------------------------------------------------------------
  // Settings of the frame

  /// The shadow-extrusion programs; null when missing (the fragment one also without
  /// fragment-program support). Owned by the renderer.
  iGpuProgram* mpExtrudeProgram = nullptr;
  iGpuProgram* mpExtrudeFragmentProgram = nullptr;
  /// Draws many casters' shadow volumes at once; null when its program is missing (each caster
  /// is then drawn alone with the extrusion program). Owned by the renderer.
  cShadowVolumeBatch* mpShadowBatch = nullptr;
  /// Stands in for the ambient program of a solid material's depth pass where the ambient
  /// colour is black: the same black, without reading a texture. Null when missing (the
  /// ambient program then draws it). Owned by the renderer.
  iGpuProgram* mpBlackAmbientFragmentProgram = nullptr;
  iLowLevelGraphics* mpLowLevel = nullptr;
  /// Scratch indices of one caster's shadow volume, refilled for every caster.
  std::vector<unsigned int> mvShadowIndexArray;
  /// The light whose colour the bound vertex program last received.
  iLight3D* mpLight = nullptr;
  /// The frame's camera and its frustum; null outside a frame.
  cCamera3D* mpCamera = nullptr;
  cFrustum* mpFrustum = nullptr;
  /// The sector whose objects the Z pass draws now, or null.
  cSector* mpSector = nullptr;
  /// While set, the objects the Z pass draws now have an ambient light of their own, which
  /// SectorAmbientColor answers in place of the sector's.
  bool mbOwnAmbient = false;
  cColor mOwnAmbient = cColor(0, 1);
  /// While a light is drawn and mbLightSeenRect is set: the screen rectangle outside which none
  /// of the objects it lights can be seen (the doorways to their rooms); its scissor stays in it.
  bool mbLightSeenRect = false;
  cRect2l mLightSeenRect;

  /// Fog: on or off, culling of objects beyond it, distances from the eye where it starts
  /// and where it is full, in world units, and its colour.
  bool mbFogActive = false;
  bool mbFogCulling = false;
  float mfFogStart = 5.0f;
  float mfFogEnd = 5.0f;
  cColor mFogColor = cColor(1, 1, 1, 1);

  eRendererShowShadows mShowShadows = eRendererShowShadows_All;
  /// Every state change is logged while set (debug bit 8, one frame).
  bool mbLog = false;
  /// A copy of the renderer's debug bits.
  int mDebugFlags = 0;
  /// Owned by the shadow code of the lights.
  eRenderSettingsStencil mlLastShadowAlgo = eRenderSettingsStencil_None;

  //------------------------------------------------------------------------------------
  // Cached GPU state

  bool mbDepthTest = true;
  int mAlphaMode = 0;    // eMaterialAlphaMode
  int mBlendMode = 0;    // eMaterialBlendMode; 7 is a value no material uses
  int mChannelMode = 0;  // eMaterialChannelMode
  iGpuProgram* mpVertexProgram = nullptr;
  iMaterialProgramSetup* mpVtxProgramSetup = nullptr;
  iGpuProgram* mpFragmentProgram = nullptr;
  /// The model-view matrix holds the bare view matrix.
  bool mbMatrixWasNULL = false;
  bool mbVtxUseLight = false;
  bool mbUsesEye = false;
  /// Black with alpha 1 by default; the Z pass multiplies it by the sector's.
  cColor mAmbientColor = cColor(0, 0, 0, 1);
  iTexture* mpTexture[kMaxRenderTextureUnits] = {};
  iVertexBuffer* mpVtxBuffer = nullptr;
};

/// The low 32 bits of an address as an int: how log lines print objects ("%d").
inline int LogId(const void* apPtr) {
  return static_cast<int>(static_cast<unsigned int>(reinterpret_cast<uintptr_t>(apPtr)));
}

}  // namespace kes
