#pragma once
// A full-screen image shown with fade in, hold and fade out, optionally framed by white flashes.

#include "Effect_Flash.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// Owned by the effect handler; scripts start it.
class cEffect_ImageFlash {
 public:
  cEffect_ImageFlash(cInit* apInit, kes::cGraphicsDrawer* apDrawer);
  ~cEffect_ImageFlash();

  cEffect_ImageFlash(const cEffect_ImageFlash&) = delete;
  cEffect_ImageFlash& operator=(const cEffect_ImageFlash&) = delete;

  /// Shows the image asFile (a whole texture) from its current opacity: up over afFadeInTime,
  /// held for afHoldTime, down over afFadeOutTime seconds. abFlashAtStart starts the white
  /// flash at once (half the fade in up, half down); abFlashAtEnd starts it when the hold ends
  /// (the fade in up and the fade in down). A file that can't be found is logged and shows
  /// nothing.
  void Start(float afFadeInTime, float afHoldTime, float afFadeOutTime, const kes::tString& asFile,
             bool abFlashAtStart, bool abFlashAtEnd);
  bool IsActive() const { return mbActive; }
  float GetAlpha() const { return mSteps.mfAlpha; }

  void Update(float afTimeStep);
  /// Queues the image at depth 3.1 while running.
  void OnDraw();
  /// Releases the image; clear and idle.
  void Reset();

 private:
  void ReleaseImage();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  /// Kept with the white flash's image for the same data; never drawn.
  kes::cGfxObject* mpWhiteGfx;
  kes::cGfxObject* mpImageGfx = nullptr;

  bool mbActive = false;
  cFlashSteps mSteps;
  bool mbFlashAtEnd = false;
};
