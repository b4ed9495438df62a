/*
 * Moves a blur strength between 0 and 1 and hands it to the renderer's post effects on each
 * Update. SetActive picks the direction and rate, Update does the moving, and the focus methods
 * only place the three planes. The post effects pointer is fetched once at construction and may be
 * null, so it is tested before each use.
 */
#include "Effect_DepthOfField.h"

#include <algorithm>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/RendererPostEffects.h"
#include "math/BoundingVolume.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

cEffect_DepthOfField::cEffect_DepthOfField(cInit* apInit)
    : mpInit(apInit), mpPostEffects(apInit->mpGame->GetGraphics()->GetRendererPostEffects()) {}

void cEffect_DepthOfField::SetActive(bool abActive, float afFadeTime) {
  // The wish is stored before the disabled test, so that SetDisabled(false) can later switch the
  // blur on. The fade speed is not taken over in that case.
  mbActive = abActive;
  if (mbDisabled) return;
  if (mbActive && mpPostEffects != nullptr) mpPostEffects->SetDepthOfFieldActive(true);
  // A time of 0.5 s gives 2 per second. A time of 0 gives 100000, which over the 1/60 s step below
  // is about 1667, far more than the whole range, so that one Update completes the fade.
  mfFadeSpeed = afFadeTime > 0 ? 1.0f / afFadeTime : 100000.0f;
  Update(1.0f / 60.0f);
}

void cEffect_DepthOfField::SetDisabled(bool abX) {
  mbDisabled = abX;
  if (mpPostEffects == nullptr) return;
  // Only the renderer's switch changes here. The wish and the strength stay, and Update keeps
  // fading while disabled, so enabling again shows the strength reached by then.
  if (mbDisabled)
    mpPostEffects->SetDepthOfFieldActive(false);
  else if (mbActive)
    mpPostEffects->SetDepthOfFieldActive(true);
}

void cEffect_DepthOfField::SetUp(float afNearPlane, float afFocalPlane, float afFarPlane) {
  if (mpPostEffects == nullptr) return;
  mpPostEffects->SetDepthOfFieldNearPlane(afNearPlane);
  mpPostEffects->SetDepthOfFieldFocalPlane(afFocalPlane);
  mpPostEffects->SetDepthOfFieldFarPlane(afFarPlane);
}

void cEffect_DepthOfField::FocusOnBody(kes::iPhysicsBody* apBody) { FocusOn(apBody); }

void cEffect_DepthOfField::FocusOn(kes::iPhysicsBody* apBody) {
  if (apBody == nullptr || mpInit->mpPlayer == nullptr || mpInit->mpPlayer->GetCamera() == nullptr) return;
  kes::cBoundingVolume* pBV = apBody->GetBoundingVolume();
  const float fDist = (pBV->GetWorldCenter() - mpInit->mpPlayer->GetCamera()->GetPosition()).Length();
  // A little room on either side of the body keeps all of it sharp.
  const float fHalf = pBV->GetRadius() + 0.3f;
  // A body of radius 0.5 at distance 2 has fHalf 0.8 and gets planes at 1.2, 2 and 2.8. At
  // distance 0.5 the near plane would come out at -0.3, behind the eye, and is held at 0.
  SetUp(std::max(0.0f, fDist - fHalf), fDist, fDist + fHalf);
}

void cEffect_DepthOfField::Update(float afTimeStep) {
  // This sees the strength left by the previous step, so the first step of a fade from 0 leaves
  // the planes alone and following begins with the next one.
  if (!msFocusEntity.empty() && mfAmount > 0 && mpInit->mpMapHandler != nullptr) {
    iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(msFocusEntity, false);
    if (pEntity != nullptr && !pEntity->GetBodies().empty()) FocusOn(pEntity->GetBodies()[0]);
  }
  if (mbActive) {
    mfAmount = std::min(1.0f, mfAmount + afTimeStep * mfFadeSpeed);
  } else if (mfAmount > 0) {
    mfAmount -= afTimeStep * mfFadeSpeed;
    if (mfAmount < 0) {
      mfAmount = 0;
      if (mpPostEffects != nullptr) mpPostEffects->SetDepthOfFieldActive(false);
    }
  }
  if (mpPostEffects != nullptr) mpPostEffects->SetDepthOfFieldMaxBlur(mfAmount);
}

void cEffect_DepthOfField::Reset() {
  mbActive = false;
  mfAmount = 0;
  msFocusEntity.clear();
}
