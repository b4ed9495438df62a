#pragma once
// The fade of the whole view to black and back, and the black wide-screen bars of cut scenes.

#include "game/Updateable.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// A per-frame module of the container "Default", just before the effect handler. The map
/// handler fades out before a map change and in after it; scripts fade and switch the bars.
/// Main thread only.
class cFadeHandler : public kes::iUpdateable {
 public:
  /// Named "FadeHandler"; makes the black image "effect_black.bmp" and starts clear.
  explicit cFadeHandler(cInit* apInit);
  ~cFadeHandler();

  cFadeHandler(const cFadeHandler&) = delete;
  cFadeHandler& operator=(const cFadeHandler&) = delete;

  /// Fades to black over afTime seconds from the current blackness (0 or less: at once). One
  /// step of 1/60 s runs inside the call, bars included.
  void FadeOut(float afTime);
  /// Fades back to clear over afTime seconds from the current blackness (0 or less: at once),
  /// one step of 1/60 s inside the call.
  void FadeIn(float afTime);
  /// True only while a fade is moving.
  bool IsActive() { return mbActive; }
  /// The bars move towards shown at 0.8 per second and towards hidden at 0.7 per second.
  void SetWideScreenActive(bool abActive) { mbWideScreenActive = abActive; }

  /// Blackness 0 (clear) to 1 (black), and the bars' opacity 0 to 1.
  float GetAlpha() const { return mfAlpha; }
  float GetWideScreenAlpha() const { return mfWideScreenAlpha; }

  void OnStart() override {}
  void Update(float afTimeStep) override;
  /// Queues the black screen at depth 150 and the bars at depth 40, each only while visible.
  void OnDraw() override;
  /// Clear, no bars, no fade.
  void Reset() override;

 private:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpBlackGfx;

  bool mbActive;
  float mfAlpha;
  /// Blackness per second; positive fades out, negative fades in.
  float mfAlphaAdd;
  bool mbWideScreenActive;
  float mfWideScreenAlpha;
};
