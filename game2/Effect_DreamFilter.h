#pragma once
// A pulsing, added, slightly enlarged copy of the rendered scene over itself, faded in and out
// by scripts.

namespace kes {
class cGraphicsDrawer;
class iLowLevelGraphics;
}  // namespace kes

class cInit;

/// Owned by the effect handler; the saved game keeps its strength, destination and speed.
class cEffect_DreamFilter {
 public:
  /// Strength, destination and pulse time 0.
  explicit cEffect_DreamFilter(cInit* apInit);

  /// Moves the strength towards afAlphaDest at afSpeed per second; a speed of 0 sets it at once.
  void Start(float afAlphaDest, float afSpeed);
  /// Moves the strength towards 0 at afSpeed per second; 0 clears it at once.
  void Stop(float afSpeed);

  /// The saved game reads and writes these three as they stand.
  float mfAlpha = 0;
  float mfAlphaDest = 0;
  /// Signed: negative while falling.
  float mfAlphaSpeed = 0;

  void Update(float afTimeStep);
  /// After the 3D scene, before the post effects: draws the frame's copy over it, only while
  /// the post effects are on and the strength is above 0.
  void OnPostSceneDraw();
  /// Strength, destination and pulse time 0; the speed stays.
  void Reset();

 private:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::iLowLevelGraphics* mpLowLevelGraphics;
  /// Seconds since construction or the last reset; drives the pulse.
  float mfTime = 0;
};
