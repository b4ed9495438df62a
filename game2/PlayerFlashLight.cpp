/*
 * Runs the flashlight and holds the helpers that hand-held lights use to reach their model in hand
 * slot 0. While the light is on, Update first counts toward the enemy check, then drains power,
 * then flickers the beam if little power is left. The enemy check casts a ray to each live enemy
 * near the beam; OnIntersect gathers the nearest hit in two members, which the check reads back
 * after the cast. The on/off flag and the model in the hand are separate, so the code asks
 * ModelHeld before it relies on the model.
 */
#include "PlayerFlashLight.h"

#include "GameEnemy.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PlayerHands.h"
#include "game/Game.h"
#include "graphics/Billboard.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
/// Power used per second (power 0 to 100: a full charge lasts about 167 s).
constexpr float kPowerDrain = 0.6f;
/// Below this power the beam drops out now and then.
constexpr float kFlickerPower = 3;
/// Enemies closer than this (squared units) and within this angle of the beam notice it.
constexpr float kEnemySqrDist = 100;
constexpr float kEnemyAngleDeg = 25;
}  // namespace

bool FullScreenInterfaceOpen(cInit* apInit) {
  return (apInit->mpInventory != nullptr && apInit->mpInventory->IsActive()) ||
         (apInit->mpNotebook != nullptr && apInit->mpNotebook->IsActive()) ||
         (apInit->mpNumericalPanel != nullptr && apInit->mpNumericalPanel->IsActive());
}

// An enemy without a character body gives its entity position instead. On false *apCentre is left
// unwritten, so callers must test the result first.
bool LiveEnemyCentre(iGameEnemy* apEnemy, kes::cVector3f* apCentre) {
  if (apEnemy->GetHealth() <= 0 || !apEnemy->IsActive()) return false;
  kes::iCharacterBody* pBody = apEnemy->GetCharacterBody();
  *apCentre = pBody != nullptr ? pBody->GetPosition() : apEnemy->GetPosition();
  return true;
}

iHudModel* HandModel(cInit* apInit, const char* asName) {
  return apInit->mpPlayerHands != nullptr ? apInit->mpPlayerHands->GetModel(asName) : nullptr;
}

kes::iLight3D* HandModelLight(cInit* apInit, const char* asName) {
  iHudModel* pModel = HandModel(apInit, asName);
  return pModel != nullptr && !pModel->mvLights.empty() ? pModel->mvLights[0] : nullptr;
}

// A model being put away is still the current one of slot 0, so its state tells the two cases
// apart. A model that was found also proves that mpPlayerHands is not null.
eHandModelHeld HandModelHeld(cInit* apInit, const char* asName) {
  iHudModel* pModel = HandModel(apInit, asName);
  if (pModel == nullptr || apInit->mpPlayerHands->GetCurrentModel(0) != pModel) return eHandModelHeld::No;
  return pModel->mState == eHudModelState_Unequipping ? eHandModelHeld::PuttingAway : eHandModelHeld::Yes;
}

void PutHandModel(cInit* apInit, const char* asName, bool abX) {
  if (apInit->mpPlayerHands != nullptr) apInit->mpPlayerHands->SetCurrentModel(0, abX ? asName : "");
}

namespace {
constexpr const char* kModelName = "Flashlight";
}  // namespace

cPlayerFlashLight::cPlayerFlashLight(cInit* apInit) : mpInit(apInit) {
  if (mpInit->mpPlayerHands != nullptr) mpInit->mpPlayerHands->AddModelFromFile("hud_object_flashlight.hud");
}

cPlayerFlashLight::~cPlayerFlashLight() = default;

eHandModelHeld cPlayerFlashLight::ModelHeld() { return HandModelHeld(mpInit, kModelName); }
void cPlayerFlashLight::PutModelInHand(bool abX) { PutHandModel(mpInit, kModelName, abX); }
kes::iLight3D* cPlayerFlashLight::ModelLight() { return HandModelLight(mpInit, kModelName); }
kes::cBillboard* cPlayerFlashLight::ModelBillboard() {
  iHudModel* pModel = HandModel(mpInit, kModelName);
  return pModel != nullptr && !pModel->mvBillboards.empty() ? pModel->mvBillboards[0] : nullptr;
}
kes::cMeshEntity* cPlayerFlashLight::ModelEntity() {
  iHudModel* pModel = HandModel(mpInit, kModelName);
  return pModel != nullptr ? pModel->mpEntity : nullptr;
}
void cPlayerFlashLight::LightEnemy(iGameEnemy* apEnemy, const kes::cVector3f& avFrom) { apEnemy->OnFlashlight(avFrom); }

void cPlayerFlashLight::PlayGui(const char* asName) {
  if (mpInit->mpGame == nullptr) return;
  mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, 1);
}


void cPlayerFlashLight::SetActive(bool abX) {
  cPlayer* pPlayer = mpInit->mpPlayer;
  // Tested before the comparison with the present state, so each refused attempt to switch on
  // plays the sound.
  if (abX && (pPlayer->GetPower() == 0 || mbDisabled)) {
    PlayGui("item_flashlight_nopower");
    return;
  }
  if (mbActive == abX) return;
  mbActive = abX;

  if (mbActive) {
    PutModelInHand(true);
    return;
  }
  // Another model in the hand keeps it: only the flag changes.
  if (ModelHeld() == eHandModelHeld::Yes) {
    PutModelInHand(false);
    if (pPlayer->GetPower() == 0) PlayGui("item_flashlight_nopower");
  }
}

void cPlayerFlashLight::SetDisabled(bool abX) {
  // Goes through SetActive so that the model leaves the hand too. Enabling again does not relight
  // the flashlight.
  if (abX) SetActive(false);
  mbDisabled = abX;
}

void cPlayerFlashLight::Reset() {
  mbActive = false;
  mbDisabled = false;
  mfFlickerCount = 0;
  mfEnemyCheckCount = 0;
  mfClosestHitDist = 10000;
  mpClosestHitBody = nullptr;
}

void cPlayerFlashLight::Update(float afTimeStep) {
  if (!mbActive) return;

  // The update that finds a full second gathered runs the check instead of gathering.
  if (mfEnemyCheckCount < 1) {
    // With steps of 0.25 s, four updates gather 1 s and the fifth runs the check, so checks come
    // 1.25 s apart.
    mfEnemyCheckCount += afTimeStep;
  } else {
    mfEnemyCheckCount = 0;
    CheckEnemies();
  }

  if (!FullScreenInterfaceOpen(mpInit)) {
    cPlayer* pPlayer = mpInit->mpPlayer;
    pPlayer->AddPower(-kPowerDrain * afTimeStep);
    // SetActive puts the model away if it is held, and plays the no-power sound with it. The
    // return keeps a light that has just gone out from flickering.
    if (pPlayer->GetPower() == 0) {
      SetActive(false);
      return;
    }
  }

  // An open notebook or numerical panel stops only the drain; the inventory stops the flicker as
  // well.
  if (!mbActive || (mpInit->mpInventory != nullptr && mpInit->mpInventory->IsActive())) return;
  // At 0.6 per second, power below 3 means that the last 5 s or so of light flicker. A model being
  // put away still flickers.
  if (ModelHeld() == eHandModelHeld::No || mpInit->mpPlayer->GetPower() >= kFlickerPower) return;
  Flicker(afTimeStep);
}

void cPlayerFlashLight::Flicker(float afTimeStep) {
  if (mfFlickerCount > 0) {
    mfFlickerCount -= afTimeStep;
    return;
  }
  kes::iLight3D* pLight = ModelLight();
  // The count stays at 0 or below, so the next update tries again.
  if (pLight == nullptr) return;
  kes::cBillboard* pBillboard = ModelBillboard();

  // Out for 0.04 to 0.15 s at random moments 0.05 to 1.5 s apart.
  bool bShow = !pLight->IsVisible();
  pLight->SetVisible(bShow);
  if (pBillboard != nullptr) pBillboard->SetVisible(bShow);
  if (bShow) {
    mfFlickerCount = kes::cMath::RandRectf(0.05f, 1.5f);
  } else {
    mfFlickerCount = kes::cMath::RandRectf(0.04f, 0.15f);
    PlayGui("item_flashlight_flicker");
  }
}

void cPlayerFlashLight::CheckEnemies() {
  cPlayer* pPlayer = mpInit->mpPlayer;
  kes::cCamera3D* pCamera = pPlayer->GetCamera();
  kes::iCharacterBody* pBody = pPlayer->GetCharacterBody();
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  if (pCamera == nullptr || pBody == nullptr || pWorld == nullptr || pWorld->GetPhysicsWorld() == nullptr) return;

  // The model points along its own -y.
  kes::cVector3f vBeamDir = pCamera->GetForward();
  // The beam follows the model as it is held; without a model entity the camera's view direction
  // stands in.
  if (kes::cMeshEntity* pEntity = ModelEntity())
    vBeamDir = kes::cMath::MatrixMul(pEntity->GetWorldMatrix().GetRotation(), kes::cVector3f(0, -1, 0));
  if (ModelHeld() == eHandModelHeld::No) return;

  const kes::cVector3f vFrom = pCamera->GetPosition();
  tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
  while (it.HasNext()) {
    iGameEnemy* pEnemy = it.Next();
    kes::cVector3f vEnemyPos;
    if (!LiveEnemyCentre(pEnemy, &vEnemyPos)) continue;
    kes::cVector3f vToEnemy = vEnemyPos - pBody->GetPosition();
    // Comparing squares avoids a root: the limit of 100 is a distance of 10, measured from the
    // player's body, while the ray below starts at the camera.
    if (vToEnemy.SqrLength() >= kEnemySqrDist) continue;
    vToEnemy.Normalise();
    if (kes::cMath::Vector3Angle(vToEnemy, vBeamDir) >= kes::cMath::ToRad(kEnemyAngleDeg)) continue;

    // Cleared before each cast; otherwise a near hit from the previous enemy's ray would hide this
    // one's.
    mfClosestHitDist = 10000;
    mpClosestHitBody = nullptr;
    pWorld->GetPhysicsWorld()->CastRay(this, vFrom, vEnemyPos, true, false, false);
    // No hit at all means a free line to the enemy. If the nearest body is a character the enemy
    // counts as lit, even when that character is not the enemy itself.
    bool bInView = mpClosestHitBody == nullptr || mpClosestHitBody->IsCharacter();
    if (bInView && pEnemy->GetUsesTriggers()) LightEnemy(pEnemy, vFrom);
  }
}

// Returning true keeps the ray going, so the nearest body is found whatever order the hits come
// in: distances 6, 2 and 4 leave the body at 2. Bodies that don't collide are passed over and so
// never block the beam.
bool cPlayerFlashLight::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  if (!apBody->GetCollide()) return true;
  kes::iCharacterBody* pOwn = mpInit->mpPlayer->GetCharacterBody();
  // The ray starts at the player's own camera, so his body must not count as an obstacle.
  if (pOwn != nullptr && apBody == pOwn->GetBody()) return true;
  if (apParams->mfDist < mfClosestHitDist) {
    mfClosestHitDist = apParams->mfDist;
    mpClosestHitBody = apBody;
  }
  return true;
}
