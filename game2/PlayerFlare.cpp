#include "PlayerFlare.h"

#include <algorithm>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerGlowStick.h"
#include "PlayerHands.h"
#include "PlayerTuning.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace {
/// In its last seconds the flare's reach shrinks with its time left.
constexpr float kDimTime = 30;
/// Speed the thrown flare leaves the camera with, along the view.
constexpr float kThrowImpulse = 3;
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
  if (mpInit->mpGame == nullptr) return;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  if (pWorld == nullptr || pCamera == nullptr) return;

  kes::cMatrixf mtxThrow = kes::cMath::MatrixRotate(
      kes::cVector3f(pCamera->GetPitch(), pCamera->GetYaw(), pCamera->GetRoll()), kes::eEulerRotationOrder_XYZ);
  mtxThrow.SetTranslation(pCamera->GetPosition());

  // The entity's loader registers the game entity; without a new one there is nothing to send.
  iGameEntity* pBefore = mpInit->mpMapHandler->GetLatestEntity();
  if (pWorld->CreateEntity("Throw", mtxThrow, "items_flare_thrown.ent", true) == nullptr) return;
  iGameEntity* pFlare = mpInit->mpMapHandler->GetLatestEntity();
  if (pFlare == nullptr || pFlare == pBefore) return;

  kes::cVector3f vImpulse = pCamera->GetForward() * kThrowImpulse;
  kes::cVector3f vTorque = kes::cMath::MatrixMul(mtxThrow.GetRotation(), kes::cVector3f(1, 0.3f, 0));
  for (kes::iPhysicsBody* pBody : pFlare->GetBodies()) {
    pBody->AddImpulse(vImpulse);
    pBody->AddTorque(vTorque);
  }

  // A flare thrown late glows as weakly as it did in the hand; a burnt-out one lands dark.
  if (mfTime <= kDimTime) {
    float fMul = std::max(0.0f, mfTime / kDimTime);
    for (kes::iLight3D* pLight : pFlare->GetLights()) pLight->SetFarAttenuation(pLight->GetFarAttenuation() * fMul);
  }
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
  mfTime -= afTimeStep;
  if (mfTime <= 0) SetActive(false);
}
