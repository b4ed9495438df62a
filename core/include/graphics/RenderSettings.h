#pragma once
// The 3D renderer's record of the frame's settings and cache of the current GPU state, read
// by the render states, the lights and the materials' program setups.
// Stand-in until the render states are built: the fog settings, the frame's camera and the
// bound vertex program.

#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;
class iGpuProgram;
class cCamera3D;
class cSector;

/// Owned by the 3D renderer. Plain fields that the renderer and its passes write and the
/// materials read while drawing. Main thread only.
class cRenderSettings {
 public:
  cRenderSettings() = default;

  iLowLevelGraphics* mpLowLevel = nullptr;
  /// The frame's camera; null outside a frame.
  cCamera3D* mpCamera = nullptr;

  /// Fog: on or off, culling of objects beyond it, distances from the eye where it starts
  /// and where it is full, in world units, and its colour.
  bool mbFogActive = false;
  bool mbFogCulling = false;
  float mfFogStart = 5.0f;
  float mfFogEnd = 5.0f;
  cColor mFogColor = cColor(1, 1, 1, 1);

  /// The vertex program bound now; null for fixed function.
  iGpuProgram* mpVertexProgram = nullptr;

  /// The sector whose objects are being drawn, or null (part of the stand-in).
  cSector* mpSector = nullptr;
  /// The ambient light of the frame, multiplied by the sector's (part of the stand-in).
  cColor mAmbientColor = cColor(0, 0, 0, 1);
};

}  // namespace kes
