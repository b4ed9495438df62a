#pragma once
// The view from inside a liquid: the screen tinted by the liquid's colour, dive, leave and gasp
// sounds, and a loop while under.

#include "math/MathTypes.h"
#include "sound/SoundChannelRef.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class cSoundHandler;
class iSoundChannel;
}  // namespace kes

class cInit;

/// Owned by the effect handler; the liquid area switches it while the camera is inside.
class cEffect_Underwater {
 public:
  /// Makes the white image "effect_white.jpg" with the multiplying material "smoke2d".
  cEffect_Underwater(cInit* apInit, kes::cGraphicsDrawer* apDrawer);
  ~cEffect_Underwater();

  cEffect_Underwater(const cEffect_Underwater&) = delete;
  cEffect_Underwater& operator=(const cEffect_Underwater&) = delete;

  /// A change plays "water_dive_down" or "water_leave" (and "water_gasp" with 20 oxygen more
  /// below 50 oxygen), at most one change's sounds a second.
  void SetActive(bool abActive);
  bool IsActive() const { return mbActive; }
  /// The liquid's colour; the screen is multiplied by it.
  void SetColor(const kes::cColor& aColor) { mColor = aColor; }

  /// Starts or fades the loop "water_under" as the active flag says.
  void Update(float afTimeStep);
  /// Queues the tint at depth 0 while active.
  void OnDraw();
  /// Inactive without a sound; a playing loop fades at the next step.
  void Reset();

 private:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpWhiteGfx;
  kes::cSoundHandler* mpSoundHandler;
  kes::cSoundChannelRef mLoopChannel;
  /// Seconds until a change may sound again, 0 to 1.
  float mfSoundTimer = 0;
  bool mbActive = false;
  kes::cColor mColor = kes::cColor(1, 1);
};
