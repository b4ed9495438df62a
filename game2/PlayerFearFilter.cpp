/*
 * Raises the renderer's image trail amount while the effect is on: SetActive zeroes the strength,
 * then Update builds it up and passes it on.
 */
#include "PlayerFearFilter.h"

#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/RendererPostEffects.h"

namespace {
/// Strength gained per second of fear.
constexpr float kBuildUpSpeed = 0.5f;

kes::cRendererPostEffects* PostEffects(cInit* apInit) {
  if (apInit->mpGame == nullptr) return nullptr;
  return apInit->mpGame->GetGraphics()->GetRendererPostEffects();
}
}  // namespace

cPlayerFearFilter::cPlayerFearFilter(cInit* apInit) : mpInit(apInit) {}

void cPlayerFearFilter::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  mfAlpha = 0;
  kes::cRendererPostEffects* pPostEffects = PostEffects(mpInit);
  if (pPostEffects == nullptr) return;
  // Switching off takes this path too: the trail stays enabled, with amount 0.
  pPostEffects->SetImageTrailActive(true);
  pPostEffects->SetImageTrailAmount(0);
}

void cPlayerFearFilter::Update(float afTimeStep) {
  if (mpInit->mpPlayer->IsDead() || !mbActive) return;
  mfAlpha += kBuildUpSpeed * afTimeStep;
  // At 0.5 per second the cap of 0.58 is reached after 1.16 s.
  if (mfAlpha > mfMaxAlpha) mfAlpha = mfMaxAlpha;
  kes::cRendererPostEffects* pPostEffects = PostEffects(mpInit);
  if (pPostEffects != nullptr) pPostEffects->SetImageTrailAmount(mfAlpha);
}

// Sets only the filter's own fields; the renderer's trail is left as it is.
void cPlayerFearFilter::Reset() {
  mbActive = false;
  mfAlpha = 0;
  mfMaxAlpha = 0.58f;
}
