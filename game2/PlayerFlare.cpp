#include "PlayerFlare.h"

#include <algorithm>

#include "GameEntity.h"
#include "Init.h"
#include "Player.h"
#include "PlayerGlowStick.h"
#include "PlayerHands.h"
#include "PlayerThrower.h"
#include "PlayerTuning.h"
#include "scene/Light3D.h"
#include "system/Log.h"

namespace {
/// In its last seconds the flare's reach shrinks with its time left.
constexpr float kDimTime = 30;
/// Speed the thrown flare leaves the camera with, along the view.
constexpr float kThrowImpulse = 3;
/// Its spin, in the view's axes.
const kes::cVector3f kThrowTorque(1, 0.3f, 0);
constexpr const char* kModelName = "Flare";
}  // namespace

cPlayerFlare::cPlayerFlare(cInit* apInit) : mpInit(apInit) {
  if (mpInit->mpPlayerHands != nullptr) mpInit->mpPlayerHands->AddModelFromFile("hud_object_flare.hud");
  mfTime = ReadGlowTime();
}

cPlayerFlare::~cPlayerFlare() = default;

eHandModelHeld cPlayerFlare::ModelHeld() { return HandModelHeld(mpInit, kModelName); }
void cPlayerFlare::PutModelInHand(bool abX) { PutHandModel(mpInit, kModelName, abX); }
kes::iLight3D* cPlayerFlare::ModelLight() { return HandModelLight(mpInit, kModelName); }

float cPlayerFlare::ReadGlowTime() { return cPlayerTuning(mpInit->mpGameConfig).GetFloat("Items", "FlareGlowTime", 1); }

void cPlayerFlare::Reset() {
  mbActive = false;
  mpLight = nullptr;
}

void cPlayerFlare::SetActive(bool abX) {
  if (mbActive == abX) return;
  if (abX) {
    mbActive = true;
    PutModelInHand(true);
    cPlayer* pPlayer = mpInit->mpPlayer;
    if (pPlayer->GetFlashLight()->IsActive()) pPlayer->GetFlashLight()->SetActive(false);
    if (pPlayer->GetGlowStick()->IsActive()) pPlayer->GetGlowStick()->SetActive(false);
    // The hand that holds the flare lets go of a weapon or a throwable; leaving their state
    // puts it away.
    if (pPlayer->GetState() == ePlayerState_WeaponMelee || pPlayer->GetState() == ePlayerState_Throw)
      pPlayer->ChangeState(ePlayerState_Normal);
    mfTime = ReadGlowTime();
    mpLight = nullptr;
    return;
  }

  // A flare is never put back unlit: putting it away throws it.
  mbActive = false;
  if (ModelHeld() == eHandModelHeld::Yes) PutModelInHand(false);
  Throw();
}

void cPlayerFlare::Throw() {
  iGameEntity* pFlare = mpInit->mpPlayer->GetThrower()->Throw("items_flare_thrown.ent", kThrowImpulse, kThrowTorque);
  if (pFlare == nullptr) return;

  // A flare thrown late glows as weakly as it did in the hand; a burnt-out one lands dark.
  if (mfTime <= kDimTime) pFlare->DimLights(std::max(0.0f, mfTime / kDimTime));
}

void cPlayerFlare::Update(float afTimeStep) {
  if (!mbActive) return;

  if (mpLight == nullptr) {
    if (ModelHeld() == eHandModelHeld::No) return;
    mpLight = ModelLight();
    if (mpLight == nullptr) {
      kes::Warning("No lights in flare!\n");
      return;
    }
    mfMaxLightRadius = mpLight->GetFarAttenuation();
    mfLightRadius = mfMaxLightRadius;
    return;
  }

  if (mfTime <= kDimTime) mfLightRadius = mfTime / kDimTime * mfMaxLightRadius;

  mfRadiusMul += mfRadiusMulSpeed * afTimeStep;
  if (mfRadiusMulSpeed > 0 && mfRadiusMul >= 1) {
    mfRadiusMul = 1;
    mfRadiusMulSpeed = -mfRadiusMulSpeed;
  } else if (mfRadiusMulSpeed < 0 && mfRadiusMul <= 0) {
    mfRadiusMul = 0;
    mfRadiusMulSpeed = -mfRadiusMulSpeed;
  }
  // The reach swings between 0.8 and 1.2 times the radius.
  mpLight->SetFarAttenuation((mfRadiusMul * 0.4f + 0.8f) * mfLightRadius);

  if (FullScreenInterfaceOpen(mpInit)) return;
  // A burnt-out flare has no time left, not less than none: the save record takes only 0 up.
  mfTime = std::max(0.0f, mfTime - afTimeStep);
  if (mfTime <= 0) SetActive(false);
}
