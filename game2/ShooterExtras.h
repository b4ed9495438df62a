#pragma once
// The shooter's decorations: explosion particles, score pop-ups and the scrolling stars. None
// of them collides with anything.

#include "ShooterObject.h"

/// A spark that flies in a straight line and fades out over its life.
class cShooterParticle : public cShooterObject {
 public:
  /// afLife in seconds; afAngle in radians clockwise from straight up; afSpeed in units per
  /// second; afDamping multiplies the velocity once per step.
  cShooterParticle(cShooter* apShooter, const kes::tString& asFile, float afLife, float afAngle, float afSpeed,
                   float afDamping);

  void Update(float afTimeStep) override;

  float mfDamping;
  kes::cVector2f mvVel;
  /// Seconds left.
  float mfLife;
  float mfMaxLife;
};

/// The points a kill or a pick-up gave, rising and fading out over 2 seconds.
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

/// A star moving down the screen; one that leaves it comes back at the top at a random x.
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
