// The score pop-up's rise, fade and text.
#include "ShooterScore.h"

#include "Shooter.h"
#include "graphics/FontData.h"

// Shows a number that climbs 40 units while its own mfAlpha, not mColor, runs from 1 to 0 and then
// ends it.
cShooterScore::cShooterScore(cShooter* apShooter, int alValue)
    : cShooterObject(apShooter, eShooterObject_Score), mlValue(alValue) {
  // In front of the ship at 1 and the wave title at 19.
  mfZ = 20;
}

void cShooterScore::Update(float afTimeStep) {
  mvPosition.y -= 20 * afTimeStep;
  mfAlpha -= 0.5f * afTimeStep;
  if (mfAlpha <= 0) mbDestroyed = true;
}

void cShooterScore::Draw() {
  kes::iFontData* pFont = mpShooter->GetFont();
  if (pFont == nullptr) return;
  pFont->Draw(kes::cVector3f(mvPosition.x, mvPosition.y, mfZ), kes::cVector2f(20, 20), kes::cColor(1, 1, 1, mfAlpha),
              kes::eFontAlign_Center, L"%d", mlValue);
}
