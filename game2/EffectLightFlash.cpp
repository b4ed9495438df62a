// The light flash of breaking objects and scripts.
#include "EffectLightFlash.h"

#include "Init.h"
#include "game/Game.h"
#include "scene/Light3DPoint.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {
kes::cWorld3D* CurrentWorld(cInit* apInit) { return apInit->mpGame->GetScene()->GetWorld3D(); }
}  // namespace

cEffectLightFlash::cEffectLightFlash(cInit* apInit, const kes::cVector3f& avPos, float afRadius,
                                     const kes::cColor& aColor, float afAddTime, float afNegTime)
    : mpInit(apInit), mfRadius(afRadius), mfNegTime(afNegTime) {
  kes::cWorld3D* pWorld = CurrentWorld(mpInit);
  // Without a world there is nothing to light; the flash is dead at once.
  if (pWorld == nullptr) {
    mbDead = true;
    return;
  }
  mpLight = pWorld->CreateLightPoint("Flash", true);
  mpLight->SetFarAttenuation(afRadius);
  mpLight->SetDiffuseColor(kes::cColor(0, 0));
  mpLight->SetCastShadows(true);
  // A flash never belongs in a map's saved state.
  mpLight->SetIsSaved(false);
  mpLight->SetPosition(avPos);
  mpLight->FadeTo(aColor, afRadius, afAddTime);
}

cEffectLightFlash::~cEffectLightFlash() {
  kes::cWorld3D* pWorld = CurrentWorld(mpInit);
  if (mpLight && pWorld) pWorld->DestroyLight(mpLight);
}

void cEffectLightFlash::Update(float afTimeStep) {
  (void)afTimeStep;
  if (mpLight == nullptr) return;
  if (!mbIsDisappearing) {
    if (!mpLight->IsFading()) {
      mpLight->FadeTo(kes::cColor(0, 0), mfRadius, mfNegTime);
      mbIsDisappearing = true;
    }
  } else if (!mpLight->IsFading()) {
    mbDead = true;
  }
}
