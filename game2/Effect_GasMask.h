#pragma once
// The worn gas mask: an overlay image, muffled world sounds and breathing.

#include "sound/SoundChannelRef.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class cSoundHandler;
class iSoundChannel;
}  // namespace kes

class cInit;

/// Owned by the effect handler; the gas mask item puts it on and takes it off.
class cEffect_GasMask {
 public:
  explicit cEffect_GasMask(cInit* apInit);
  ~cEffect_GasMask();

  cEffect_GasMask(const cEffect_GasMask&) = delete;
  cEffect_GasMask& operator=(const cEffect_GasMask&) = delete;

  /// On: plays "player_gasmask_on", turns the world sounds down to 0.3 and shows the mask
  /// image "player_gasmask.tga". Off: plays "player_gasmask_off", turns them back up and fades
  /// the breath out. No change does nothing.
  void SetActive(bool abActive);
  bool IsActive() const { return mbActive; }
  /// Overlay opacity 0 to 1.
  float GetAlpha() const { return mfAlpha; }

  /// Breathes every 2.2 s (1.6 s below 50 health) while worn; fades the image in or out at 2
  /// per second, releasing it at 0.
  void Update(float afTimeStep);
  /// Queues the image at depth -1 while it shows.
  void OnDraw();
  /// Takes the mask off (with its sound, when worn) and releases the image.
  void Reset();

 private:
  void ReleaseImage();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cSoundHandler* mpSoundHandler;
  kes::cSoundChannelRef mBreathChannel;
  kes::cGfxObject* mpMaskGfx = nullptr;
  float mfAlpha = 0;
  bool mbActive = false;
  /// Seconds since the last breath.
  float mfBreathTimer = 0;
};
