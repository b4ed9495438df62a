// The particle's flight and fade.
#include "ShooterParticle.h"

#include "math/Math.h"

// Moves and fades a spark each step, with mfLife serving as both its countdown and, divided by
// mfMaxLife, its alpha; afLife must therefore not be 0.
cShooterParticle::cShooterParticle(cShooter* apShooter, const kes::tString& asFile, float afLife, float afAngle,
                                   float afSpeed, float afDamping)
    : cShooterObject(apShooter, eShooterObject_Effect),
      mfDamping(afDamping),
      mvVel(kes::cMath::GetVectorFromAngle2D(afAngle, afSpeed)),
      mfLife(afLife),
      mfMaxLife(afLife) {
  SetGfx(asFile, "diffadditive2d");
  mfZ = 3;
}

void cShooterParticle::Update(float afTimeStep) {
  mColor = kes::cColor(1, 1, 1, mfLife / mfMaxLife);
  mvPosition += mvVel * afTimeStep;
  // Applied per step, not per second: shorter steps slow the spark sooner.
  mvVel *= mfDamping;
  mfLife -= afTimeStep;
  if (mfLife <= 0) mbDestroyed = true;
}
