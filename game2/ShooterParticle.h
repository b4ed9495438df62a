#pragma once
// The shooter's explosion particles.

#include "ShooterObject.h"

/// A spark that flies in a straight line and fades out over its life. It collides with nothing.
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
