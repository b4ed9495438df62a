#pragma once
// The shooter's score pop-ups.

#include "ShooterObject.h"

/// The points a kill or a pick-up gave, rising and fading out over 2 seconds. It collides with
/// nothing.
class cShooterScore : public cShooterObject {
 public:
  cShooterScore(cShooter* apShooter, int alValue);

  void Update(float afTimeStep) override;
  /// The number, centred, with the shooter's font (nothing before the font is loaded).
  void Draw() override;

  float mfAlpha = 1;
  /// The points shown, the score factor included.
  int mlValue;
};
