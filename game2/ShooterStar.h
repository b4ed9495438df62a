#pragma once
// The stars scrolling behind the shooter's play.

#include "ShooterObject.h"

/// A star moving down the screen; one that leaves it comes back at the top at a random x. It
/// collides with nothing.
class cShooterStar : public cShooterObject {
 public:
  /// afSpeed: units per second downwards.
  cShooterStar(cShooter* apShooter, float afSpeed);

  void Update(float afTimeStep) override;
  void SetAlpha(float afAlpha) { mColor = kes::cColor(1, 1, 1, afAlpha); }
  /// The draw depth: -1 for the near stars, -2 for the far ones behind them.
  void SetLayer(int alLayer) { mfZ = static_cast<float>(alLayer); }

  kes::cVector2f mvVel;
};
