// Surfaces: effect entries chosen by speed, and the impact, scrape and roll effects that
// contacts start in the current 3D world.
#include "physics/SurfaceData.h"

#include <algorithm>
#include <cmath>

#include "graphics/ParticleManager.h"
#include "math/Math.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundHandler.h"

namespace kes {

namespace {

// Fade speeds (volume per second) of the contact sounds.
constexpr float kContactSoundFadeInSpeed = 3.3f;
// At these rates a full fade-in takes about 0.3 seconds and a full fade-out about 0.23.
constexpr float kContactSoundFadeOutSpeed = 4.3f;
// Volume change per second of a rolling sound following its speed.
constexpr float kRollVolumeFadeSpeed = 4;
// A scrape or roll sound stops below its start speed minus this margin (never below the floor),
// so that a sound does not flicker on and off around its start speed.
constexpr float kStopSpeedMargin = 0.7f;
// A start speed of 1.5 gives a stop speed of 0.8. A start speed of 0.6 would give -0.1, which no
// absolute speed can fall below, so the floor of 0.02 takes over.
constexpr float kStopSpeedFloor = 0.02f;

// A value that follows a speed: aMin at and below afMinSpeed, 1 at afMiddle, afMax at and above
// afMaxSpeed, linear in between.
float FollowSpeed(float afSpeed, float afMinSpeed, float afMiddle, float afMaxSpeed, float afMin, float afMax) {
  // With the default scrape values (speeds 1, 2, 3 and results 0.7 to 2), a speed of 2.5 gives 0.5
  // * 2 + 0.5 = 1.5, and 1.5 gives 0.5 * 0.7 + 0.5 = 0.85. The limits are tested before each
  // division, so coinciding speeds cannot divide by zero.
  if (afSpeed >= afMiddle) {
    if (afSpeed >= afMaxSpeed) return afMax;
    float fT = (afSpeed - afMiddle) / (afMaxSpeed - afMiddle);
    return fT * afMax + (1 - fT);
  }
  if (afSpeed <= afMinSpeed) return afMin;
  float fT = (afMiddle - afSpeed) / (afMiddle - afMinSpeed);
  return fT * afMin + (1 - fT);
}

// Exact comparison without tolerance: the smallest change in one element counts as movement.
bool MatrixEqual(const cMatrixf& a, const cMatrixf& b) {
  for (int i = 0; i < 16; ++i) {
    if (a.GetArray()[i] != b.GetArray()[i]) return false;
  }
  return true;
}

}  // namespace

// Rolling is off by default, because UpdateRollEffect returns while the axis flags are 0. Scrape
// and roll sounds also need a name set.
cSurfaceData::cSurfaceData(const tString& asName, cPhysics* apPhysics, cResources* apResources)
    : mpResources(apResources),
      mpPhysics(apPhysics),
      msName(asName),
      mFrictionCombMode(ePhysicsMaterialCombMode_Average),
      mElasticityCombMode(ePhysicsMaterialCombMode_Average),
      mfElasticity(0.5f),
      mfStaticFriction(0.3f),
      mfKineticFriction(0.3f),
      mlPriority(0),
      mfMinScrapeSpeed(0.6f),
      mfMinScrapeFreq(0.7f),
      mfMinScrapeFreqSpeed(1),
      mfMaxScrapeFreq(2),
      mfMaxScrapeFreqSpeed(3),
      mfMiddleScrapeSpeed(2),
      mlMinScrapeContacts(4),
      mfMinRollSpeed(0.7f),
      mfMinRollFreq(0.7f),
      mfMinRollVolume(0.7f),
      mfMinRollFreqSpeed(0.7f),
      mfMaxRollFreq(2),
      mfMaxRollVolume(2),
      mfMaxRollFreqSpeed(3),
      mfMiddleRollSpeed(1.2f),
      mlRollAxisFlags(0) {}

cSurfaceData::~cSurfaceData() {
  // The surface owns the entries made by CreateImpactData and CreateHitData, so callers must not
  // delete the pointers they get back.
  STLDeleteAll(mvImpactData);
  STLDeleteAll(mvHitData);
}

//---------------------------------------------------------------------------------------
// Entries

cSurfaceImpactData* cSurfaceData::CreateImpactData(float afMinSpeed) {
  cSurfaceImpactData* pData = new cSurfaceImpactData(afMinSpeed);
  mvImpactData.push_back(pData);
  return pData;
}

cSurfaceImpactData* cSurfaceData::CreateHitData(float afMinSpeed) {
  cSurfaceImpactData* pData = new cSurfaceImpactData(afMinSpeed);
  mvHitData.push_back(pData);
  return pData;
}

cSurfaceImpactData* cSurfaceData::GetImpactDataFromSpeed(float afSpeed) {
  // Takes the first match in creation order, so entries have to be created from the highest
  // minimum speed down. With minimums 5, 2 and 0.5, a speed of 3 picks the entry for 2; were 0.5
  // created first, it would win instead. Below the lowest minimum the result is null.
  for (cSurfaceImpactData* pData : mvImpactData) {
    if (pData->mfMinSpeed <= afSpeed) return pData;
  }
  return nullptr;
}

cSurfaceImpactData* cSurfaceData::GetHitDataFromSpeed(float afSpeed) {
  // Same rule as for impacts, on a separate list: create the fastest entry first.
  for (cSurfaceImpactData* pData : mvHitData) {
    if (pData->mfMinSpeed <= afSpeed) return pData;
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------
// Materials and preloading

iPhysicsMaterial* cSurfaceData::ToMaterial(iPhysicsWorld* apWorld) {
  // A material already known by this name is reused and its settings are overwritten with the
  // surface's present values.
  iPhysicsMaterial* pMat = apWorld->GetMaterialFromName(msName);
  if (pMat == nullptr) pMat = apWorld->CreateMaterial(msName);

  pMat->SetElasticity(mfElasticity);
  pMat->SetKineticFriction(mfKineticFriction);
  pMat->SetStaticFriction(mfStaticFriction);
  pMat->SetElasticityCombMode(mElasticityCombMode);
  pMat->SetFrictionCombMode(mFrictionCombMode);
  pMat->SetSurfaceData(this);
  return pMat;
}

void cSurfaceData::PreloadData() {
  if (mpResources == nullptr) return;
  cSoundEntityManager* pSoundManager = mpResources->GetSoundEntityManager();
  cParticleManager* pPSManager = mpResources->GetParticleManager();

  // The two managers are checked separately, so a missing one does not stop the other's files from
  // loading.
  if (pSoundManager) {
    if (!msRollSoundName.empty()) pSoundManager->Preload(msRollSoundName);
    if (!msScrapeSoundName.empty()) pSoundManager->Preload(msScrapeSoundName);
  }
  for (tSurfaceImpactDataVec* pVec : {&mvImpactData, &mvHitData}) {
    for (cSurfaceImpactData* pData : *pVec) {
      if (pSoundManager && !pData->msSoundName.empty()) pSoundManager->Preload(pData->msSoundName);
      if (pPSManager && !pData->msPSName.empty()) pPSManager->Preload(pData->msPSName);
    }
  }
}

//---------------------------------------------------------------------------------------
// Effects

cWorld3D* cSurfaceData::GetEffectWorld() {
  cWorld3D* pWorld = mpPhysics->GetGameWorld();
  if (pWorld == nullptr) return nullptr;
  cSound* pSound = pWorld->GetSound();
  // A silent sound handler suppresses particles as well as sounds, since CreateImpactEffect also
  // gets its world here. A missing sound system or handler does not count as silent.
  if (pSound && pSound->GetSoundHandler() && pSound->GetSoundHandler()->GetSilent()) return nullptr;
  return pWorld;
}

void cSurfaceData::OnImpact(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody) {
  (void)alContacts;
  if (!mpPhysics->CanPlayImpact()) return;

  // Set before the remaining checks, so the body is marked even when the surface has no fitting
  // sound or there is no world.
  apBody->SetHasImpact(true);

  cWorld3D* pWorld = mpPhysics->GetGameWorld();
  if (pWorld == nullptr || mvImpactData.empty()) return;

  cSurfaceImpactData* pData = GetImpactDataFromSpeed(afSpeed);
  if (pData == nullptr || pData->msSoundName.empty()) return;

  // Counted just when a sound is about to start; impacts without a sound do not use up what
  // CanPlayImpact allows.
  mpPhysics->AddImpact();
  cSoundEntity* pSound = pWorld->CreateSoundEntity("Impact", pData->msSoundName, true);
  if (pSound) pSound->SetPosition(avPos);
}

void cSurfaceData::CreateImpactEffect(float afSpeed, const cVector3f& avPos, int alContacts,
                                      cSurfaceData* apSecondSurface) {
  (void)alContacts;
  if (afSpeed == 0) return;
  cWorld3D* pWorld = GetEffectWorld();
  if (pWorld == nullptr) return;

  cSurfaceImpactData* pOwn = GetImpactDataFromSpeed(afSpeed);
  cSurfaceImpactData* pOther = nullptr;
  // Two bodies of the same surface would look up the same entry twice, so the second lookup is
  // left out.
  if (apSecondSurface && apSecondSurface != this) pOther = apSecondSurface->GetImpactDataFromSpeed(afSpeed);

  tString sPS;
  if (pOwn && pOther) {
    // One particle system is made per contact, not one per surface. The higher priority wins, and
    // a tie goes to this surface.
    sPS = pOwn->mlPSPrio >= pOther->mlPSPrio ? pOwn->msPSName : pOther->msPSName;
  } else if (pOwn) {
    sPS = pOwn->msPSName;
  } else if (pOther) {
    sPS = pOther->msPSName;
  }

  if (!sPS.empty()) pWorld->CreateParticleSystem("ImpactPS", sPS, cVector3f(1, 1, 1), cMath::MatrixTranslate(avPos));
}

void cSurfaceData::OnSlide(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody,
                           iPhysicsBody* apSlideAgainstBody) {
  // With the default of 4, a contact with three points neither starts a scrape nor updates a
  // running one.
  if (alContacts < mlMinScrapeContacts) return;
  // A body has one scrape sound, tied to the body it slides against. Contacts with others are
  // ignored meanwhile, so they do not pull the sound back and forth.
  if (apBody->GetScrapeBody() && apBody->GetScrapeBody() != apSlideAgainstBody) return;
  cWorld3D* pWorld = GetEffectWorld();
  if (pWorld == nullptr) return;

  cSoundEntity* pSound = apBody->GetScrapeSoundEntity();
  // One the world has removed is forgotten.
  if (pSound == nullptr) apBody->SetScrapeSoundEntity(nullptr);

  // A dynamic body that has not moved since the last test does not slide, whatever the
  // contact reports.
  float fSpeed = afSpeed;
  if (apBody->GetMass() != 0) {
    if (MatrixEqual(apBody->GetLocalMatrix(), apBody->GetPreveScrapeMatrix())) fSpeed = 0;
    // Stored on each test of a body with mass, so the next comparison covers just the movement
    // since this one.
    apBody->SetPreveScrapeMatrix(apBody->GetLocalMatrix());
  }
  float fS = std::fabs(fSpeed);

  if (pSound) {
    // Stopping clears both the sound and the partner, which lets a contact with another body start
    // a new scrape.
    if (fS < std::max(mfMinScrapeSpeed - kStopSpeedMargin, kStopSpeedFloor)) {
      pSound->FadeOut(kContactSoundFadeOutSpeed);
      apBody->SetScrapeSoundEntity(nullptr);
      apBody->SetScrapeBody(nullptr);
    } else {
      apBody->SetHasSlide(true);
      cSoundEntry* pEntry = pSound->GetSoundEntry(eSoundEntityType_Main);
      if (pEntry) {
        pEntry->mfNormalSpeed = FollowSpeed(fS, mfMinScrapeFreqSpeed, mfMiddleScrapeSpeed, mfMaxScrapeFreqSpeed,
                                            mfMinScrapeFreq, mfMaxScrapeFreq);
      }
      pSound->SetPosition(avPos);
    }
    return;
  }

  if (fS >= mfMinScrapeSpeed && !msScrapeSoundName.empty()) {
    apBody->SetHasSlide(true);
    pSound = pWorld->CreateSoundEntity("Scrape", msScrapeSoundName, true);
    if (pSound) {
      pSound->FadeIn(kContactSoundFadeInSpeed);
      pSound->SetPosition(avPos);
      // The sound belongs to a running contact through the pointer kept on the body, so it is left
      // out of saves; a contact that goes on can start a new one.
      pSound->SetIsSaved(false);
      apBody->SetScrapeSoundEntity(pSound);
      apBody->SetScrapeBody(apSlideAgainstBody);
    }
  }
}

void cSurfaceData::UpdateRollEffect(iPhysicsBody* apBody) {
  if (msRollSoundName.empty() || mlRollAxisFlags == 0) return;

  cVector3f vRot = cMath::MatrixMul(apBody->GetLocalMatrix().GetRotation(), apBody->GetAngularVelocity());
  // The fastest selected axis counts, regardless of direction. With flags 5 (1 + 4) and a rotation
  // of (0.2, 3, -0.9), y is ignored and the result is 0.9.
  float fS = 0;
  if (mlRollAxisFlags & 1) fS = std::max(fS, std::fabs(vRot.x));
  if (mlRollAxisFlags & 2) fS = std::max(fS, std::fabs(vRot.y));
  if (mlRollAxisFlags & 4) fS = std::max(fS, std::fabs(vRot.z));

  cSoundEntity* pSound = apBody->GetRollSoundEntity();
  // Nothing turns and nothing plays, so the world lookup is spared. With a sound still playing the
  // method goes on, as it has to fade it out.
  if (fS == 0 && pSound == nullptr) return;
  cWorld3D* pWorld = GetEffectWorld();
  if (pWorld == nullptr) return;

  if (pSound) {
    // Losing contact ends the sound even at high speed, so a spinning body in the air is silent.
    if (fS < std::max(mfMinRollSpeed - kStopSpeedMargin, kStopSpeedFloor) || !apBody->HasCollision()) {
      pSound->FadeOut(kContactSoundFadeOutSpeed);
      apBody->SetRollSoundEntity(nullptr);
    } else {
      cSoundEntry* pEntry = pSound->GetSoundEntry(eSoundEntityType_Main);
      if (pEntry) {
        pEntry->mfNormalSpeed =
            FollowSpeed(fS, mfMinRollFreqSpeed, mfMiddleRollSpeed, mfMaxRollFreqSpeed, mfMinRollFreq, mfMaxRollFreq);
        float fVolume = FollowSpeed(fS, mfMinRollFreqSpeed, mfMiddleRollSpeed, mfMaxRollFreqSpeed, mfMinRollVolume,
                                    mfMaxRollVolume);
        // The factor scales the entity's own volume and is capped at 1. At top speed with the
        // default factor 2, a volume of 0.4 becomes 0.8, while 0.6 would be 1.2 and is cut to 1.
        pEntry->mfNormalVolumeFadeDest = std::min(fVolume * pSound->GetVolume(), 1.0f);
        pEntry->mfNormalVolumeFadeSpeed = kRollVolumeFadeSpeed;
      }
      pSound->SetPosition(apBody->GetWorldPosition());
    }
    return;
  }

  // Starting needs the full minimum speed, whereas a playing sound lasts down to the lower stop
  // speed. Between the two, a running sound continues but no new one begins.
  if (fS >= mfMinRollSpeed && apBody->HasCollision()) {
    pSound = pWorld->CreateSoundEntity("Roll", msRollSoundName, true);
    if (pSound) {
      pSound->FadeIn(kContactSoundFadeInSpeed);
      pSound->SetPosition(apBody->GetWorldPosition());
      pSound->SetIsSaved(false);
      apBody->SetRollSoundEntity(pSound);
    }
  }
}

}  // namespace kes
