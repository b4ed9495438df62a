#include "EffectHandler.h"

#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/RendererPostEffects.h"

cEffect_DepthOfField::cEffect_DepthOfField(cInit* apInit) : mpInit(apInit), mpPostEffects(nullptr) {
  if (mpInit->mpGame != nullptr) mpPostEffects = mpInit->mpGame->GetGraphics()->GetRendererPostEffects();
}

void cEffect_DepthOfField::SetDisabled(bool abX) {
  mbDisabled = abX;
  if (mpPostEffects == nullptr) return;
  if (mbDisabled)
    mpPostEffects->SetDepthOfFieldActive(false);
  else if (mbActive)
    mpPostEffects->SetDepthOfFieldActive(true);
}

cEffectHandler::cEffectHandler(cInit* apInit)
    : iUpdateable("EffectHandler"), mpInit(apInit), mpDepthOfField(new cEffect_DepthOfField(apInit)) {}

cEffectHandler::~cEffectHandler() { delete mpDepthOfField; }
