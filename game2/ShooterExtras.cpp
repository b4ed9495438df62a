// The shooter's particles, score pop-ups and stars.
#include "ShooterExtras.h"

#include "Shooter.h"
#include "graphics/FontData.h"
#include "math/Math.h"

// Moves and fades the decorations, each from its own Update. Particles and pop-ups mark themselves
// destroyed when they have faded, while stars are placed anew and go on.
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
  // Set before the life is reduced, so the first step shows full strength. The starting life is
  // the divisor and must not be 0.
  mColor = kes::cColor(1, 1, 1, mfLife / mfMaxLife);
  mvPosition += mvVel * afTimeStep;
  // Not scaled by the time step: at 0.9, ten steps leave about 35% of the speed however long they
  // last.
  mvVel *= mfDamping;
  mfLife -= afTimeStep;
  if (mfLife <= 0) mbDestroyed = true;
}

cShooterScore::cShooterScore(cShooter* apShooter, int alValue)
    : cShooterObject(apShooter, eShooterObject_Score), mlValue(alValue) {
  mfZ = 20;
}

void cShooterScore::Update(float afTimeStep) {
  mvPosition.y -= 20 * afTimeStep;
  // From 1 this takes 2 seconds, in which the number rises 40 units.
  mfAlpha -= 0.5f * afTimeStep;
  if (mfAlpha <= 0) mbDestroyed = true;
}

void cShooterScore::Draw() {
  kes::iFontData* pFont = mpShooter->GetFont();
  if (pFont == nullptr) return;
  pFont->Draw(kes::cVector3f(mvPosition.x, mvPosition.y, mfZ), kes::cVector2f(20, 20), kes::cColor(1, 1, 1, mfAlpha),
              kes::eFontAlign_Center, L"%d", mlValue);
}

cShooterStar::cShooterStar(cShooter* apShooter, float afSpeed)
    : cShooterObject(apShooter, eShooterObject_Effect), mvVel(0, afSpeed) {
  SetGfx("schmup_star.bmp", "diffalpha2D");
  mfZ = -1;
}

void cShooterStar::Update(float afTimeStep) {
  mvPosition += mvVel * afTimeStep;
  // The velocity is kept, so a star has the same speed on each pass and only its column changes.
  if (IsOutSideScreen()) mvPosition = kes::cVector2f(kes::cMath::RandRectf(0, 800), 0);
}
