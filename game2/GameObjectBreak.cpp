// How a physics object ends: breaking into its broken version, or vanishing far from the player.
#include <cmath>

#include "AttackHandler.h"
#include "GameObject.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerEarRing.h"
#include "game/Game.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

// Preloads the broken model, the particles and the sound, so that they are requested before
// BreakAction needs them. An empty name means the break does without that part.
void cGameObject::SetupBreakObject() {
  if (!mBreakProps.mbActive || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  if (!mBreakProps.msEntity.empty()) PreloadEntityModel(mBreakProps.msEntity);
  if (!mBreakProps.msPS.empty()) {
    mpInit->mpGame->GetResources()->GetParticleManager()->Preload(mBreakProps.msPS);
  }
  if (!mBreakProps.msSound.empty()) mpInit->PreloadSoundEntityData(mBreakProps.msSound);
}

// Death by damage only raises the flag and ignores the amount. The break itself does not run
// inside the damage call.
void cGameObject::OnDeath(float afDamage) {
  (void)afDamage;
  if (mBreakProps.mbActive) mbBreakMe = true;
}

// Breaks the object when the player comes down on it hard enough. The impulse is vertical speed
// times mass, so 80 kg at 5 m/s gives 400 kg m/s, and a limit of 400 or less breaks it.
void cGameObject::OnPlayerGravityCollide(kes::iCharacterBody* apCharBody, kes::cCollideData* apCollideData) {
  if (!mBreakProps.mbActive || apCharBody == nullptr || apCollideData == nullptr || apCollideData->mlNumOfPoints <= 0) {
    return;
  }
  // One contact whose normal points mostly upwards is enough. (0.5, 0.7, 0.5) counts, while (0.7,
  // 0.7, 0) does not, because y must be strictly the largest; this keeps a walk into the side from
  // counting.
  bool bFacesUp = false;
  // The reported number is capped at the size of the contact array, so the loop cannot read past
  // its end.
  const int lNum = std::min(apCollideData->mlNumOfPoints, apCollideData->GetMaxSize());
  for (int i = 0; i < lNum; ++i) {
    const kes::cVector3f& vNormal = apCollideData->mvContactPoints[i].mvNormal;
    if (vNormal.y > 0.001f && vNormal.y > std::fabs(vNormal.x) && vNormal.y > std::fabs(vNormal.z)) bFacesUp = true;
  }
  if (!bFacesUp) return;
  const float fSpeed = std::fabs(apCharBody->GetForceVelocity().y);
  const float fImpulse = fSpeed * apCharBody->GetMass();
  if (fImpulse < mBreakProps.mfMinPlayerImpulse) return;
  if (mpInit->mbDebugInteraction) {
    kes::Log("------ Breakage ----------\n");
    kes::Log(" Body '%s' by Player\n", mvBodies.empty() || !mvBodies[0] ? "" : mvBodies[0]->GetName().c_str());
    kes::Log(" Impulse: %f : %fm/s * %fkg (from Player)\n", fImpulse, fSpeed, apCharBody->GetMass());
    kes::Log("-------------------------\n");
  }
  mbBreakMe = true;
}

kes::iPhysicsBody* cGameObject::GetMainBody() {
  kes::iPhysicsBody* pMain = nullptr;
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody == nullptr) continue;
    // A mass of 0 marks a static body, and once one is held nothing replaces it. Masses 5, 8, 8
    // give the first 8; masses 5, 0, 9 give the 0.
    if (pMain == nullptr) {
      pMain = pBody;
    } else if (pMain->GetMass() != 0 && (pBody->GetMass() > pMain->GetMass() || pBody->GetMass() == 0)) {
      pMain = pBody;
    }
  }
  return pMain;
}

// Does nothing, not even the callback, without a body or a world. The callback and the release
// from the player's hands come before the broken version is created at the main body's place.
void cGameObject::BreakAction() {
  kes::iPhysicsBody* pMain = GetMainBody();
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pMain == nullptr || pWorld == nullptr) return;

  if (HasScript(eGameEntityScriptType_OnBreak)) RunScript(GetScriptCommand(eGameEntityScriptType_OnBreak));

  TakeBodyFromPlayer({pMain});

  const kes::cVector3f vCentre = GetCentre();
  if (!mBreakProps.msSound.empty()) {
    kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("Break", mBreakProps.msSound, true);
    if (pSound) pSound->SetPosition(vCentre);
  }
  if (!mBreakProps.msPS.empty()) {
    pWorld->CreateParticleSystem("Break", mBreakProps.msPS, kes::cVector3f(1, 1, 1),
                                 kes::cMath::MatrixTranslate(vCentre));
  }

  const kes::cVector3f vMainPos = pMain->GetWorldPosition();
  if (!mBreakProps.msEntity.empty()) {
    const kes::tString sName = (mpMeshEntity ? mpMeshEntity->GetName() : msName) + "_broken";
    if (pWorld->CreateEntity(sName, pMain->GetWorldMatrix(), mBreakProps.msEntity, true) && mpInit->mpMapHandler) {
      // CreateEntity's result only tells whether it worked; the game entity of the broken version
      // is fetched as the map handler's latest one, so no other entity may be created in between.
      iGameEntity* pBroken = mpInit->mpMapHandler->GetLatestEntity();
      if (pBroken && pBroken != this) {
        pBroken->OnWorldLoad();
        // An enemy that comes out of the break keeps its own motion; other pieces take over the
        // main body's velocity and the centre force.
        if (pBroken->GetType() != eGameEntityType_Enemy) {
          for (kes::iPhysicsBody* pPiece : pBroken->GetBodies()) {
            if (pPiece == nullptr) continue;
            pPiece->SetLinearVelocity(pMain->GetLinearVelocity());
            // The force runs from the main body towards the piece's mass centre. An offset of (0,
            // 3, 4) has length 5, so a centre force of 200 pushes with (0, 120, 160); a negative
            // force pulls inwards.
            kes::cVector3f vDir =
                kes::cMath::MatrixMul(pPiece->GetWorldMatrix(), pPiece->GetMassCentre()) - pMain->GetLocalPosition();
            const float fLength = vDir.Length();
            // A piece centred on the main body has no direction, and this test avoids a division
            // by zero.
            if (fLength > 1e-8f) vDir = vDir / fLength;
            pPiece->AddForce(vDir * mBreakProps.mfCenterForce);
          }
        }
      }
    }
  }

  if (mBreakProps.mbExplosion) {
    if (mpInit->mpAttackHandler)
      mpInit->mpAttackHandler->CreateSplashDamage(
          vMainPos, mBreakProps.mfExplosionRadius, mBreakProps.mfExplosionMinDamage, mBreakProps.mfExplosionMaxDamage,
          mBreakProps.mfExplosionMinForce, mBreakProps.mfExplosionMaxForce, mBreakProps.mfExplosionMaxImpulse,
          eAttackTargetFlag_Player | eAttackTargetFlag_Enemy | eAttackTargetFlag_Body, mBreakProps.mfExplosionMinMass,
          mBreakProps.mlExplosionStrength);
  }
  if (mBreakProps.mbLightFlash && mpInit->mpMapHandler) {
    mpInit->mpMapHandler->AddLightFlash(vMainPos + mBreakProps.mvLightFlashOffset, mBreakProps.mfLightFlashRadius,
                                        mBreakProps.mLightFlashColor, mBreakProps.mfLightFlashAddTime,
                                        mBreakProps.mfLightFlashNegTime);
  }
  cPlayer* pPlayer = GetPlayer();
  if (mbEarRing && pPlayer && (GetPlayerCameraPos() - vMainPos).Length() <= mfEarRingMaxDist)
    pPlayer->GetEarRing()->Start(mfEarRingTime);
  if (mpInit->mpGame) mpInit->mpGame->ResetLogicTimer();
}

// Two separate tests can end the object: a countdown while the player is far away, and crowding by
// objects from the same entity file.
void cGameObject::UpdateDisappear(float afTimeStep) {
  if (!mbDisappear || mvBodies.empty() || mvBodies[0] == nullptr) return;
  const kes::cVector3f vCamera = GetPlayerCameraPos();
  float fDist = (mvBodies[0]->GetWorldPosition() - vCamera).Length();
  // The nearest body decides, so an object with one part close to the camera does not count as
  // far.
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody) fDist = std::min(fDist, (pBody->GetWorldPosition() - vCamera).Length());
  }
  if (fDist >= mfDisappearMinDist) {
    // The countdown pauses, but does not restart, while the player is near. With 10 s left, 6 s
    // far, 20 s near and 4 s far end it.
    mfDisappearTime -= afTimeStep;
    if (mfDisappearTime <= 0) mbBreakMe = true;
  }

  if (mfDisappearMinCloseDist <= 0 || mpMeshEntity == nullptr || mpInit->mpMapHandler == nullptr) return;
  if (mfCloseCheckCount > 0) {
    mfCloseCheckCount -= afTimeStep;
    return;
  }
  // Spreads the crowding tests of many objects over time.
  mfCloseCheckCount = 5.5f;
  const kes::cVector3f vCentre = mpMeshEntity->GetBoundingVolume()->GetWorldCenter();
  tGameEntityIterator it = mpInit->mpMapHandler->GetGameEntityIterator();
  while (it.HasNext()) {
    iGameEntity* pOther = it.Next();
    if (pOther == this || pOther->GetType() != eGameEntityType_Object || pOther->GetFileName() != msFileName ||
        pOther->GetMeshEntity() == nullptr) {
      continue;
    }
    const kes::cVector3f vDelta = pOther->GetMeshEntity()->GetBoundingVolume()->GetWorldCenter() - vCentre;
    // Squared lengths are compared, which spares a square root. With a limit of 2, an offset of
    // (1, 1, 1) gives 3 < 4 and the object goes.
    if (vDelta.SqrLength() < mfDisappearMinCloseDist * mfDisappearMinCloseDist) {
      mfDisappearTime = 0;
      mbBreakMe = true;
    }
  }
}
