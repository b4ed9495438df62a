// A placed sound source: its start-up, repeats, range switching, voice retries, fades and save
// record.
#include "sound/SoundEntity.h"

#include <algorithm>
#include <cmath>

#include "game/Game.h"
#include "math/Math.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "sound/SoundEntityData.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_cSoundEntity, cSaveData_iEntity3D)
kSerializeVar(msData, eSerializeType_String)
kSerializeVar(mbStopped, eSerializeType_Bool)
kSerializeVar(mbRemoveWhenOver, eSerializeType_Bool)
kSerializeVar(mbStarted, eSerializeType_Bool)
kSerializeVar(mbFadingOut, eSerializeType_Bool)
kSerializeVar(mfVolume, eSerializeType_Float32)
kEndSerialize()
// clang-format on

// Seconds to wait before asking again for a voice that a more important sound took.
static constexpr float kPrioRetryTime = 0.3f;

// One list serves every sound entity. It holds plain pointers and deletes none of them, so a
// callback must be removed before it is destroyed.
tSoundEntityGlobalCallbackList cSoundEntity::mlstGobalCallbacks;

//---------------------------------------------------------------------------------------

iSaveObject* cSaveData_cSoundEntity::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // A sound that had ended and was due for removal leaves nothing to recreate.
  if (mbStopped && mbRemoveWhenOver) return nullptr;
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;
  if (pWorld == nullptr) {
    Warning("No world to recreate sound entity '%s' in!\n", msName.c_str());
    return nullptr;
  }
  cSoundEntity* pEntity = pWorld->CreateSoundEntity(msName, msData, mbRemoveWhenOver);
  if (pEntity == nullptr) return nullptr;
  // The load writes mbStopped, so it must come before the Stop below, whose flag it would
  // otherwise overwrite. A sound saved in the middle of a fade-out comes back stopped, not at its
  // full volume.
  pEntity->LoadFromSaveData(this);
  if (apSaveObjectHandler) apSaveObjectHandler->Add(pEntity);
  if (mbFadingOut) pEntity->Stop(false);
  return pEntity;
}

int cSaveData_cSoundEntity::GetSaveCreatePrio() { return 3; }

// The handler calls this from UpdateEntry just before it deletes the channel. Only a mark is left
// here: the next UpdateLogic finds the channel gone, sees the mark and plans a retry instead of
// ending the entity.
void cSoundEntityChannelCallback::OnPriorityRelease() {
  if (mpEntity->mbStopped || mpEntity->mbFadingOut) return;
  mpEntity->mbPrioRemove = true;
}

//---------------------------------------------------------------------------------------

cSoundEntity::cSoundEntity(const tString& asName, cSoundEntityData* apData, cSoundEntityManager* apSoundEntityManager,
                           cWorld3D* apWorld, cSoundHandler* apSoundHandler, bool abRemoveWhenOver)
    : iEntity3D(asName),
      mpSoundEntityManager(apSoundEntityManager),
      mpSoundHandler(apSoundHandler),
      mpData(apData),
      mpWorld(apWorld),
      mbRemoveWhenOver(abRemoveWhenOver),
      mfIntervalCount(apData->GetInterval()),
      mpSoundCallback(new cSoundEntityChannelCallback()),
      mfVolume(apData->GetVolume()) {
  // The size covers the maximum distance in both directions along each axis: a maximum distance of
  // 20 gives a box 40 wide.
  const float fSize = mpData->GetMaxDistance() * 2;
  mBoundingVolume.SetSize(cVector3f(fSize, fSize, fSize));
  mpSoundCallback->mpEntity = this;

  // Made while the world runs its physics ahead: born finished, so that its world removes it.
  if (mpSoundHandler->GetSilent()) {
    mbStarted = true;
    mbStopped = true;
    mbSkipStartEnd = true;
    mbRemoveWhenOver = true;
    mfVolume = 0;
  } else {
    // Decoded on other threads while the rest of the world loads, before the first play.
    mpSoundHandler->PrepareSoundData(mpData->GetMainSoundName());
    mpSoundHandler->PrepareSoundData(mpData->GetStartSoundName());
  }
}

cSoundEntity::~cSoundEntity() {
  if (mbLog) Log("Delete entity start...");
  for (int i = 0; i < 3; ++i) {
    // The handler deletes channels once they end, so a stored pointer may be stale and must pass
    // the id check before it is used.
    if (mvSounds[i] && mpSoundHandler->IsValidId(mvSounds[i], mvSoundId[i])) {
      // The callback goes with this entity; the stopped channel must not call it.
      mvSounds[i]->SetCallback(nullptr);
      mvSounds[i]->Stop();
    }
  }
  delete mpSoundCallback;
  if (mbLog) Log("end\n");
}

//---------------------------------------------------------------------------------------

bool cSoundEntity::PlaySound(const tString& asName, bool abLoop, eSoundEntityType aType) {
  // Starts one of the entity's three sounds and stores its channel together with its id. An empty
  // name is an unused slot: it returns false and changes no state.
  if (asName.empty()) return false;

  // Without 3D the sound sits at a fixed offset from the listener and moves with it. Being
  // relative, it also gets the handler's top priority instead of one based on distance.
  cVector3f vPos(0, 0, 1);
  bool bRelative = true;
  if (mpData->GetUse3D()) {
    vPos = GetWorldPosition();
    bRelative = false;
  }

  iSoundChannel* pSound =
      mpSoundHandler->Play(asName, abLoop, mfVolume, vPos, mpData->GetMinDistance(), mpData->GetMaxDistance(),
                           eSoundDest_World, bRelative, true, mpData->GetPriority(), eSoundDest_World);
  mvSounds[aType] = pSound;
  if (pSound == nullptr) {
    const bool bNoVoice = mpSoundHandler->GetLastPlayHadNoVoice();
    if (bNoVoice && aType == eSoundEntityType_Main && mpData->GetLoop()) {
      // Every voice is taken by more important sounds: a looping entity waits for one as if its
      // voice had been taken, instead of stopping for good; a missed repeat is just skipped.
      if (mpData->GetInterval() == 0) mbPrioRemove = true;
      return false;
    }
    // With mbPrioRemove set this is a retry for a lost voice. Its failure is neither reported nor
    // allowed to stop the entity, so UpdateLogic can try again after the wait.
    if (!mbPrioRemove) {
      // A sound played once that finds every voice taken by more important ones is not heard,
      // as a quieter sound among louder ones: the pool's normal state, not a fault. A file that
      // could not be loaded has been told with its reason.
      if (!bNoVoice && !mpSoundHandler->GetLastPlayRefused())
        Error("Couldn't play sound '%s' for sound entity %s\n", asName.c_str(), msName.c_str());
      if (aType == eSoundEntityType_Main) mbStopped = true;
    }
    return false;
  }

  pSound->SetBlockable(mpData->GetBlockable());
  pSound->SetBlockVolumeMul(mpData->GetBlockVolumeMul());
  pSound->SetPriorityModifier(mpData->GetPriority());
  pSound->SetPriority(pSound->GetPriority());
  mvSoundId[aType] = pSound->GetId();
  // Start and stop sounds need no callback: they play once, and the handler reports a lost voice
  // only for looping channels.
  if (aType == eSoundEntityType_Main) pSound->SetCallback(mpSoundCallback);
  return true;
}

// Shared by Play, FadeIn and the return into range in UpdateLogic. The last two pass false, so the
// main sound begins without the start sound.
void cSoundEntity::StartPlaying(bool abPlayStart) {
  mbStopped = false;
  mbOutOfRange = false;
  mbFadingOut = false;

  if (abPlayStart && !mbSkipStartEnd && mpData->GetLoop() && !mpData->GetStartSoundName().empty()) {
    PlaySound(mpData->GetStartSoundName(), false, eSoundEntityType_Start);
    // UpdateLogic takes the end of a channel as the end of the entity only while mbStarted is
    // true. Clearing it lets the start sound run out and the main sound follow.
    mbStarted = false;
  }
  // If the start sound could not be played its slot is empty, and the main sound begins at once.
  // Loops with an interval are left to UpdateLogic, which times their repeats.
  if (!Holds(eSoundEntityType_Main) && !Holds(eSoundEntityType_Start) &&
      (!mpData->GetLoop() || mpData->GetInterval() == 0)) {
    PlaySound(mpData->GetMainSoundName(), mpData->GetLoop(), eSoundEntityType_Main);
    mbStarted = true;
  }
}

void cSoundEntity::Play(bool abPlayStart) {
  if (mpSoundHandler->GetSilent()) return;
  if (mbLog) Log("Play entity start...");
  StartPlaying(abPlayStart);
  if (mbLog) Log("end\n");
}

void cSoundEntity::StopChannel(eSoundEntityType aType) {
  // The handler may have deleted the channel already, so the id is checked first. After Stop the
  // handler still owns the channel and deletes it in its own update; the entity just forgets the
  // pointer.
  if (mvSounds[aType] && mpSoundHandler->IsValidId(mvSounds[aType], mvSoundId[aType])) mvSounds[aType]->Stop();
  mvSounds[aType] = nullptr;
}

void cSoundEntity::Stop(bool abPlayEnd) {
  if (mbStopped) return;
  mbStopped = true;
  mbOutOfRange = false;
  // With no main sound held, for example between two repeats or out of range, there is nothing to
  // end and no stop sound is played.
  if (!Holds(eSoundEntityType_Main)) return;

  if (mbLog) Log("Stop entity start...");
  if (mpData->GetLoop() && abPlayEnd && !mbSkipStartEnd) {
    PlaySound(mpData->GetStopSoundName(), false, eSoundEntityType_Stop);
  }
  StopChannel(eSoundEntityType_Main);
  if (mbLog) Log("End\n");
}

void cSoundEntity::FadeIn(float afSpeed) {
  if (mpSoundHandler->GetSilent()) return;
  if (mbLog) Log("Fade in entity start...");
  // The start sound is skipped so that the main channel exists right away and its entry can be
  // faded. A speed of 0.5 takes the multiplier from 0 to 1 in two seconds. A loop with an interval
  // has no main channel yet, so no fade is set.
  StartPlaying(false);
  cSoundEntry* pEntry = GetSoundEntry(eSoundEntityType_Main);
  if (pEntry) {
    pEntry->mfNormalVolumeMul = 0;
    pEntry->mfNormalVolumeFadeDest = 1;
    pEntry->mfNormalVolumeFadeSpeed = std::fabs(afSpeed);
  }
  if (mbLog) Log("end\n");
}

void cSoundEntity::FadeOut(float afSpeed) {
  mbFadingOut = true;
  if (mpSoundHandler->GetSilent()) return;
  if (mbLog) Log("Fade out entity start...");
  cSoundEntry* pEntry = GetSoundEntry(eSoundEntityType_Main);
  if (pEntry) {
    pEntry->mfNormalVolumeFadeDest = 0;
    // The negative rate lets the entry stop its channel on reaching 0. For a continuous sound,
    // UpdateLogic then finds the channel gone and sets mbStopped. At a speed of 0.25 a fade from
    // full volume takes four seconds.
    pEntry->mfNormalVolumeFadeSpeed = -std::fabs(afSpeed);
  } else {
    mbStopped = true;
  }
  if (mbLog) Log("end\n");
}

// The stop sound plays after mbStopped is set. Counting the entity as stopped before that slot is
// cleared would let it be removed, and the destructor would cut the stop sound off.
bool cSoundEntity::IsStopped() { return mbStopped && mvSounds[eSoundEntityType_Stop] == nullptr; }

// The result points into the handler's list and must be fetched anew for each use, since the
// handler erases entries when their sounds end.
cSoundEntry* cSoundEntity::GetSoundEntry(eSoundEntityType aType) {
  if (mvSounds[aType] == nullptr || !mpSoundHandler->IsValidId(mvSounds[aType], mvSoundId[aType])) return nullptr;
  return mpSoundHandler->GetEntryFromSound(mvSounds[aType]);
}

float cSoundEntity::GetListenerSqrLength() {
  cSound* pSound = mpWorld ? mpWorld->GetSound() : nullptr;
  const cVector3f vListener =
      pSound && pSound->GetLowLevel() ? pSound->GetLowLevel()->GetListenerPosition() : cVector3f(0, 0, 0);
  return (GetWorldPosition() - vListener).SqrLength();
}

//---------------------------------------------------------------------------------------

void cSoundEntity::UpdateLogic(float afTimeStep) {
  if (mpSoundHandler->GetSilent()) return;
  // While the retry wait runs, the rest of the update is skipped, including range checks and the
  // position updates of held channels.
  if (mfSleepCount > 0) {
    mfSleepCount -= afTimeStep;
    return;
  }

  const float fMaxDist = mpData->GetMaxDistance();
  if (mbOutOfRange && !mbStopped) {
    if (GetListenerSqrLength() < fMaxDist * fMaxDist) {
      StartPlaying(false);
      mbOutOfRange = false;
    } else {
      return;
    }
  }

  if (mbLog) Log("Update entity start...");

  for (int i = 0; i < 3; ++i) {
    iSoundChannel* pSound = mvSounds[i];
    if (pSound == nullptr) continue;
    if (mpSoundHandler->IsValidId(pSound, mvSoundId[i])) {
      if (!pSound->GetPositionRelative()) pSound->SetPosition(GetWorldPosition());
      continue;
    }
    // The handler has deleted this channel. What follows depends on why: a lost voice leads to a
    // retry, a normal end may stop the entity, and an interval loop just waits for its next
    // repeat.
    mvSounds[i] = nullptr;
    if (i == eSoundEntityType_Main && mbPrioRemove) {
      if (!mbStopped) {
        mbStarted = false;
        mfSleepCount = kPrioRetryTime;
      }
    } else if ((mpData->GetInterval() == 0 || !mpData->GetLoop()) && mbStarted) {
      // A one-shot or continuous main sound has ended.
      mbStopped = true;
    }
  }

  if (!mbStopped) {
    const bool bLoop = mpData->GetLoop();
    const float fInterval = mpData->GetInterval();
    // Reached when the start sound has run out or a retry is due. An entity whose sound ended in
    // the loop above is already marked stopped and does not start again.
    if (!Holds(eSoundEntityType_Main) && !Holds(eSoundEntityType_Start) && (!bLoop || fInterval == 0)) {
      if (PlaySound(mpData->GetMainSoundName(), bLoop, eSoundEntityType_Main)) {
        mbStarted = true;
        mbPrioRemove = false;
        // A copy: a callback may remove itself.
        tSoundEntityGlobalCallbackList lstCallbacks = mlstGobalCallbacks;
        for (iSoundEntityGlobalCallback* pCallback : lstCallbacks) pCallback->OnStart(this);
      } else if (mbPrioRemove) {
        mfSleepCount = kPrioRetryTime;
      }
    }

    if (bLoop && fInterval > 0 && !Holds(eSoundEntityType_Main) && !Holds(eSoundEntityType_Start)) {
      mfIntervalCount += afTimeStep;
      // The constructor sets the count to the full interval, so the first play is due at the first
      // update that gets here. The count restarts even when the random draw skips the play.
      if (mfIntervalCount >= fInterval) {
        const float fRand = cMath::RandRectf(0, 1);
        // The random value is the chance of playing at each interval: 0.25 plays about one time in
        // four. Zero is taken as no chance set and plays every time.
        if (mpData->GetRandom() >= fRand || mpData->GetRandom() == 0) {
          PlaySound(mpData->GetMainSoundName(), false, eSoundEntityType_Main);
        }
        mfIntervalCount = 0;
      }
    }

    if (!Holds(eSoundEntityType_Start) && bLoop && mpData->GetUse3D()) {
      // The sound stops one unit beyond the maximum distance but resumes only inside it. With a
      // maximum of 10 it stops past 11 and returns below 10, so a listener at the edge does not
      // restart it over and over. One-shots are not cut off here.
      if (GetListenerSqrLength() > (fMaxDist + 1) * (fMaxDist + 1)) {
        StopChannel(eSoundEntityType_Main);
        mbOutOfRange = true;
      }
    }
  }

  if (mbLog) Log("end\n");
}

//---------------------------------------------------------------------------------------

void cSoundEntity::AddGlobalCallback(iSoundEntityGlobalCallback* apCallback) {
  mlstGobalCallbacks.push_back(apCallback);
}

void cSoundEntity::RemoveGlobalCallback(iSoundEntityGlobalCallback* apCallback) {
  // Only the first match is erased, so a callback added twice has to be removed twice.
  auto it = std::find(mlstGobalCallbacks.begin(), mlstGobalCallbacks.end(), apCallback);
  if (it != mlstGobalCallbacks.end()) mlstGobalCallbacks.erase(it);
}

iSaveData* cSoundEntity::CreateSaveData() { return new cSaveData_cSoundEntity(); }

void cSoundEntity::SaveToSaveData(iSaveData* apSaveData) {
  iEntity3D::SaveToSaveData(apSaveData);
  cSaveData_cSoundEntity* pData = static_cast<cSaveData_cSoundEntity*>(apSaveData);
  pData->msData = mpData ? mpData->GetName() : "";
  pData->mbStopped = mbStopped;
  pData->mbRemoveWhenOver = mbRemoveWhenOver;
  pData->mbStarted = mbStarted;
  pData->mbFadingOut = mbFadingOut;
  pData->mfVolume = mfVolume;
}

void cSoundEntity::LoadFromSaveData(iSaveData* apSaveData) {
  iEntity3D::LoadFromSaveData(apSaveData);
  cSaveData_cSoundEntity* pData = static_cast<cSaveData_cSoundEntity*>(apSaveData);
  // These values replace the ones the constructor took from the sound entity's data. The fading
  // flag is not restored here, because CreateSaveObject turns it into a stop afterwards.
  mfVolume = pData->mfVolume;
  mbStopped = pData->mbStopped;
  mbRemoveWhenOver = pData->mbRemoveWhenOver;
}

}  // namespace kes
