#include "PlayerThrower.h"

#include <algorithm>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace {

constexpr const char* kBaseName = "Throw";
/// Room left between the thing and the player's body where it starts.
constexpr float kClearance = 0.05f;
/// Distances tried along the view, as multiples of the first (which only clears a body seen
/// straight ahead; a look down needs more).
constexpr float kStartMuls[] = {1.0f, 1.5f, 2.0f, 3.0f};
/// How far ahead a thrown thing's way is looked at, in logic steps: two, so that it passes
/// through the player before the step that would bring it against him.
constexpr float kLookAheadSteps = 2;
/// A thrown thing slower than this (metres a second) is at rest, once it has flown this many
/// steps; after the last it is left to itself wherever it is, once clear of the player.
constexpr float kRestSpeed = 0.05f;
constexpr int kMinFlightSteps = 30;
constexpr int kMaxWatchSteps = 600;

/// Whether anything a thrown thing would hit lies on a ray: the player's own bodies, the thing's,
/// and bodies that let objects through (areas among them) do not count.
class cThrowRay : public kes::iPhysicsRayCallback {
 public:
  cThrowRay(kes::iCharacterBody* apPlayer, iGameEntity* apThrown) : mpPlayer(apPlayer), mpThrown(apThrown) {}
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    (void)apParams;
    if (!apBody->GetCollide() || !apBody->IsActive()) return true;
    if (apBody->GetCharacterBody() != nullptr && apBody->GetCharacterBody() == mpPlayer) return true;
    if (apBody->GetUserData() == mpThrown) return true;
    mbHit = true;
    return false;
  }
  bool mbHit = false;

 private:
  kes::iCharacterBody* mpPlayer;
  iGameEntity* mpThrown;
};

}  // namespace

cPlayerThrower::cPlayerThrower(cInit* apInit) : mpInit(apInit) {}

kes::tString cPlayerThrower::FreeName() const {
  kes::tString sName = kBaseName;
  if (mpInit->mpMapHandler == nullptr) return sName;
  for (int i = 2; mpInit->mpMapHandler->GetGameEntity(sName, false) != nullptr; ++i)
    sName = kes::tString(kBaseName) + "_" + std::to_string(i);
  return sName;
}

iGameEntity* cPlayerThrower::Throw(const kes::tString& asFile, float afImpulse, const kes::cVector3f& avTorque) {
  cPlayer* pPlayer = mpInit->mpPlayer;
  kes::cCamera3D* pCamera = pPlayer ? pPlayer->GetCamera() : nullptr;
  kes::cWorld3D* pWorld = mpInit->mpGame ? mpInit->mpGame->GetScene()->GetWorld3D() : nullptr;
  cMapHandler* pMapHandler = mpInit->mpMapHandler;
  if (pCamera == nullptr || pWorld == nullptr || pMapHandler == nullptr) return nullptr;

  const kes::cMatrixf mtxRotation = kes::cMath::MatrixRotate(
      kes::cVector3f(pCamera->GetPitch(), pCamera->GetYaw(), pCamera->GetRoll()), kes::eEulerRotationOrder_XYZ);
  kes::cMatrixf mtxThrow = mtxRotation;
  mtxThrow.SetTranslation(pCamera->GetPosition());

  // The entity's loader registers the game entity; only one registered by this creation is the
  // thrown thing.
  iGameEntity* pBefore = pMapHandler->GetLatestEntity();
  if (pWorld->CreateEntity(FreeName(), mtxThrow, asFile, true) == nullptr) return nullptr;
  iGameEntity* pEntity = pMapHandler->GetLatestEntity();
  if (pEntity == nullptr || pEntity == pBefore) {
    kes::Warning("Thrown entity file '%s' made no game entity\n", asFile.c_str());
    return nullptr;
  }

  // Made at the camera, the thing would stand inside the player's body, and the two would push
  // each other apart: the player out through the floor.
  cThrown thrown;
  thrown.msEntity = pEntity->GetName();
  for (kes::iPhysicsBody* pBody : pEntity->GetBodies())
    thrown.mvCollideCharacter.push_back(pBody->GetCollideCharacter());
  kes::cVector3f vOffset(0, 0, 0);
  if (FindClearStart(pEntity, &vOffset)) {
    for (kes::iPhysicsBody* pBody : pEntity->GetBodies()) {
      kes::cMatrixf mtxBody = pBody->GetLocalMatrix();
      mtxBody.SetTranslation(mtxBody.GetTranslation() + vOffset);
      pBody->SetMatrix(mtxBody);
    }
  } else {
    SetPassing(pEntity, thrown, true);
  }
  mvThrown.push_back(thrown);

  const kes::cVector3f vImpulse = pCamera->GetForward() * afImpulse;
  const kes::cVector3f vTorque = kes::cMath::MatrixMul(mtxRotation, avTorque);
  for (kes::iPhysicsBody* pBody : pEntity->GetBodies()) {
    pBody->AddImpulse(vImpulse);
    pBody->AddTorque(vTorque);
  }
  return pEntity;
}

bool cPlayerThrower::FindClearStart(iGameEntity* apEntity, kes::cVector3f* apOffset) {
  *apOffset = kes::cVector3f(0, 0, 0);
  kes::iCharacterBody* pCharBody = mpInit->mpPlayer->GetCharacterBody();
  if (pCharBody == nullptr || apEntity->GetBodies().empty()) return true;
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  const kes::cVector3f vCamera = pCamera->GetPosition();
  const kes::cVector3f vForward = pCamera->GetForward();

  // How far the thing reaches from the camera, where it was made, however it turns.
  float fReach = 0;
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    kes::cVector3f vCentre;
    const float fRadius = Reach(pBody, &vCentre);
    fReach = std::max(fReach, (vCentre - vCamera).Length() + fRadius);
  }

  const float fFirst = pCharBody->GetSize().x / 2 + fReach + kClearance;
  for (float fMul : kStartMuls) {
    const float fDist = fFirst * fMul;
    // The thing must not start in or behind a wall: its far side too lies on the free ray.
    cThrowRay ray(pCharBody, apEntity);
    pCharBody->GetWorld()->CastRay(&ray, vCamera, vCamera + vForward * (fDist + fReach), false, false, false);
    if (ray.mbHit) return false;
    if (!NearPlayer(apEntity, vForward * fDist)) {
      *apOffset = vForward * fDist;
      return true;
    }
  }
  return false;
}

float cPlayerThrower::Reach(kes::iPhysicsBody* apBody, kes::cVector3f* apCentre) {
  *apCentre = apBody->GetLocalMatrix().GetTranslation();
  kes::cBoundingVolume* pBV = apBody->GetBoundingVolume();
  return (pBV->GetWorldCenter() - *apCentre).Length() + pBV->GetRadius();
}

bool cPlayerThrower::NearPlayer(iGameEntity* apEntity, const kes::cVector3f& avOffset) {
  kes::iCharacterBody* pCharBody = mpInit->mpPlayer->GetCharacterBody();
  if (pCharBody == nullptr || pCharBody->GetBody() == nullptr) return false;
  // The player's body stands upright: its box gives the height and the radius about its axis.
  kes::cBoundingVolume* pPlayerBV = pCharBody->GetBody()->GetBoundingVolume();
  const kes::cVector3f vMin = pPlayerBV->GetMin(), vMax = pPlayerBV->GetMax();
  const kes::cVector3f vAxis = (vMin + vMax) * 0.5f;
  const float fRadius = std::max(vMax.x - vMin.x, vMax.z - vMin.z) * 0.5f;
  const float fStep = mpInit->mpGame ? mpInit->mpGame->GetStepSize() : 1.0f / 60;
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    kes::cVector3f vCentre;
    float fReach = Reach(pBody, &vCentre);
    // The ball around the way it goes in the next steps.
    const kes::cVector3f vWay = pBody->GetLinearVelocity() * (kLookAheadSteps * fStep);
    vCentre += avOffset + vWay * 0.5f;
    fReach += vWay.Length() * 0.5f;
    if (vCentre.y - fReach >= vMax.y || vCentre.y + fReach <= vMin.y) continue;
    const float fX = vCentre.x - vAxis.x, fZ = vCentre.z - vAxis.z;
    if (fX * fX + fZ * fZ >= (fRadius + fReach) * (fRadius + fReach)) continue;
    return true;
  }
  return false;
}

void cPlayerThrower::SetPassing(iGameEntity* apEntity, cThrown& aThrown, bool abX) {
  aThrown.mbPassing = abX;
  const std::vector<kes::iPhysicsBody*>& vBodies = apEntity->GetBodies();
  for (size_t i = 0; i < vBodies.size() && i < aThrown.mvCollideCharacter.size(); ++i)
    vBodies[i]->SetCollideCharacter(abX ? false : aThrown.mvCollideCharacter[i]);
}

int cPlayerThrower::PassingNum() const {
  return static_cast<int>(
      std::count_if(mvThrown.begin(), mvThrown.end(), [](const cThrown& aThrown) { return aThrown.mbPassing; }));
}

void cPlayerThrower::Update() {
  if (mvThrown.empty() || mpInit->mpMapHandler == nullptr) return;
  auto itEnd = std::remove_if(mvThrown.begin(), mvThrown.end(), [this](cThrown& aThrown) {
    iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(aThrown.msEntity, false);
    if (pEntity == nullptr) return true;  // broken or removed meanwhile
    ++aThrown.mlSteps;
    const bool bNear = NearPlayer(pEntity, kes::cVector3f(0, 0, 0));
    if (bNear != aThrown.mbPassing) SetPassing(pEntity, aThrown, bNear);
    if (bNear) return false;
    if (aThrown.mlSteps >= kMaxWatchSteps) return true;
    if (aThrown.mlSteps < kMinFlightSteps) return false;
    for (kes::iPhysicsBody* pBody : pEntity->GetBodies())
      if (pBody->GetLinearVelocity().Length() >= kRestSpeed) return false;
    return true;
  });
  mvThrown.erase(itEnd, mvThrown.end());
}

void cPlayerThrower::OnWorldExit() {
  for (cThrown& thrown : mvThrown) {
    iGameEntity* pEntity = mpInit->mpMapHandler ? mpInit->mpMapHandler->GetGameEntity(thrown.msEntity, false) : nullptr;
    if (pEntity && thrown.mbPassing) SetPassing(pEntity, thrown, false);
  }
  mvThrown.clear();
}

void cPlayerThrower::SetSaving(bool abSaving) {
  if (mpInit->mpMapHandler == nullptr) return;
  for (cThrown& thrown : mvThrown) {
    if (!thrown.mbPassing) continue;
    iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(thrown.msEntity, false);
    if (pEntity == nullptr) continue;
    // SetPassing keeps the mark: the thing still passes once the save is made.
    SetPassing(pEntity, thrown, !abSaving);
    thrown.mbPassing = true;
  }
}
