/*
 * Shows a hit on the player as a fading overlay, a short camera jolt and an image trail. Start
 * sets the alpha and the two jolt speeds, Update moves them toward zero and ends the effect once
 * all three are there, and Draw shows the overlay for the stored kind. The renderer's image trail
 * is shared with the fear filter and the death effect, so it is written only while neither has a
 * claim on it.
 */
#include "PlayerDamage.h"

#include <cmath>

#include "Init.h"
#include "Player.h"
#include "PlayerFearFilter.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/RendererPostEffects.h"
#include "math/Math.h"
#include "graphics/ResourceImage.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"

namespace {
/// Overlay alpha per second: rising, then falling.
constexpr float kAlphaUp = 4.3f;
constexpr float kAlphaDown = -2.2f;
/// Jolt speed per unit of hit size, radians per second.
constexpr float kJoltMul = 1.5f;

const char* const kHitImages[ePlayerDamageType_LastEnum] = {
    "player_hit_blood_splash.bmp", "player_hit_ice.bmp", "player_hit_poison.bmp"};

/// Moves afX toward 0 by afStep without crossing it.
float Decay(float afX, float afStep) {
  if (afX > 0) return afX > afStep ? afX - afStep : 0;
  if (afX < 0) return -afX > afStep ? afX + afStep : 0;
  return 0;
}
}  // namespace

kes::cGfxObject* CreatePlayerGfx(cInit* apInit, const char* asFile, const char* asMaterial) {
  kes::cImageManager* pImages = apInit->mpGame->GetResources()->GetImageManager();
  // The image is loaded first only to find out whether it can be; this reference is given back
  // once the drawer has made its own object from the same file.
  kes::cResourceImage* pImage = pImages->CreateImage(asFile, -1);
  if (pImage == nullptr) return nullptr;
  kes::cGfxObject* pGfx = apInit->mpGame->GetGraphics()->GetDrawer()->CreateGfxObject(asFile, asMaterial);
  pImages->Destroy(pImage);
  return pGfx;
}

cPlayerDamage::cPlayerDamage(cInit* apInit) : mpInit(apInit) {
  // Without a game the drawer, post effects and images stay null, and the other methods test for
  // that.
  if (mpInit->mpGame == nullptr) return;
  kes::cGraphics* pGraphics = mpInit->mpGame->GetGraphics();
  mpDrawer = pGraphics->GetDrawer();
  mpPostEffects = pGraphics->GetRendererPostEffects();
  for (int i = 0; i < ePlayerDamageType_LastEnum; ++i) mvHitGfx[i] = CreatePlayerGfx(mpInit, kHitImages[i], "diffalpha2d");
}

cPlayerDamage::~cPlayerDamage() {
  if (mpDrawer == nullptr) return;
  for (kes::cGfxObject* pGfx : mvHitGfx) mpDrawer->DestroyGfxObject(pGfx);
}

bool cPlayerDamage::TrailIsOurs() {
  cPlayer* pPlayer = mpInit->mpPlayer;
  return mpPostEffects != nullptr && !pPlayer->GetFearFilter()->IsActive();
}

void cPlayerDamage::Start(float afSize, ePlayerDamageType aType) {
  if (mbActive) return;
  // The kind later indexes mvHitGfx in Draw, so it must be in range before it is stored.
  if (aType < 0 || aType >= ePlayerDamageType_LastEnum) aType = ePlayerDamageType_BloodSplash;

  mfSize = afSize;
  mType = aType;
  mfAlpha = 0;
  mfAlphaAdd = kAlphaUp;
  mbActive = true;

  if (TrailIsOurs()) {
    mpPostEffects->SetImageTrailActive(true);
    mpPostEffects->SetImageTrailAmount(0);
  }

  // The jolt never tilts the view down: pitch is drawn from 0 up.
  float fYaw = kes::cMath::RandRectf(-1, 1);
  float fPitch = kes::cMath::RandRectf(0, 0.5f);
  if (fYaw == 0 && fPitch == 0) {
    fYaw = 1;
  } else {
    // Scaling to length 1 makes the jolt's strength depend on the hit size alone, not on the
    // random draw. A yaw of 0.6 and pitch of 0.45 have length 0.75 and become 0.8 and 0.6; a hit
    // of size 2 then gives 2.4 and 1.8 radians per second.
    float fLength = std::sqrt(fYaw * fYaw + fPitch * fPitch);
    if (fLength > 1e-8f) {
      fYaw /= fLength;
      fPitch /= fLength;
    }
  }
  mfYawSpeed = fYaw * afSize * kJoltMul;
  mfPitchSpeed = fPitch * afSize * kJoltMul;

  kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody();
  if (pBody != nullptr) {
    pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
    pBody->SetMoveSpeed(kes::eCharDir_Right, 0);
  }
}

void cPlayerDamage::Update(float afTimeStep) {
  if (!mbActive) return;
  cPlayer* pPlayer = mpInit->mpPlayer;

  mfAlpha += mfAlphaAdd * afTimeStep;
  if (mfAlphaAdd > 0) {
    // The overlay peaks after about 0.23 seconds (1 / 4.3) and is gone about 0.45 seconds (1 /
    // 2.2) later.
    if (mfAlpha >= 1) {
      mfAlpha = 1;
      mfAlphaAdd = kAlphaDown;
    }
  } else if (mfAlpha < 0) {
    mfAlpha = 0;
  }

  kes::cCamera3D* pCamera = pPlayer->GetCamera();
  if (pCamera != nullptr) {
    pCamera->AddYaw(mfYawSpeed * afTimeStep);
    pCamera->AddPitch(mfPitchSpeed * afTimeStep);
  }

  // A large hit jolts harder and longer. A size of 0 or less stops the jolt at once rather
  // than dividing by it.
  float fDecay = mfSize > 0 ? mfKickDecayBase / mfSize * afTimeStep * 2.2f : 1e30f;
  // Decay ends on exactly 0, as does the clamped alpha, which is what lets the end test below
  // compare floats with ==. At size 2 the speeds lose 17 / 2 * 2.2 = 18.7 per second, so a yaw
  // speed of 2.4 lasts about 0.13 seconds.
  mfYawSpeed = Decay(mfYawSpeed, fDecay);
  mfPitchSpeed = Decay(mfPitchSpeed, fDecay);

  // Once the player is dead the trail is left alone, even when the hit ends, so the amount set by
  // cPlayerDeath::Start stays.
  bool bTrail = !pPlayer->IsDead() && TrailIsOurs();
  if (bTrail) mpPostEffects->SetImageTrailAmount(mfAlpha * 0.92f);

  if (mfYawSpeed == 0 && mfPitchSpeed == 0 && mfAlpha == 0) {
    mbActive = false;
    if (bTrail) {
      mpPostEffects->SetImageTrailActive(false);
      mpPostEffects->SetImageTrailAmount(0);
    }
  }
}

void cPlayerDamage::Draw() {
  if (!mbActive || mpDrawer == nullptr) return;
  mpDrawer->DrawGfxObject(mvHitGfx[mType], kes::cVector3f(0, 0, 3), kes::cVector2f(800, 600),
                          kes::cColor(1, mfAlpha * 0.6f));
}
