// The star's scroll and wrap.
#include "ShooterStar.h"

#include "math/Math.h"

// Scrolls a star and reuses it: on leaving the screen it is put back at y 0 instead of being
// destroyed.
cShooterStar::cShooterStar(cShooter* apShooter, float afSpeed)
    : cShooterObject(apShooter, eShooterObject_Effect), mvVel(0, afSpeed) {
  SetGfx("schmup_star.bmp", "diffalpha2D");
  mfZ = -1;
}

void cShooterStar::Update(float afTimeStep) {
  mvPosition += mvVel * afTimeStep;
  if (IsOutSideScreen()) mvPosition = kes::cVector2f(kes::cMath::RandRectf(0, 800), 0);
}
