#pragma once
// A gravity that swings like a pendulum about one horizontal axis, written into the current
// world's physics world every step while on.

class cInit;

/// Owned by the effect handler; scripts set it up and switch it. Switched off it leaves the
/// physics world's gravity at the last value written.
class cEffect_WaveGravity {
 public:
  explicit cEffect_WaveGravity(cInit* apInit) : mpInit(apInit) {}

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  /// afMaxAngle: swing amplitude in radians; afPeriod: seconds per swing; afSize: gravity in
  /// units per second squared; alAxis 0 tilts towards x, any other value towards z.
  void Setup(float afMaxAngle, float afPeriod, float afSize, int alAxis);

  /// Wakes the world's bodies and writes the gravity of the swing's phase.
  void Update(float afTimeStep);
  /// Off; amplitude 0, period 1 s, size 9.8, phase 0; the axis stays.
  void Reset();

 private:
  cInit* mpInit;
  bool mbActive = false;
  float mfMaxAngle = 0;
  float mfPeriod = 1;
  float mfSize = 9.8f;
  int mlAxis = 0;
  /// Swing phase in radians.
  float mfTime = 0;
};
