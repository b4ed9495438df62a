/*
 * Finds what an attack reaches and hands out the results at once: damage goes to the player or to
 * the entity behind a body, pushes go to the bodies themselves. The line operations share one ray
 * callback that keeps the nearest accepted body, so its skip body must be set before a cast. The
 * shape attack narrows a copy of the world's body list by bounding volume and exact shape, while
 * the splash uses volumes, distance and a second callback that looks for walls. Without a current
 * physics world nothing is hit or pushed.
 */
#include "AttackHandler.h"

#include <vector>

#include "GameEntity.h"
#include "GameObject.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "scene/Scene.h"
#include "sound/SoundEntity.h"
#include "scene/World3D.h"

namespace {

// A vector of almost no length has no direction, and dividing by a zero length would pass NaN on
// to the physics. It is returned as it is, so a body right at the origin gets next to no push.
kes::cVector3f NormalisedOrAsIs(const kes::cVector3f& avV) {
  const float fLength = avV.Length();
  return fLength > 1e-8f ? avV / fLength : avV;
}

/// The push over the mass range: afMaxImpulse up to afMinMass, nothing above afMaxMass, a
/// straight line between (an empty range leaves only the two outer cases).
float ImpulseByMass(float afMass, float afMinMass, float afMaxMass, float afMinImpulse, float afMaxImpulse) {
  if (afMass > afMaxMass) return 0;
  if (afMass <= afMinMass) return afMaxImpulse;
  // With masses 10 to 50 and impulses 2 to 6, a mass of 30 gives fT 0.5 and an impulse of 4. A
  // mass of exactly 50 still gets 2, anything heavier gets 0, so the line ends in a step.
  const float fT = (afMass - afMinMass) / (afMaxMass - afMinMass);
  return (1 - fT) * afMaxImpulse + fT * afMinImpulse;
}

/// Where on the way from the centre to the rim a point lies: 1 at the centre, 0 at the rim,
/// below 0 beyond it. A splash without size has only its centre.
float SplashFalloff(float afDist, float afRadius) {
  if (afRadius <= 0) return afDist <= 0 ? 1.0f : -1.0f;
  return 1 - afDist / afRadius;
}

// From rim to centre the amount runs from afMin to afMax: with 10 and 50, afT 0.25 gives 20. The
// rim itself still gets 10, a point beyond it nothing.
float SplashAmount(float afT, float afMin, float afMax) { return afT < 0 ? 0 : afMin + (afMax - afMin) * afT; }

// The cast is unchecked: it relies on the user data being an iGameEntity pointer or null. Callers
// test for null before they use the result.
iGameEntity* EntityOf(kes::iPhysicsBody* apBody) { return static_cast<iGameEntity*>(apBody->GetUserData()); }

// Damaging an entity runs game code that could change the world's list of bodies, so the loops
// walk this copy and not the live iterator. The copy holds plain pointers and does not keep a body
// alive.
std::vector<kes::iPhysicsBody*> CopyBodies(kes::iPhysicsWorld* apWorld) {
  std::vector<kes::iPhysicsBody*> vBodies;
  kes::cPhysicsBodyIterator it = apWorld->GetBodyIterator();
  while (it.HasNext()) vBodies.push_back(it.Next());
  return vBodies;
}

}  // namespace

//---------------------------------------------------------------------------------------

void cAttackRayCallback::Reset() {
  // mpSkipBody survives a reset, so the line operations set it themselves. mfClosestDist needs no
  // clearing, as OnIntersect does not read it until a body is stored.
  mpClosestBody = nullptr;
  mbSkipCharacters = false;
}

bool cAttackRayCallback::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  if (!apBody->GetCollide() || apBody == mpSkipBody) return true;
  if (mbSkipCharacters && apBody->IsCharacter()) return true;
  if (mpClosestBody == nullptr || apParams->mfDist < mfClosestDist) {
    mpClosestBody = apBody;
    mfClosestDist = apParams->mfDist;
    mvClosestPos = apParams->mvPoint;
  }
  return true;
}

//---------------------------------------------------------------------------------------

bool cSplashDamageBlockCheck::CheckBlock(const kes::cVector3f& avStart, const kes::cVector3f& avEnd) {
  mbIntersected = false;
  kes::cWorld3D* pWorld = mpInit && mpInit->mpGame ? mpInit->mpGame->GetScene()->GetWorld3D() : nullptr;
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr) return false;
  pPhysicsWorld->CastRay(this, avStart, avEnd, false, false, false, true);
  return mbIntersected;
}

// Only bodies of zero mass that block sound count as walls: a movable crate or a character in the
// way gives no cover. OnIntersect relies on this filter and does not look at the body again.
bool cSplashDamageBlockCheck::BeforeIntersect(kes::iPhysicsBody* apBody) {
  return !apBody->IsCharacter() && apBody->GetMass() == 0 && apBody->GetBlocksSound();
}

bool cSplashDamageBlockCheck::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apBody;
  (void)apParams;
  mbIntersected = true;
  // One blocker settles the question, so the ray ends here, while the attack ray goes on to find
  // the nearest body.
  return false;
}

//---------------------------------------------------------------------------------------

cAttackHandler::cAttackHandler(cInit* apInit)
    : iUpdateable("AttackHandler"), mpInit(apInit), mpSplashBlockCheck(new cSplashDamageBlockCheck(apInit)) {}

cAttackHandler::~cAttackHandler() { delete mpSplashBlockCheck; }

kes::iPhysicsWorld* cAttackHandler::GetPhysicsWorld() {
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return nullptr;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  return pWorld ? pWorld->GetPhysicsWorld() : nullptr;
}

namespace {

kes::iCharacterBody* PlayerCharBody(cInit* apInit) {
  return apInit && apInit->mpPlayer ? apInit->mpPlayer->GetCharacterBody() : nullptr;
}

kes::iPhysicsBody* PlayerBody(cInit* apInit) {
  kes::iCharacterBody* pCharBody = PlayerCharBody(apInit);
  return pCharBody ? pCharBody->GetBody() : nullptr;
}

}  // namespace

bool cAttackHandler::CreateLineAttack(const kes::cVector3f& avStart, const kes::cVector3f& avEnd, float afDamage,
                                      unsigned alTargetMask, kes::iPhysicsBody* apSkipBody,
                                      kes::iPhysicsBody** apClosestBody) {
  if (apClosestBody) *apClosestBody = nullptr;
  kes::iPhysicsWorld* pPhysicsWorld = GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return false;

  mRayCallback.mpSkipBody = apSkipBody;
  mRayCallback.Reset();
  pPhysicsWorld->CastRay(&mRayCallback, avStart, avEnd, true, false, true);
  kes::iPhysicsBody* pBody = mRayCallback.mpClosestBody;
  if (pBody == nullptr) return false;
  if (apClosestBody) *apClosestBody = pBody;

  // pBody is not null here, so without a player the comparison with a null PlayerBody fails and
  // mpPlayer is not touched below. A hit without damage still returns true.
  if ((alTargetMask & eAttackTargetFlag_Player) == 0 || pBody != PlayerBody(mpInit)) return false;
  if (afDamage > 0) mpInit->mpPlayer->Damage(afDamage, ePlayerDamageType_BloodSplash);
  return true;
}

// Works in two passes: the first finds the hits and deals the damage, the second pushes the
// bodies, since each one's share depends on how many were hit.
bool cAttackHandler::CreateShapeAttack(kes::iCollideShape* apShape, const kes::cMatrixf& a_mtxOffset,
                                       const kes::cVector3f& avOrigin, float afDamage, float afMinMass,
                                       float afMaxMass, float afMinImpulse, float afMaxImpulse, int alStrength,
                                       unsigned alTargetMask, kes::iPhysicsBody* apSkipBody) {
  (void)apSkipBody;
  // Cleared ahead of the early returns, so a failed attack does not report the door of an earlier
  // one.
  mpLastSwingDoor = nullptr;
  kes::iPhysicsWorld* pPhysicsWorld = GetPhysicsWorld();
  if (apShape == nullptr || pPhysicsWorld == nullptr) return false;

  kes::cBoundingVolume attackBV = apShape->GetBoundingVolume();
  attackBV.SetTransform(kes::cMath::MatrixMul(a_mtxOffset, attackBV.GetTransform()));

  kes::iCharacterBody* pPlayerCharBody = PlayerCharBody(mpInit);
  kes::iPhysicsBody* pPlayerBody = pPlayerCharBody ? pPlayerCharBody->GetBody() : nullptr;

  std::vector<kes::iPhysicsBody*> vHits;
  bool bHit = false;
  kes::cCollideData collideData;
  collideData.SetMaxSize(1);
  for (kes::iPhysicsBody* pBody : CopyBodies(pPhysicsWorld)) {
    if (!pBody->IsActive() || !pBody->GetCollide()) continue;
    if (!kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), attackBV)) continue;
    if (!pPhysicsWorld->CheckShapeCollision(pBody->GetShape(), pBody->GetLocalMatrix(), apShape, a_mtxOffset,
                                            collideData, 1))
      continue;

    if ((alTargetMask & eAttackTargetFlag_Player) && pBody == pPlayerBody) {
      // Only walls and objects shield the player from the damage: other characters do not.
      mRayCallback.mpClosestBody = nullptr;
      // The ray ends at the player's own position, so the player's body must not count as an
      // obstacle either.
      mRayCallback.mbSkipCharacters = true;
      pPhysicsWorld->CastRay(&mRayCallback, avOrigin, pBody->GetWorldPosition(), true, false, false);
      mRayCallback.mbSkipCharacters = false;
      if (mRayCallback.mpClosestBody == nullptr && afDamage > 0)
        mpInit->mpPlayer->Damage(afDamage, ePlayerDamageType_BloodSplash);

      // The ray decides about the damage alone: the push and the return value follow from the
      // overlap. The player is weighed against ten times the mass range and gets ten times the
      // impulse, so limits of 5 and 50 become 50 and 500.
      const float fPush = ImpulseByMass(pPlayerCharBody->GetMass(), afMinMass * 10, afMaxMass * 10,
                                        afMinImpulse * 10, afMaxImpulse * 10);
      kes::cVector3f vDir = NormalisedOrAsIs(pPlayerCharBody->GetPosition() - avOrigin);
      vDir.y += 0.1f;
      pPlayerCharBody->AddForce(vDir * fPush * 300);
      bHit = true;
    } else if ((alTargetMask & eAttackTargetFlag_Body) && !pBody->IsCharacter()) {
      vHits.push_back(pBody);
      bHit = true;
      iGameEntity* pEntity = EntityOf(pBody);
      if (pEntity) {
        pEntity->Damage(afDamage, alStrength);
        if (pEntity->GetType() == eGameEntityType_SwingDoor) mpLastSwingDoor = pEntity;
      }
    }
  }

  // Immovable bodies are counted too, though they take no push. Three hits and an impulse of 6
  // leave 2 for each. With no hits the loop does not run, so nothing is divided by zero.
  const float fCount = static_cast<float>(vHits.size());
  for (kes::iPhysicsBody* pBody : vHits) {
    const float fMass = pBody->GetMass();
    if (fMass <= 0) continue;
    const float fImpulse = ImpulseByMass(fMass, afMinMass, afMaxMass, afMinImpulse, afMaxImpulse) / fCount;
    if (fImpulse <= 0) continue;
    pBody->AddImpulse(NormalisedOrAsIs(pBody->GetWorldPosition() - avOrigin) * fImpulse);
  }
  return bHit;
}

bool cAttackHandler::CreateLineDestroyBody(const kes::cVector3f& avStart, const kes::cVector3f& avEnd,
                                           float afStrength, float afForce, kes::iPhysicsBody* apSkipBody,
                                           kes::iPhysicsBody** apClosestBody) {
  if (apClosestBody) *apClosestBody = nullptr;
  kes::iPhysicsWorld* pPhysicsWorld = GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return false;

  mRayCallback.mpSkipBody = apSkipBody;
  mRayCallback.Reset();
  pPhysicsWorld->CastRay(&mRayCallback, avStart, avEnd, true, false, true);
  kes::iPhysicsBody* pBody = mRayCallback.mpClosestBody;
  if (pBody == nullptr) return false;
  if (apClosestBody) *apClosestBody = pBody;

  iGameEntity* pEntity = EntityOf(pBody);
  if (pBody->IsCharacter() || pBody->GetMass() <= 0 || pEntity == nullptr ||
      pEntity->GetType() != eGameEntityType_Object)
    return false;
  cGameObject* pObject = static_cast<cGameObject*>(pEntity);

  // Applied before the strength is compared, so a blow too weak to break the object still pushes
  // it. A strength equal to the object's own is enough to break it.
  pBody->AddForce(NormalisedOrAsIs(avEnd - avStart) * afForce);
  if (!pObject->IsDestroyable() || afStrength < pObject->GetDestroyStrength()) return false;

  for (int i = 0; i < pBody->GetJointNum(); ++i) pBody->GetJoint(i)->Break();
  if (pObject->GetInteractMode() == eObjectInteractMode_Move) pObject->SetInteractMode(eObjectInteractMode_Grab);

  if (!pObject->GetDestroySound().empty()) {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("Destroy", pObject->GetDestroySound(), true);
    if (pSound) pSound->SetPosition(pBody->GetWorldPosition());
  }
  return false;
}

// Damage and force go out in separate passes because they choose differently: damage needs an
// active entity and a free line to the centre, force a movable body heavier than afMinMass.
void cAttackHandler::CreateSplashDamage(const kes::cVector3f& avCenter, float afRadius, float afMinDamage,
                                        float afMaxDamage, float afMinForce, float afMaxForce, float afMaxImpulse,
                                        unsigned alTargetMask, float afMinMass, int alStrength) {
  kes::iPhysicsWorld* pPhysicsWorld = GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return;

  kes::cBoundingVolume splashBV;
  // The cube only preselects. With radius 5, a body at (4, 4, 0) from the centre passes it but
  // lies 5.66 away, where the falloff is negative and the amount 0.
  splashBV.SetSize(kes::cVector3f(afRadius * 2, afRadius * 2, afRadius * 2));
  splashBV.SetPosition(avCenter);

  kes::iCharacterBody* pPlayerCharBody = PlayerCharBody(mpInit);
  kes::iPhysicsBody* pPlayerBody = pPlayerCharBody ? pPlayerCharBody->GetBody() : nullptr;
  if ((alTargetMask & eAttackTargetFlag_Player) && pPlayerBody) {
    kes::cBoundingVolume* pPlayerBV = pPlayerBody->GetBoundingVolume();
    if (kes::cMath::CheckCollisionBV(*pPlayerBV, splashBV) &&
        !mpSplashBlockCheck->CheckBlock(pPlayerBV->GetWorldCenter(), avCenter)) {
      const float fT = SplashFalloff((avCenter - pPlayerBV->GetPosition()).Length(), afRadius);
      mpInit->mpPlayer->Damage(SplashAmount(fT, afMinDamage, afMaxDamage), ePlayerDamageType_BloodSplash);
      const float fForce = SplashAmount(fT, afMinForce, afMaxForce);
      pPlayerCharBody->AddForce(NormalisedOrAsIs(pPlayerCharBody->GetPosition() - avCenter) * fForce * 10);
    }
  }

  // The Enemy bit widens the Body bit and does nothing alone: damage to enemies needs 4 and 2
  // together, a mask of 6.
  if ((alTargetMask & eAttackTargetFlag_Body) == 0) return;
  const std::vector<kes::iPhysicsBody*> vBodies = CopyBodies(pPhysicsWorld);

  for (kes::iPhysicsBody* pBody : vBodies) {
    iGameEntity* pEntity = EntityOf(pBody);
    if (!pBody->IsActive() || pEntity == nullptr || !pEntity->IsActive()) continue;
    if (!kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), splashBV)) continue;
    if (mpSplashBlockCheck->CheckBlock(pBody->GetWorldPosition(), avCenter)) continue;
    if ((alTargetMask & eAttackTargetFlag_Enemy) == 0 && pEntity->GetType() == eGameEntityType_Enemy) continue;
    const float fT = SplashFalloff((pBody->GetWorldPosition() - avCenter).Length(), afRadius);
    pEntity->Damage(SplashAmount(fT, afMinDamage, afMaxDamage), alStrength);
  }

  // No wall test here: a blast shakes what lies behind a wall even when it cannot hurt it.
  for (kes::iPhysicsBody* pBody : vBodies) {
    const float fMass = pBody->GetMass();
    if (pBody->IsCharacter() || fMass == 0 || !pBody->IsActive() || fMass <= afMinMass) continue;
    if (!kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), splashBV)) continue;

    // The mass centre is in the body's own space, so it is turned with the body first. Only the
    // rotation is used, as the position is added separately.
    kes::cMatrixf mtxRotation = pBody->GetLocalMatrix().GetRotation();
    const kes::cVector3f vMassCentre =
        pBody->GetWorldPosition() + kes::cMath::MatrixMul(mtxRotation, pBody->GetMassCentre());
    const kes::cVector3f vDiff = vMassCentre - avCenter;
    const float fDist = vDiff.Length();
    float fForce = SplashAmount(SplashFalloff(fDist, afRadius), afMinForce, afMaxForce);
    const kes::cVector3f vDir = fDist > 1e-8f ? vDiff / fDist : vDiff;
    // Limits the force per unit of mass, so light bodies are not flung away: 1000 on a mass of 2
    // with a limit of 100 becomes 200.
    if (fForce / fMass > afMaxImpulse) fForce = fMass * afMaxImpulse;
    pBody->AddForce(vDir * fForce);
  }
}
