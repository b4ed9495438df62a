/*
 * Keeps two opacities, one for a full black screen and one for the bars, and draws both with a
 * single black image. FadeOut and FadeIn set a signed speed and run one Update at once, which
 * moves the value and stops it at its limit. The bars follow their own switch in the same Update,
 * whether or not a fade is running.
 */
#include "FadeHandler.h"

#include <algorithm>

#include "EffectHandler.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"

cFadeHandler::cFadeHandler(cInit* apInit)
    : iUpdateable("FadeHandler"), mpInit(apInit), mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()) {
  mpBlackGfx = CreateEffectGfx(apInit, "effect_black.bmp", "diffalpha2d", false);
  Reset();
}

cFadeHandler::~cFadeHandler() { mpDrawer->DestroyGfxObject(mpBlackGfx); }

void cFadeHandler::FadeOut(float afTime) {
  // With afTime 2 the speed is 0.5, so the step below adds about 0.008. With 0 it adds about
  // 16667, which Update cuts to 1, ending the fade inside this call.
  mfAlphaAdd = afTime <= 0 ? 1000000.0f : 1.0f / afTime;
  mbActive = true;
  Update(1.0f / 60.0f);
}

void cFadeHandler::FadeIn(float afTime) {
  mfAlphaAdd = afTime <= 0 ? -100000.0f : -1.0f / afTime;
  mbActive = true;
  Update(1.0f / 60.0f);
}

void cFadeHandler::Update(float afTimeStep) {
  if (mbActive) {
    mfAlpha += mfAlphaAdd * afTimeStep;
    // The sign tells which end stops the fade. Landing exactly on the limit leaves it active for
    // one more step.
    if (mfAlphaAdd < 0) {
      if (mfAlpha < 0) {
        mfAlpha = 0;
        mbActive = false;
      }
    } else if (mfAlpha > 1) {
      mfAlpha = 1;
      mbActive = false;
    }
  }

  if (mbWideScreenActive)
    mfWideScreenAlpha = std::min(1.0f, mfWideScreenAlpha + 0.8f * afTimeStep);
  else
    mfWideScreenAlpha = std::max(0.0f, mfWideScreenAlpha - 0.7f * afTimeStep);
}

void cFadeHandler::OnDraw() {
  if (mfAlpha != 0) {
    mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(0, 0, 150), kes::cVector2f(800, 600),
                            kes::cColor(1, 1, 1, mfAlpha));
  }
  if (mfWideScreenAlpha != 0) {
    const kes::cColor color(1, 1, 1, mfWideScreenAlpha);
    mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(0, 0, 40), kes::cVector2f(800, 75), color);
    mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(0, 525, 40), kes::cVector2f(800, 75), color);
  }
}

void cFadeHandler::Reset() {
  mfWideScreenAlpha = 0;
  mbWideScreenActive = false;
  mfAlpha = 0;
  mfAlphaAdd = 0;
  mbActive = false;
}
