/*
 * Moves a strength towards a destination and, while it is above 0, copies the frame into a spare
 * screen buffer and adds it back over the scene, slightly enlarged. Start and Stop only set
 * destination and speed; Update does the moving and OnPostSceneDraw reads the result. The pulse
 * has its own clock, which runs on even at strength 0.
 */
#include "Effect_DreamFilter.h"

#include <cmath>

#include "GraphicsHelper.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RendererPostEffects.h"

cEffect_DreamFilter::cEffect_DreamFilter(cInit* apInit)
    : mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpLowLevelGraphics(apInit->mpGame->GetGraphics()->GetLowLevel()) {}

void cEffect_DreamFilter::Start(float afAlphaDest, float afSpeed) {
  mfAlphaDest = afAlphaDest;
  // Callers give the speed without a sign; the sign comes from where the strength stands now.
  // Going from 0.8 to 0.3 at 0.5 stores -0.5 and takes one second.
  mfAlphaSpeed = afAlphaDest < mfAlpha ? -afSpeed : afSpeed;
  if (mfAlphaSpeed == 0) mfAlpha = afAlphaDest;
}

void cEffect_DreamFilter::Stop(float afSpeed) {
  mfAlphaDest = 0;
  mfAlphaSpeed = -afSpeed;
  if (afSpeed == 0) mfAlpha = 0;
}

void cEffect_DreamFilter::Update(float afTimeStep) {
  mfTime += afTimeStep;
  if (mfAlpha == mfAlphaDest) return;
  mfAlpha += mfAlphaSpeed * afTimeStep;
  // A step past the destination is set exactly onto it, which is what lets the plain equality test
  // above end the movement. The sign of the speed tells which side counts as past.
  if ((mfAlphaSpeed < 0 && mfAlpha < mfAlphaDest) || (mfAlphaSpeed >= 0 && mfAlpha > mfAlphaDest)) {
    mfAlpha = mfAlphaDest;
  }
}

void cEffect_DreamFilter::OnPostSceneDraw() {
  kes::cRendererPostEffects* pPost = mpInit->mpGame->GetGraphics()->GetRendererPostEffects();
  if (pPost == nullptr || !pPost->GetActive() || mfAlpha <= 0 || mpInit->mpGraphicsHelper == nullptr) return;
  // Takes a buffer other than the current one, so the copy does not overwrite what the post
  // effects hold there.
  kes::iTexture* pCopy = pPost->GetScreenBuffer(pPost->GetCurrentScreenBuffer() == 0 ? 1 : 0);
  if (pCopy == nullptr) return;

  const kes::cVector2f vScreen = mpLowLevelGraphics->GetScreenSize();
  const kes::cVector2l vScreenPx(static_cast<int>(vScreen.x), static_cast<int>(vScreen.y));
  mpLowLevelGraphics->CopyContextToTexure(pCopy, kes::cVector2l(0, 0), vScreenPx, kes::cVector2l(0, 0));

  // The copy breathes between 0.9 and 2.2 units of enlargement each side, about once in 3 s.
  const float fScale = static_cast<float>((std::sin(2.0 * static_cast<double>(mfTime)) + 1) * 0.5 * 1.3 + 0.9);
  // At fScale 1 the image starts at (-5, -3) and measures 810 by 606, so it overhangs the 800 by
  // 600 screen evenly and stays centred. With both blend factors at One, alpha has no say in the
  // sum, so the strength is carried in the colour: 0.25 adds a quarter of the scene's brightness.
  mpInit->mpGraphicsHelper->DrawTexture(pCopy, kes::cVector3f(-5 * fScale, -3 * fScale, 0),
                                        kes::cVector3f(800 + 10 * fScale, 600 + 6 * fScale, 0),
                                        kes::cColor(mfAlpha, mfAlpha, mfAlpha, 1), kes::eBlendFunc_One,
                                        kes::eBlendFunc_One, vScreen, true);
}

void cEffect_DreamFilter::Reset() {
  mfAlpha = 0;
  mfAlphaDest = 0;
  mfTime = 0;
}
