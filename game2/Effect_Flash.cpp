/*
 * Takes an opacity through fade-in, hold and fade-out and draws a white image with it. cFlashSteps
 * does the timing without any drawing and reports through events; cEffect_Flash acts only on the
 * last one, which ends the flash.
 */
#include "Effect_Flash.h"

#include "EffectHandler.h"
#include "graphics/GraphicsDrawer.h"

cEffect_Flash::cEffect_Flash(cInit* apInit, kes::cGraphicsDrawer* apDrawer)
    : mpInit(apInit), mpDrawer(apDrawer), mpWhiteGfx(CreateEffectGfx(apInit, "effect_white.jpg", "diffadditive2d", false)) {}

cEffect_Flash::~cEffect_Flash() { mpDrawer->DestroyGfxObject(mpWhiteGfx); }

void cFlashSteps::Start(float afFadeInSpeed, float afHoldSpeed, float afFadeOutSpeed) {
  // The opacity is left alone here, so a restart carries on from the current brightness; a caller
  // that wants to begin from clear sets it to 0 itself, as cEffect_Flash::Start does.
  mlStep = 0;
  mfFadeInSpeed = afFadeInSpeed;
  mfHoldSpeed = afHoldSpeed;
  mfFadeOutSpeed = afFadeOutSpeed;
}

cFlashSteps::eEvent cFlashSteps::Advance(float afTimeStep) {
  // A call handles one phase only, and time left over at a change of phase is dropped. Even with
  // all three times at 0 a flash therefore lasts three updates.
  if (mlStep == 0) {
    mfAlpha += afTimeStep * mfFadeInSpeed;
    if (mfAlpha >= 1) {
      mfAlpha = 1;
      mlStep = 1;
      mfHoldCount = 1;
    }
  } else if (mlStep == 1) {
    // The count is a fraction of the hold, not seconds: a hold of 2 s has speed 0.5, so after 1 s
    // the count is 0.5.
    mfHoldCount -= afTimeStep * mfHoldSpeed;
    if (mfHoldCount <= 0) {
      mlStep = 2;
      return eEvent_HoldOver;
    }
  } else {
    mfAlpha -= afTimeStep * mfFadeOutSpeed;
    if (mfAlpha <= 0) return eEvent_Gone;
  }
  return eEvent_None;
}

void cEffect_Flash::Start(float afFadeInTime, float afHoldTime, float afFadeOutTime) {
  mbActive = true;
  mSteps.mfAlpha = 0;
  mSteps.Start(EffectSpeed(afFadeInTime), EffectSpeed(afHoldTime), EffectSpeed(afFadeOutTime));
}

void cEffect_Flash::Update(float afTimeStep) {
  if (mbActive && mSteps.Advance(afTimeStep) == cFlashSteps::eEvent_Gone) mbActive = false;
}

void cEffect_Flash::OnDraw() {
  if (!mbActive) return;
  mpDrawer->DrawGfxObject(mpWhiteGfx, kes::cVector3f(0, 0, 3.2f), kes::cVector2f(800, 600),
                          kes::cColor(1, 1, 1, mSteps.mfAlpha));
}

void cEffect_Flash::Reset() {
  mSteps.mfAlpha = 0;
  mbActive = false;
}
