/*
 * Loads a picture on demand and draws it over the 800 by 600 screen with an opacity driven by
 * mSteps. Start loads the image and sets the speeds, Update advances them and acts on the events
 * they report, and OnDraw uses the resulting mfAlpha. mbActive is set only once an image has
 * loaded and is cleared whenever it is released for good, so OnDraw needs no null check.
 */
#include "Effect_ImageFlash.h"

#include "EffectHandler.h"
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
  // A time of 0 would divide by zero below; a microsecond gives a speed of 1,000,000 per second
  // instead.
  if (afFadeInTime == 0) afFadeInTime = 0.000001f;
  mSteps.Start(1.0f / afFadeInTime, EffectSpeed(afHoldTime), EffectSpeed(afFadeOutTime));
  mbFlashAtEnd = abFlashAtEnd;
  if (abFlashAtStart) mpInit->mpEffectHandler->GetFlash()->Start(afFadeInTime / 2, 0, afFadeInTime / 2);
}

void cEffect_ImageFlash::Update(float afTimeStep) {
  if (!mbActive) return;
  switch (mSteps.Advance(afTimeStep)) {
    case cFlashSteps::eEvent_HoldOver:
      if (mbFlashAtEnd) {
        // The fade-in time is won back from its speed: 2 s was stored as 0.5 per second, and 1 /
        // 0.5 gives 2 again.
        const float fTime = 1.0f / mSteps.mfFadeInSpeed;
        mpInit->mpEffectHandler->GetFlash()->Start(fTime, 0, fTime);
      }
      break;
    case cFlashSteps::eEvent_Gone:
      ReleaseImage();
      mbActive = false;
      break;
    case cFlashSteps::eEvent_None:
      break;
  }
}

void cEffect_ImageFlash::OnDraw() {
  if (!mbActive) return;
  mpDrawer->DrawGfxObject(mpImageGfx, kes::cVector3f(0, 0, 3.1f), kes::cVector2f(800, 600),
                          kes::cColor(1, 1, 1, mSteps.mfAlpha));
}

void cEffect_ImageFlash::Reset() {
  ReleaseImage();
  mSteps.mfAlpha = 0;
  mbActive = false;
}
