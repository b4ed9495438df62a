#pragma once
// Turns the player's view toward a point without the player's doing, optionally zooming in.

#include "math/MathTypes.h"

class cPlayer;

/// Owned by the player; map scripts, the save effect and attacking enemies set the target and
/// switch it on and off.
class cPlayerLookAt {
 public:
  explicit cPlayerLookAt(cPlayer* apPlayer);

  void Reset();
  /// World point, turn speed per radian of remaining angle, upper bound of a positive turn
  /// step in radians per second (turning the other way is not bounded).
  void SetTarget(const kes::cVector3f& avTargetPos, float afSpeedMul, float afMaxSpeed);
  /// Zoom goal as a fraction of the 70 degree field of view, fraction of the remaining zoom
  /// covered per update, largest zoom change per update.
  void SetZoomTarget(float afDestFovMul, float afSpeedMul, float afMaxSpeed);
  /// Switching off also sets the zoom goal back to 1.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// One turn and zoom step; afTimeStep in seconds (the zoom steps per update).
  void Update(float afTimeStep);

  float GetFovMul() const { return mfFovMul; }
  float GetDestFovMul() const { return mfDestFovMul; }

 private:
  bool mbActive = false;
  kes::cVector3f mvTargetPos = kes::cVector3f(0, 1, 0);
  float mfSpeedMul = 1;
  float mfMaxSpeed = 9999;
  float mfDestFovMul = 1;
  float mfFovMul = 1;
  float mfFovSpeedMul = 1;
  float mfFovMaxSpeed = 1;
  cPlayer* mpPlayer;
};
