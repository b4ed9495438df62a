/*
 * Turns one flag, whether the view is under liquid, into sounds and a tint. SetActive plays the
 * sounds of a change, Update starts, keeps or fades the loop to match the flag, and OnDraw tints
 * the screen while it is set. The loop depends on the flag alone, so it also follows a change
 * whose sounds mfSoundTimer held back.
 */
#include "Effect_Underwater.h"

#include <algorithm>

#include "EffectHandler.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/GraphicsDrawer.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

cEffect_Underwater::cEffect_Underwater(cInit* apInit, kes::cGraphicsDrawer* apDrawer)
    : mpInit(apInit),
      mpDrawer(apDrawer),
      mpWhiteGfx(CreateEffectGfx(apInit, "effect_white.jpg", "smoke2d", false)),
      mpSoundHandler(apInit->mpGame->GetSound()->GetSoundHandler()) {}

cEffect_Underwater::~cEffect_Underwater() { mpDrawer->DestroyGfxObject(mpWhiteGfx); }

void cEffect_Underwater::SetActive(bool abActive) {
  if (mbActive == abActive) return;
  mbActive = abActive;
  // The flag has already changed, so only the sounds are skipped, and the oxygen with them:
  // surfacing at 40 oxygen gives 20 more only if the timer has run out.
  if (mfSoundTimer > 0) return;
  if (mbActive) {
    PlayEffectSound(mpInit, "water_dive_down", false);
  } else {
    PlayEffectSound(mpInit, "water_leave", false);
    cEffectTargets* pTargets = mpInit->mpEffectHandler->GetTargets();
    if (pTargets->PlayerOxygen() < 50) {
      PlayEffectSound(mpInit, "water_gasp", false);
      pTargets->AddPlayerOxygen(20);
    }
  }
  mfSoundTimer = 1;
}

void cEffect_Underwater::Update(float afTimeStep) {
  mfSoundTimer = std::max(0.0f, mfSoundTimer - afTimeStep);
  if (mbActive) {
    // Checked each step, so a loop that has ended while still under is started again.
    if (mLoopChannel.Get(mpSoundHandler) == nullptr) {
      kes::iSoundChannel* pChannel = PlayEffectSound(mpInit, "water_under", true);
      mLoopChannel = pChannel;
      kes::cSoundEntry* pEntry = pChannel ? mpSoundHandler->GetEntryFromSound(pChannel) : nullptr;
      if (pEntry != nullptr) {
        // The loop starts silent and heads for full volume, which avoids a hard start.
        pEntry->mfNormalVolumeMul = 0;
        pEntry->mfNormalVolumeFadeDest = 1;
        pEntry->mfNormalVolumeFadeSpeed = 3;
      }
    }
  } else {
    FadeOutEffectSound(mpSoundHandler, &mLoopChannel);
  }
}

void cEffect_Underwater::OnDraw() {
  // For a liquid with red 0.2 the image is drawn with 0.8, and the blend keeps 1 - 0.8 = 0.2 of
  // the screen's red.
  if (!mbActive) return;
  // "smoke2d" blends with Zero and OneMinusSrcColor: the screen times the liquid's colour.
  mpDrawer->DrawGfxObject(mpWhiteGfx, kes::cVector3f(0, 0, 0), kes::cVector2f(800, 600),
                          kes::cColor(1 - mColor.r, 1 - mColor.g, 1 - mColor.b, 0));
}

void cEffect_Underwater::Reset() {
  mbActive = false;
  mfSoundTimer = 0;
}
