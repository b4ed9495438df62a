#include "Effect_ImageFlash.h"

#include "EffectHandler.h"
#include "Effect_Flash.h"
#include "Init.h"
#include "graphics/GraphicsDrawer.h"

cEffect_ImageFlash::cEffect_ImageFlash(cInit* apInit, kes::cGraphicsDrawer* apDrawer)
    : mpInit(apInit), mpDrawer(apDrawer), mpWhiteGfx(CreateEffectGfx(apInit, "effect_white.jpg", "diffadditive2d", false)) {}

cEffect_ImageFlash::~cEffect_ImageFlash() {
  ReleaseImage();
  mpDrawer->DestroyGfxObject(mpWhiteGfx);
}

void cEffect_ImageFlash::ReleaseImage() { DestroyEffectGfx(mpInit, &mpImageGfx); }

void cEffect_ImageFlash::Start(float afFadeInTime, float afHoldTime, float afFadeOutTime, const kes::tString& asFile,
                               bool abFlashAtStart, bool abFlashAtEnd) {
  ReleaseImage();
  mpImageGfx = CreateEffectGfx(mpInit, asFile, "diffalpha2d", true);
  if (mpImageGfx == nullptr) {
    mbActive = false;
    return;
  }
  // The opacity is kept: a flash started again while visible rises from where it stands.
  mbActive = true;
  mlStep = 0;
  if (afFadeInTime == 0) afFadeInTime = 0.000001f;
  mfFadeInSpeed = 1.0f / afFadeInTime;
  mfHoldSpeed = EffectSpeed(afHoldTime);
  mfFadeOutSpeed = EffectSpeed(afFadeOutTime);
  mbFlashAtEnd = abFlashAtEnd;
  if (abFlashAtStart) mpInit->mpEffectHandler->GetFlash()->Start(afFadeInTime / 2, 0, afFadeInTime / 2);
}

void cEffect_ImageFlash::Update(float afTimeStep) {
  if (!mbActive) return;
  if (mlStep == 0) {
    mfAlpha += afTimeStep * mfFadeInSpeed;
    if (mfAlpha >= 1) {
      mfAlpha = 1;
      mlStep = 1;
      mfHoldCount = 1;
    }
  } else if (mlStep == 1) {
    mfHoldCount -= afTimeStep * mfHoldSpeed;
    if (mfHoldCount <= 0) {
      if (mbFlashAtEnd) {
        const float fTime = 1.0f / mfFadeInSpeed;
        mpInit->mpEffectHandler->GetFlash()->Start(fTime, 0, fTime);
      }
      mlStep = 2;
    }
  } else {
    mfAlpha -= afTimeStep * mfFadeOutSpeed;
    if (mfAlpha <= 0) {
      ReleaseImage();
      mbActive = false;
    }
  }
}

void cEffect_ImageFlash::OnDraw() {
  if (!mbActive) return;
  mpDrawer->DrawGfxObject(mpImageGfx, kes::cVector3f(0, 0, 3.1f), kes::cVector2f(800, 600),
                          kes::cColor(1, 1, 1, mfAlpha));
}

void cEffect_ImageFlash::Reset() {
  ReleaseImage();
  mfAlpha = 0;
  mbActive = false;
}
