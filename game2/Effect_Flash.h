#pragma once
// The full-screen white flash: fade in, hold, fade out.

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// The opacity of a flash through its three steps: up to 1, a hold, down to 0.
struct cFlashSteps {
  enum eEvent { eEvent_None, eEvent_HoldOver, eEvent_Gone };

  /// Restarts at fading in, from the opacity as it stands; speeds per second.
  void Start(float afFadeInSpeed, float afHoldSpeed, float afFadeOutSpeed);
  /// One step of afTimeStep seconds; says when the hold ended or the opacity reached 0.
  eEvent Advance(float afTimeStep);

  /// Opacity 0 to 1.
  float mfAlpha = 0;
  /// 0 fading in, 1 holding, 2 fading out.
  int mlStep = 0;
  /// 1 at the start of the hold, down to 0.
  float mfHoldCount = 0;
  float mfFadeInSpeed = 1;
  float mfHoldSpeed = 1;
  float mfFadeOutSpeed = 1;
};

/// Owned by the effect handler; scripts and the image flash start it.
class cEffect_Flash {
 public:
  /// Makes the white image "effect_white.jpg", drawn added to the screen.
  cEffect_Flash(cInit* apInit, kes::cGraphicsDrawer* apDrawer);
  ~cEffect_Flash();

  cEffect_Flash(const cEffect_Flash&) = delete;
  cEffect_Flash& operator=(const cEffect_Flash&) = delete;

  /// Restarts from clear: up over afFadeInTime, held for afHoldTime, down over afFadeOutTime
  /// seconds; a time of 0 takes one step.
  void Start(float afFadeInTime, float afHoldTime, float afFadeOutTime);
  bool IsActive() const { return mbActive; }
  /// Opacity 0 to 1.
  float GetAlpha() const { return mSteps.mfAlpha; }

  void Update(float afTimeStep);
  /// Queues the white screen at depth 3.2 while running.
  void OnDraw();
  void Reset();

 private:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpWhiteGfx;

  bool mbActive = false;
  cFlashSteps mSteps;
};
