#pragma once
// Overlapping camera shakes that yield one random offset per step; the player adds it to the
// camera's position.

#include <list>

#include "math/MathTypes.h"

class cInit;

/// One shake: fade in, full amount, fade out, in seconds left of each.
struct cScreenShake {
  /// Full amount, in world units.
  float mfMaxSize;
  /// Amount of the current step.
  float mfSize;
  float mfTime;
  float mfFadeInTime;
  float mfMaxFadeInTime;
  float mfFadeOutTime;
  float mfMaxFadeOutTime;
};

/// Owned by the effect handler; scripts start shakes, the player reads the offset.
class cEffect_ShakeScreen {
 public:
  explicit cEffect_ShakeScreen(cInit* apInit) : mpInit(apInit) {}

  /// Adds a shake of afAmount world units: afFadeInTime up, afTime full, afFadeOutTime down.
  void Start(float afAmount, float afTime, float afFadeInTime, float afFadeOutTime);
  /// The offset of the current step, each component within [-m, m) for the strongest amount m
  /// of the step; zero with no shake.
  kes::cVector3f GetScreenShake() const { return mvOffset; }

  void Update(float afTimeStep);
  /// Drops every shake; the offset is zero after the next step.
  void Reset() { mlstShakes.clear(); }

 private:
  cInit* mpInit;
  kes::cVector3f mvOffset = kes::cVector3f(0, 0, 0);
  std::list<cScreenShake> mlstShakes;
};
