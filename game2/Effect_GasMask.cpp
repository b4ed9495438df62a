/*
 * Switching the mask plays its sound, moves the world volume and makes the overlay image, while
 * Update runs the breathing and the fade. The image outlives the active state: it is made on
 * putting the mask on and released only once the fade-out reaches 0, or at once by Reset or the
 * destructor.
 */
#include "Effect_GasMask.h"

#include <algorithm>

#include "EffectHandler.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

cEffect_GasMask::cEffect_GasMask(cInit* apInit)
    : mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpSoundHandler(apInit->mpGame->GetSound()->GetSoundHandler()) {}

cEffect_GasMask::~cEffect_GasMask() { ReleaseImage(); }

void cEffect_GasMask::ReleaseImage() { DestroyEffectGfx(mpInit, &mpMaskGfx); }

void cEffect_GasMask::SetActive(bool abActive) {
  // Keeps a repeated call from replaying the sound, and lets Reset ask for off without knowing
  // whether the mask is worn.
  if (mbActive == abActive) return;
  mbActive = abActive;
  if (mbActive) {
    PlayEffectSound(mpInit, "player_gasmask_on", false);
    mpSoundHandler->SetVolume(0.3f, 3, kes::eSoundDest_World);
    // A mask put on again while the last one still fades keeps its image.
    if (mpMaskGfx == nullptr) mpMaskGfx = CreateEffectGfx(mpInit, "player_gasmask.tga", "diffalpha2d", true);
  } else {
    PlayEffectSound(mpInit, "player_gasmask_off", false);
    mpSoundHandler->SetVolume(1, 3, kes::eSoundDest_World);
    FadeOutEffectSound(mpSoundHandler, &mBreathChannel);
  }
}

void cEffect_GasMask::Update(float afTimeStep) {
  if (mbActive) {
    mfBreathTimer += afTimeStep;
    // Health is read afresh each step, so falling below 50 with the timer at 1.8 brings a breath
    // in that same step. Exactly 50 still uses the longer interval.
    const float fInterval = mpInit->mpEffectHandler->GetTargets()->PlayerHealth() < 50 ? 1.6f : 2.2f;
    if (mfBreathTimer > fInterval) {
      // Taking the mask off does not clear this timer; it resumes where it stopped when the mask
      // goes on again, unless Reset came between.
      mfBreathTimer = 0;
      mBreathChannel = PlayEffectSound(mpInit, "player_gasmask_breath", false);
    }
    if (mfAlpha < 1) mfAlpha = std::min(1.0f, mfAlpha + 2 * afTimeStep);
  } else {
    if (mfAlpha > 0) mfAlpha = std::max(0.0f, mfAlpha - 2 * afTimeStep);
    // Also a mask taken off before it showed at all lets its image go.
    if (mfAlpha <= 0) ReleaseImage();
  }
}

void cEffect_GasMask::OnDraw() {
  if (mfAlpha <= 0 || mpMaskGfx == nullptr) return;
  mpDrawer->DrawGfxObject(mpMaskGfx, kes::cVector3f(0, 0, -1), kes::cVector2f(800, 600),
                          kes::cColor(1, 1, 1, mfAlpha));
}

void cEffect_GasMask::Reset() {
  mfBreathTimer = 0;
  mBreathChannel.Reset();
  // Clearing the opacity skips the fade-out. SetActive(false) does not free the image, and returns
  // early when the mask is already off, so the release below is needed in both cases.
  mfAlpha = 0;
  SetActive(false);
  ReleaseImage();
}
