/*
 * Blends the sound library's environment to match the sector the camera is in, or a default where
 * no listed sector holds it. A map or a save fills a list of sector entries; each Update either
 * advances a running fade or tests the camera against that list and starts a new one. The current
 * and new environments are the two ends of a fade and become equal once it finishes. Sectors
 * belong to the loaded world, so the list and the current sector are dropped when that world is
 * left.
 */
#include "GameSoundEnvHandler.h"

#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "sound/SoundEnvironment.h"

namespace {

/// The default's fade time after a map is left, until the next map sets its own.
const float kDefaultFadeTimeAfterExit = 1.0f;

}  // namespace

cGameSoundEnvHandler::cGameSoundEnvHandler(cInit* apInit)
    : iUpdateable("GameSoundEnvHandler"),
      mpInit(apInit),
      mfFadeCount(0),
      mfFadeTime(0),
      mfDefaultFadeTime(0),
      mlPrio(-1),
      mbFading(false),
      mpCurrentSector(nullptr),
      mpCurrentEnv(nullptr),
      mpNewEnv(nullptr),
      mpDefaultEnv(nullptr) {}

// Reset reaches the sound system through mpInit, so the game and its sound must still exist when
// the handler is destroyed.
cGameSoundEnvHandler::~cGameSoundEnvHandler() { Reset(); }

//-----------------------------------------------------------------------
// Lists

void cGameSoundEnvHandler::AddSectorSoundEnv(kes::cSector* apSector, kes::iSoundEnvironment* apEnv, float afFadeTime,
                                             int alPriority) {
  // A fade time of 0 passes: the update after the fade starts then applies the environment without
  // a blend.
  if (afFadeTime < 0 || apSector == nullptr) return;
  SetEntry(MakeEntry(apSector, apEnv, afFadeTime, alPriority));
}

cSectorSoundEnv cGameSoundEnvHandler::MakeEntry(kes::cSector* apSector, kes::iSoundEnvironment* apEnv,
                                                float afFadeTime, int alPriority) {
  cSectorSoundEnv entry;
  entry.mpSector = apSector;
  entry.mpSoundEnv = apEnv;
  entry.mfFadeTime = afFadeTime;
  entry.mlPriority = alPriority;
  return entry;
}

// Replaces the entry of the same sector in place, so it keeps its position in the list, which
// decides ties in ChooseSoundEnv. Entries without a sector are appended without a duplicate check,
// and ChooseSoundEnv skips them.
void cGameSoundEnvHandler::SetEntry(const cSectorSoundEnv& aEntry) {
  if (aEntry.mpSector != nullptr) {
    for (cSectorSoundEnv& existing : mlstSectorSoundEnvs) {
      if (existing.mpSector == aEntry.mpSector) {
        existing = aEntry;
        return;
      }
    }
  }
  mlstSectorSoundEnvs.push_back(aEntry);
}

// Takes effect through ChooseSoundEnv, on an update with no fade running and the camera in no
// listed sector.
void cGameSoundEnvHandler::SetDefaultSoundEnv(kes::iSoundEnvironment* apEnv, float afFadeTime) {
  mpDefaultEnv = apEnv;
  mfDefaultFadeTime = afFadeTime;
}

//-----------------------------------------------------------------------
// State

kes::tString cGameSoundEnvHandler::GetCurrentSectorName() const {
  // During a fade this already names the sector being faded to, while GetCurrentEnvName still
  // gives the environment faded from.
  return mpCurrentSector ? mpCurrentSector->GetName() : "None";
}

kes::tString cGameSoundEnvHandler::GetCurrentEnvName() const { return mpCurrentEnv ? mpCurrentEnv->GetName() : "None"; }

kes::tString cGameSoundEnvHandler::GetNewEnvName() const { return mpNewEnv ? mpNewEnv->GetName() : "None"; }

//-----------------------------------------------------------------------
// Update

kes::iLowLevelSound* cGameSoundEnvHandler::GetLowLevelSound() { return mpInit->mpGame->GetSound()->GetLowLevel(); }

bool cGameSoundEnvHandler::GetCameraPosition(kes::cVector3f& avPos) {
  if (mpInit->mpPlayer == nullptr || mpInit->mpPlayer->GetCamera() == nullptr) return false;
  avPos = mpInit->mpPlayer->GetCamera()->GetEyePosition();
  return true;
}

// With a fade time of 1 and steps of 0.25, four updates blend at 0.25, 0.5, 0.75 and 1; the fifth
// finds the count no longer below the time, finishes the fade and chooses again in the same call.
void cGameSoundEnvHandler::Update(float afTimeStep) {
  kes::iLowLevelSound* pLowLevelSound = GetLowLevelSound();
  if (!pLowLevelSound->IsEnvironmentActive()) return;

  if (mbFading) {
    // Two sectors can share an environment; there is nothing to blend then, and the choice goes on
    // in this update.
    if (mpCurrentEnv == mpNewEnv) {
      mbFading = false;
    } else if (mfFadeTime > mfFadeCount) {
      // The camera's place is looked at again only once the fade is over.
      mfFadeCount += afTimeStep;
      pLowLevelSound->FadeSoundEnvironment(mpCurrentEnv, mpNewEnv, mfFadeCount / mfFadeTime);
      return;
    } else {
      FinishFade();
    }
  }
  ChooseSoundEnv();
}

void cGameSoundEnvHandler::ChooseSoundEnv() {
  kes::cVector3f vPos;
  if (!GetCameraPosition(vPos)) return;

  // Equal priorities go to the entry added later; below -1 nothing is ever chosen.
  const cSectorSoundEnv* pChosen = nullptr;
  int lBestPrio = -1;
  // For priorities 3, 1, 3 whose sectors all hold the camera, the first raises the best to 3, the
  // second is skipped and the third wins.
  for (const cSectorSoundEnv& entry : mlstSectorSoundEnvs) {
    if (entry.mlPriority < lBestPrio || entry.mpSector == nullptr) continue;
    if (!kes::cMath::PointBVCollision(vPos, *entry.mpSector->GetBV())) continue;
    pChosen = &entry;
    lBestPrio = entry.mlPriority;
  }

  if (pChosen != nullptr) {
    // Comparing sectors keeps a fade from restarting on each update while the camera stays put.
    if (pChosen->mpSector != mpCurrentSector) {
      StartFade(pChosen->mpSector, pChosen->mpSoundEnv, pChosen->mfFadeTime, pChosen->mlPriority);
    }
  } else if (mpCurrentEnv != mpDefaultEnv) {
    StartFade(nullptr, mpDefaultEnv, mfDefaultFadeTime, -1);
  }
}

// Records the fade's target but leaves mpCurrentEnv as its source; the sound library hears of it
// at the next Update.
void cGameSoundEnvHandler::StartFade(kes::cSector* apSector, kes::iSoundEnvironment* apEnv, float afFadeTime,
                                     int alPrio) {
  mbFading = true;
  mpCurrentSector = apSector;
  mpNewEnv = apEnv;
  mfFadeCount = 0;
  mfFadeTime = afFadeTime;
  mlPrio = alPrio;
}

void cGameSoundEnvHandler::FinishFade() {
  mfFadeCount = mfFadeTime;
  mpCurrentEnv = mpNewEnv;
  GetLowLevelSound()->SetSoundEnvironment(mpNewEnv);
  mbFading = false;
}

void cGameSoundEnvHandler::Reset() {
  GetLowLevelSound()->SetSoundEnvironment(nullptr);
  mfFadeCount = 0;
  mfFadeTime = 0;
  mfDefaultFadeTime = 0;
  mpDefaultEnv = nullptr;
  mpCurrentEnv = nullptr;
  mpNewEnv = nullptr;
  mpCurrentSector = nullptr;
  mlPrio = -1;
  mbFading = false;
  mlstSectorSoundEnvs.clear();
}

//-----------------------------------------------------------------------
// Maps

void cGameSoundEnvHandler::OnWorldLoad() {
  // The map's entries and default have to be set before this call to be considered. A step of 0
  // moves no fade forward but lets a choice be made.
  Update(0);
  // A fade just started: bring the blend to its full value at once.
  if (mbFading) Update(mfFadeTime);
}

void cGameSoundEnvHandler::OnWorldExit() {
  mpDefaultEnv = nullptr;
  mfDefaultFadeTime = kDefaultFadeTimeAfterExit;
  // Settles on the fade's target, so the next map's fade starts from a single environment.
  if (mbFading) FinishFade();
  mlstSectorSoundEnvs.clear();
  // The sector belongs to the world being left, which is destroyed next; a sector of the next map could even be
  // made at the same address and be taken for it. The environment stays applied until the next map chooses.
  mpCurrentSector = nullptr;
}

//-----------------------------------------------------------------------
// Saved state

kes::tString cGameSoundEnvHandler::GetSectorName(kes::cSector* apSector) { return apSector ? apSector->GetName() : ""; }

kes::tString cGameSoundEnvHandler::GetEnvFileName(kes::iSoundEnvironment* apEnv) {
  return apEnv ? apEnv->GetFileName() : "";
}

kes::iSoundEnvironment* cGameSoundEnvHandler::LoadSoundEnv(const kes::tString& asFile) {
  if (asFile.empty()) return nullptr;
  return GetLowLevelSound()->LoadSoundEnvironment(asFile);
}

// The sector is looked up by name in the scene's current world, so that world must be in place
// first. Unlike AddSectorSoundEnv, an entry without a sector is kept here.
void cGameSoundEnvHandler::LoadFromSaveSoundEnv(const kes::tString& asSector, const kes::tString& asSoundEnvFile,
                                                float afFadeTime, int alPriority) {
  kes::cSector* pSector = nullptr;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  if (!asSector.empty() && pWorld != nullptr && pWorld->GetPortalContainer() != nullptr) {
    pSector = pWorld->GetPortalContainer()->GetSector(asSector);
  }

  // Restoring onto a list that already has the sector keeps one entry per sector.
  SetEntry(MakeEntry(pSector, LoadSoundEnv(asSoundEnvFile), afFadeTime, alPriority));
}
