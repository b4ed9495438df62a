// Playing sounds by name: variants, stream fallback, priorities, fades, global volume and speed,
// distance attenuation and occlusion.
#include "sound/SoundHandler.h"

#include <cmath>

#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundData.h"
#include "sound/SoundManager.h"
#include "system/Log.h"

namespace kes {

// Voice priorities of a world sound above its base: inside the minimum distance, inside the
// maximum distance; every other sound takes the top.
static constexpr int kPrioInsideMin = 100;
static constexpr int kPrioInsideMax = 10;
static constexpr int kPrioTop = 255;
// Streams play above every sample voice.
static constexpr int kStreamPrio = 256;
// One occlusion ray per blockable sound every this many in-range updates (about twice a second
// at 60 updates a second).
static constexpr int kRayInterval = 30;
// Blocking fades: a full fade to blocked takes 0.55 s, back to clear 0.2 s.
static constexpr float kBlockFadeSpeed = -1.0f / 0.55f;
static constexpr float kClearFadeSpeed = 5.0f;
// Filter flags of a blocked sound: every path.
static constexpr int kBlockedFilterFlags = 15;

// The files a play looked for, quoted, for the line that says none was there: those of its
// first variant (or of the numbered name itself), then those of its stream.
static tString FilesLookedFor(cSoundManager* apManager, const tString& asVariant, const tString& asName) {
  std::list<tString> lstFiles = apManager->FileNamesOf(asVariant);
  lstFiles.splice(lstFiles.end(), apManager->FileNamesOf("stream_" + asName));
  tString sText;
  size_t lLeft = lstFiles.size();
  for (const tString& sFile : lstFiles) {
    sText += "'" + sFile + "'";
    --lLeft;
    // The count is of files still to come, so three names read as 'a', 'b' or 'c': two left gives
    // a comma, one left gives "or", none left gives nothing.
    if (lLeft > 1) sText += ", ";
    if (lLeft == 1) sText += " or ";
  }
  return sText;
}

//---------------------------------------------------------------------------------------

void cSoundEntry::Update(float afTimeStep) {
  // Moves the fade multiplier and lands exactly on the target, so that this comparison ends the
  // fade. From 0.3 towards 0 at a speed of -2 and a step of 0.2 it would reach -0.1, is raised to
  // 0 and is done.
  if (mfNormalVolumeMul != mfNormalVolumeFadeDest) {
    mfNormalVolumeMul += mfNormalVolumeFadeSpeed * afTimeStep;
    if (mfNormalVolumeMul < 0) mfNormalVolumeMul = 0;
    if (mfNormalVolumeMul > 1) mfNormalVolumeMul = 1;
    if (mfNormalVolumeFadeSpeed >= 0) {
      if (mfNormalVolumeMul >= mfNormalVolumeFadeDest) mfNormalVolumeMul = mfNormalVolumeFadeDest;
    } else {
      if (mfNormalVolumeMul <= mfNormalVolumeFadeDest) mfNormalVolumeMul = mfNormalVolumeFadeDest;
    }
  }
  // A finished fade-out ends the sound. A fade-in also starts at 0 but has a target of 1, so it is
  // not stopped here.
  if (std::fabs(mfNormalVolumeFadeDest) < 0.001f && std::fabs(mfNormalVolumeMul) < 0.001f &&
      mfNormalVolumeFadeSpeed <= 0) {
    mpSound->Stop();
  }
}

// Bodies that do not block sound are left out of the ray test, so that any hit reported to
// OnIntersect means an obstacle.
bool cSoundRayCallback::BeforeIntersect(iPhysicsBody* apBody) { return apBody->GetBlocksSound(); }

bool cSoundRayCallback::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  (void)apBody;
  (void)apParams;
  // One blocking body settles the question, so no further hits are needed.
  mbIntersected = true;
  return false;
}

//---------------------------------------------------------------------------------------

cSoundHandler::cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources)
    : mpLowLevelSound(apLowLevelSound), mpResources(apResources) {}

cSoundHandler::~cSoundHandler() {
  DeleteAll(mlstGuiSounds);
  DeleteAll(mlstWorldSounds);
}

void cSoundHandler::DeleteAll(tSoundEntryList& alstEntries) {
  for (cSoundEntry& entry : alstEntries) {
    entry.mpSound->Stop();
    // The handler owns every channel in its lists. Others, such as sound entities, keep only a
    // pointer and an id and must ask IsValidId before using them.
    delete entry.mpSound;
  }
  alstEntries.clear();
}

// The listener matrix maps listener-relative positions to world space.
static cVector3f RelToWorld(iLowLevelSound* apLowLevel, const cVector3f& avRel) {
  return apLowLevel ? cMath::MatrixMul(apLowLevel->GetListenerMatrix(), avRel) : avRel;
}

static cVector3f ListenerPos(iLowLevelSound* apLowLevel) {
  return apLowLevel ? apLowLevel->GetListenerPosition() : cVector3f(0, 0, 0);
}

//---------------------------------------------------------------------------------------

iSoundChannel* cSoundHandler::Play(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos,
                                   float afMinDist, float afMaxDist, eSoundDest mType, bool abRelative, bool ab3D,
                                   int alPriorityModifier, eSoundDest aEffectType) {
  if (asName.empty()) return nullptr;

  int lPrio = kPrioTop;
  if (mType == eSoundDest_World && !abRelative) {
    // With a base of 5, a minimum of 4 and a maximum of 20, a sound at distance 3 gets 105, one at
    // 10 gets 15 and one at 30 stays at 5. Near sounds thus win voices over far ones.
    lPrio = alPriorityModifier;
    const float fDist = (avPos - ListenerPos(mpLowLevelSound)).Length();
    if (fDist < afMinDist) {
      lPrio += kPrioInsideMin;
    } else if (fDist < afMaxDist) {
      lPrio += kPrioInsideMax;
    }
  }

  iSoundChannel* pSound = CreateChannel(asName, lPrio);
  if (pSound == nullptr) {
    if (!mbLastPlayRefused)
      Warning("Can't find sound '%s' (may also be due too many sounds playing).\n", asName.c_str());
    return nullptr;
  }

  pSound->SetLooping(abLoop);
  pSound->SetMinDistance(afMinDist);
  pSound->SetMaxDistance(afMaxDist);
  pSound->Set3D(ab3D);
  pSound->SetPriority(lPrio);
  if (aEffectType == eSoundDest_World) pSound->SetAffectedByEnv(true);

  if (mType == eSoundDest_Gui) {
    pSound->SetPositionRelative(true);
  } else {
    pSound->SetPositionRelative(abRelative);
  }
  // A relative sound keeps its offset as well as a world position. The listener moves, so
  // UpdateEntry works the world position out again from the offset at each update.
  if (pSound->GetPositionRelative()) {
    pSound->SetRelPosition(avPos);
    pSound->SetPosition(RelToWorld(mpLowLevelSound, avPos));
  } else {
    pSound->SetPosition(avPos);
  }
  // Each play gets a new number. A later channel may be allocated at the address of a deleted one,
  // and the id is what tells them apart.
  pSound->SetId(mlIdCount);

  cSoundEntry entry;
  entry.msName = asName;
  entry.mpSound = pSound;
  entry.mfNormalVolume = afVolume;
  entry.meEffectType = aEffectType;

  // A world sound gets its real volume at its first update.
  pSound->SetVolume(mType == eSoundDest_Gui ? afVolume : 0);

  // In silent mode the caller still gets a listed channel. It is no longer looping, paused or
  // playing, so the next update removes it.
  if (mbSilent) {
    pSound->SetLooping(false);
    pSound->SetPaused(false);
    pSound->Stop();
  } else {
    pSound->Play();
  }

  // The list decides which sounds StopAll, PauseAll and ResumeAll reach, while the entry's effect
  // type decides whether the global volume and speed apply. The two may differ.
  if (mType == eSoundDest_Gui) {
    mlstGuiSounds.push_back(entry);
  } else {
    mlstWorldSounds.push_back(entry);
  }
  ++mlIdCount;
  return pSound;
}

iSoundChannel* cSoundHandler::PlayGui(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos,
                                      eSoundDest aEffectType) {
  return Play(asName, abLoop, afVolume, avPos, 1.0f, 1000.0f, eSoundDest_Gui, true, false, 0, aEffectType);
}

iSoundChannel* cSoundHandler::PlayStream(const tString& asFileName, bool abLoop, float afVolume, bool ab3D,
                                         eSoundDest aEffectType) {
  mbLastPlayRefused = false;
  if (asFileName.empty()) return nullptr;
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  iSoundData* pData = pManager ? pManager->CreateSoundData(asFileName, true, abLoop) : nullptr;
  if (pData == nullptr) {
    // A refused load has already been reported with its reason, so the general error is left out.
    mbLastPlayRefused = pManager && pManager->GetLastLoadRefused();
    if (!mbLastPlayRefused) Error("Couldn't load stream '%s'\n", asFileName.c_str());
    return nullptr;
  }
  iSoundChannel* pSound = pData->CreateChannel(kStreamPrio);
  if (pSound == nullptr) {
    Error("Can't create sound channel for '%s'\n", asFileName.c_str());
    // Without a channel nothing would ever unload the stream.
    pManager->DestroyUnusedStream(pData);
    return nullptr;
  }

  if (mbSilent) {
    pSound->SetPaused(false);
    pSound->Stop();
  } else {
    pSound->Play();
  }
  pSound->SetId(mlIdCount);
  pSound->Set3D(ab3D);

  cSoundEntry entry;
  entry.msName = asFileName;
  entry.mpSound = pSound;
  entry.mfNormalVolume = afVolume;
  entry.mbStream = true;
  entry.meEffectType = aEffectType;

  pSound->SetPositionRelative(true);
  pSound->SetRelPosition(cVector3f(0, 0, 1));
  pSound->SetPosition(RelToWorld(mpLowLevelSound, cVector3f(0, 0, 1)));

  // Streams go into the GUI list whatever their effect type, so pausing or stopping the GUI sounds
  // includes them.
  mlstGuiSounds.push_back(entry);
  ++mlIdCount;
  return pSound;
}

// Finds the data for a name and asks it for a voice. A name ending in a variant number is loaded
// as it stands, any other gets a random numbered variant, and if there is none the "stream_" file
// is tried. The two flags tell the caller why a null came back.
iSoundChannel* cSoundHandler::CreateChannel(const tString& asName, int alPriority) {
  mbLastPlayHadNoVoice = false;
  mbLastPlayRefused = false;
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  if (pManager == nullptr) return nullptr;

  iSoundData* pData = nullptr;
  if (IsNumberedVariant(asName)) {
    pData = pManager->CreateSoundData(asName, false);
  } else {
    int lPrevious = -1;
    // A name seen for the first time leaves the previous number at -1, which no variant has, so
    // its first pick is free.
    auto it = m_mapPreviousEntryNumbers.find(asName);
    if (it == m_mapPreviousEntryNumbers.end()) {
      m_mapPreviousEntryNumbers.insert(std::make_pair(asName, 0));
    } else {
      lPrevious = it->second;
    }

    const int lCount = LoadVariants(pManager, asName);
    if (lCount > 0) {
      // With three variants and 2 played last, the draw repeats until it gives 1 or 3. With two, a
      // ban on repeats would make them strictly alternate, and with one the loop would never end.
      int lNext = cMath::RandRectl(1, lCount);
      // With three or more variants the same one never plays twice in a row.
      if (lCount > 2) {
        while (lNext == lPrevious) lNext = cMath::RandRectl(1, lCount);
      }
      m_mapPreviousEntryNumbers[asName] = lNext;
      pData = pManager->CreateSoundData(asName + cString::ToString(lNext), false);
    }
  }

  // A file of the sound that could not be loaded has been told; no stream stands in for it.
  if (pData == nullptr && pManager->GetLastLoadRefused()) {
    mbLastPlayRefused = true;
    return nullptr;
  }
  if (pData == nullptr) {
    pData = pManager->CreateSoundData("stream_" + asName, true, false);
    if (pData == nullptr) {
      mbLastPlayRefused = pManager->GetLastLoadRefused();
      if (!mbLastPlayRefused) {
        Error("Couldn't stream sound '%s': no file %s in the resource folders\n", asName.c_str(),
              FilesLookedFor(pManager, IsNumberedVariant(asName) ? asName : asName + "1", asName).c_str());
      }
      return nullptr;
    }
  }
  iSoundChannel* pChannel = pData->CreateChannel(alPriority);
  // The sound data was found at this point, so a null channel means that no voice was free.
  // Callers use this to tell a busy moment from a missing file.
  mbLastPlayHadNoVoice = pChannel == nullptr;
  // A stream without a channel would never be unloaded.
  if (pChannel == nullptr) pManager->DestroyUnusedStream(pData);
  return pChannel;
}

int cSoundHandler::LoadSoundData(const tString& asName) {
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  if (pManager == nullptr) return 0;
  // The result is the number of variants loaded, so a name that already carries its number can
  // only give 1 or 0.
  if (IsNumberedVariant(asName)) return pManager->CreateSoundData(asName, false) != nullptr ? 1 : 0;
  return LoadVariants(pManager, asName);
}

void cSoundHandler::PrepareSoundData(const tString& asName) {
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  if (pManager == nullptr || asName.empty()) return;
  if (IsNumberedVariant(asName)) {
    pManager->PrepareSoundData(asName);
    return;
  }
  // Uses the same names as LoadVariants and ends at the first number that cannot be prepared. The
  // work is all in the loop condition.
  for (int i = 1; pManager->PrepareSoundData(asName + cString::ToString(i)); ++i) {
  }
}

bool cSoundHandler::IsNumberedVariant(const tString& asName) {
  // Only the last character counts: "door3" names one variant, while a name ending in a letter or
  // in 0 is a base name to which numbers are added.
  const int lNum = cString::ToInt(cString::GetLastChar(asName).c_str(), 0);
  return lNum >= 1 && lNum <= 9;
}

int cSoundHandler::LoadVariants(cSoundManager* apManager, const tString& asName) {
  // Counts up from 1 until a load fails, so the numbers must have no gaps: with files 1, 2 and 4
  // the result is 2 and the fourth is never picked.
  int lCount = 0;
  while (apManager->CreateSoundData(asName + cString::ToString(lCount + 1), false) != nullptr) ++lCount;
  return lCount;
}

//---------------------------------------------------------------------------------------

bool cSoundHandler::Stop(const tString& asName) {
  // Stops only the first entry found under the name, even if the same sound is playing several
  // times.
  cSoundEntry* pEntry = GetEntry(asName);
  if (pEntry == nullptr) return false;
  pEntry->mpSound->Stop();
  return true;
}

bool cSoundHandler::StopAllExcept(const tString& asName) {
  (void)asName;
  return false;
}

void cSoundHandler::StopAll(unsigned int alTypes) {
  if (alTypes & eSoundDest_Gui) {
    for (cSoundEntry& entry : mlstGuiSounds) {
      // UpdateEntry keeps paused channels alive, so a sound stopped while paused would stay in the
      // list if the pause were not lifted first.
      entry.mpSound->SetPaused(false);
      entry.mpSound->Stop();
    }
  }
  if (alTypes & eSoundDest_World) {
    for (cSoundEntry& entry : mlstWorldSounds) {
      entry.mpSound->SetPaused(false);
      entry.mpSound->Stop();
    }
  }
}

void cSoundHandler::PauseAll(unsigned int alTypes) {
  if (alTypes & eSoundDest_Gui) {
    // A paused channel is kept in its list and gathers no played time until ResumeAll.
    for (cSoundEntry& entry : mlstGuiSounds) entry.mpSound->SetPaused(true);
  }
  if (alTypes & eSoundDest_World) {
    for (cSoundEntry& entry : mlstWorldSounds) entry.mpSound->SetPaused(true);
  }
}

void cSoundHandler::ResumeAll(unsigned int alTypes) {
  if (alTypes & eSoundDest_Gui) {
    for (cSoundEntry& entry : mlstGuiSounds) entry.mpSound->SetPaused(false);
  }
  if (alTypes & eSoundDest_World) {
    for (cSoundEntry& entry : mlstWorldSounds) entry.mpSound->SetPaused(false);
  }
}

bool cSoundHandler::IsPlaying(const tString& asName) {
  cSoundEntry* pEntry = GetEntry(asName);
  return pEntry ? pEntry->mpSound->IsPlaying() : false;
}

// Compares addresses only. A new channel may have taken the address of a deleted one, so a pointer
// held over time needs IsValidId.
bool cSoundHandler::IsValid(iSoundChannel* apChannel) {
  for (cSoundEntry& entry : mlstWorldSounds) {
    if (entry.mpSound == apChannel) return true;
  }
  for (cSoundEntry& entry : mlstGuiSounds) {
    if (entry.mpSound == apChannel) return true;
  }
  return false;
}

bool cSoundHandler::IsValidId(iSoundChannel* apChannel, int alId) {
  if (apChannel == nullptr) return false;
  for (cSoundEntry& entry : mlstWorldSounds) {
    // The id is read through the list's own pointer and only after the addresses match, so a stale
    // pointer passed in is never followed.
    if (entry.mpSound == apChannel && entry.mpSound->GetId() == alId) return true;
  }
  for (cSoundEntry& entry : mlstGuiSounds) {
    if (entry.mpSound == apChannel && entry.mpSound->GetId() == alId) return true;
  }
  return false;
}

cSoundEntry* cSoundHandler::GetEntry(const tString& asName) {
  // Letter case is ignored and GUI sounds are searched before world sounds; with duplicates the
  // first one found is returned.
  const tString sLowName = cString::ToLowerCase(asName);
  for (cSoundEntry& entry : mlstGuiSounds) {
    if (cString::ToLowerCase(entry.msName) == sLowName) return &entry;
  }
  for (cSoundEntry& entry : mlstWorldSounds) {
    if (cString::ToLowerCase(entry.msName) == sLowName) return &entry;
  }
  return nullptr;
}

// The entry returned lives in the handler's list and must not be kept past Update, which erases
// entries whose sound has ended.
cSoundEntry* cSoundHandler::GetEntryFromSound(iSoundChannel* apSound) {
  for (cSoundEntry& entry : mlstGuiSounds) {
    if (entry.mpSound == apSound) return &entry;
  }
  for (cSoundEntry& entry : mlstWorldSounds) {
    if (entry.mpSound == apSound) return &entry;
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------

// Gives the rate the sign of the change from afCurrent to afTarget.
static float SignedRate(float afTarget, float afCurrent, float afRate) {
  // Callers may give the rate with either sign: going from 1 to 0.2 with a rate of 0.5 gives -0.5,
  // so the step always heads for the target.
  if ((afTarget > afCurrent && afRate < 0) || (afTarget < afCurrent && afRate > 0)) return -afRate;
  return afRate;
}

void cSoundHandler::SetSpeed(float afSpeed, float afRate, unsigned int alAffectedTypes) {
  mfNewSpeed = afSpeed;
  mfSpeedRate = SignedRate(afSpeed, mfSpeed, afRate);
  mlSpeedAffected = alAffectedTypes;
  // A rate of 0 means at once. Without this jump StepTowards would add nothing at each step and
  // never arrive.
  if (afRate == 0) mfSpeed = afSpeed;
}

void cSoundHandler::SetVolume(float afVolume, float afRate, unsigned int alAffectedTypes) {
  mfNewVolume = afVolume;
  mfVolumeRate = SignedRate(afVolume, mfVolume, afRate);
  // Types left out of the mask play at full global volume from the next update on, without a fade.
  mlVolumeAffected = alAffectedTypes;
  if (afRate == 0) mfVolume = afVolume;
}

// Moves afValue towards afTarget at afRate per second, stopping at the target once passed.
static void StepTowards(float& afValue, float afTarget, float afRate, float afTimeStep) {
  if (afValue == afTarget) return;
  afValue += afRate * afTimeStep;
  // From 0.9 towards 1 at a rate of 2 and a step of 0.1 the sum is 1.1, which is cut back to 1.
  // The sign of the rate tells which side counts as past.
  if ((afRate > 0 && afValue > afTarget) || (afRate < 0 && afValue < afTarget)) afValue = afTarget;
}

void cSoundHandler::Update(float afTimeStep) {
  // The global speed and volume move first, so that all entries in this step use the same new
  // values.
  StepTowards(mfSpeed, mfNewSpeed, mfSpeedRate, afTimeStep);
  StepTowards(mfVolume, mfNewVolume, mfVolumeRate, afTimeStep);

  for (tSoundEntryListIt it = mlstGuiSounds.begin(); it != mlstGuiSounds.end();) {
    if (UpdateEntry(&*it, afTimeStep, eSoundDest_Gui)) {
      ++it;
    } else {
      // UpdateEntry has already deleted the channel when it returns false. The erase drops the
      // dead entry and gives the next one to visit.
      it = mlstGuiSounds.erase(it);
    }
  }
  for (tSoundEntryListIt it = mlstWorldSounds.begin(); it != mlstWorldSounds.end();) {
    if (UpdateEntry(&*it, afTimeStep, eSoundDest_World)) {
      ++it;
    } else {
      it = mlstWorldSounds.erase(it);
    }
  }
}

float cSoundHandler::GlobalVolume(const cSoundEntry* apEntry) const {
  return (mlVolumeAffected & apEntry->meEffectType) ? mfVolume : 1.0f;
}

bool cSoundHandler::UpdateEntry(cSoundEntry* apEntry, float afTimeStep, unsigned int alListType) {
  iSoundChannel* pSound = apEntry->mpSound;
  // The fade comes before the check for the end, so a sound whose fade-out has just finished can
  // be removed in this same update.
  apEntry->Update(afTimeStep);
  if (!pSound->GetPaused()) pSound->AddPlayedTime(afTimeStep * pSound->GetSpeed());

  // A paused channel may report that it is not playing, so the pause is checked too, or pausing a
  // sound would delete it.
  if (!pSound->IsPlaying() && !pSound->GetPaused()) {
    // A looping voice that ended without Stop lost its voice to a more important sound.
    if (!pSound->GetStopUsed() && pSound->GetCallback() && pSound->GetLooping() &&
        apEntry->mfNormalVolumeFadeDest != 0) {
      // The callback must run before the delete below. Sounds fading out to 0 are left out, since
      // their end is wanted and needs no retry.
      pSound->GetCallback()->OnPriorityRelease();
    }
    pSound->Stop();
    delete pSound;
    return false;
  }

  float fSpeed = apEntry->mfNormalSpeed;
  if (mlSpeedAffected & apEntry->meEffectType) fSpeed *= mfSpeed;
  if (pSound->GetSpeed() != fSpeed) pSound->SetSpeed(fSpeed);

  StepTowards(apEntry->mfBlockMul, apEntry->mfBlockFadeDest, apEntry->mfBlockFadeSpeed, afTimeStep);

  // A 3D stream without a world keeps this volume, because UpdateDistanceVolume3D returns early
  // then. In the other cases the code below sets the volume again.
  if (apEntry->mbStream) {
    pSound->SetVolume(apEntry->mfNormalVolume * apEntry->mfNormalVolumeMul * mfVolume);
  }

  if (pSound->Get3D()) {
    // At the first update the occlusion takes its value at once instead of fading, so a sound that
    // starts behind a wall is not heard clearly for a moment.
    UpdateDistanceVolume3D(apEntry, afTimeStep, !apEntry->mbFirstTime, alListType);
  } else if (pSound->GetPositionRelative()) {
    pSound->SetPosition(RelToWorld(mpLowLevelSound, pSound->GetRelPosition()));
    pSound->SetVolume(apEntry->mfNormalVolume * apEntry->mfNormalVolumeMul * GlobalVolume(apEntry));
  } else {
    const cVector3f vListener = ListenerPos(mpLowLevelSound);
    const float fDist = cMath::Dist2D(pSound->GetPosition(), vListener);
    const float fMin = pSound->GetMinDistance();
    const float fMax = pSound->GetMaxDistance();
    // With a minimum of 2 and a maximum of 10, distance 6 gives half the volume. Testing the
    // maximum first also means that equal limits never reach the division below.
    if (fDist >= fMax) {
      pSound->SetVolume(0);
    } else if (fDist < fMin) {
      pSound->SetVolume(apEntry->mfNormalVolume);
    } else {
      pSound->SetVolume((1 - (fDist - fMin) / (fMax - fMin)) * apEntry->mfNormalVolume);
    }
    // No pan without a range to measure it against.
    if (fMax > 0) {
      const float fDX = pSound->GetPosition().x - vListener.x;
      // A sound level with the listener on x gives 0.5. At the full range the pan is 0.9 on the
      // positive side and 0.1 on the negative, so it never reaches either end.
      pSound->SetPan(1 - (fDX / fMax * -0.4f + 0.5f));
    }
  }

  apEntry->mbFirstTime = false;
  return true;
}

void cSoundHandler::UpdateDistanceVolume3D(cSoundEntry* apEntry, float afTimeStep, bool abFade,
                                           unsigned int alListType) {
  (void)afTimeStep;
  (void)alListType;
  // Without a world, volume and position stay as they are; a world sound then remains at the 0
  // that Play gave it.
  if (mpWorld3D == nullptr) return;
  iSoundChannel* pSound = apEntry->mpSound;

  if (pSound->GetPositionRelative()) {
    pSound->SetPosition(RelToWorld(mpLowLevelSound, pSound->GetRelPosition()));
    pSound->SetVolume(apEntry->mfNormalVolume * apEntry->mfNormalVolumeMul * GlobalVolume(apEntry));
    return;
  }

  const cVector3f vListener = ListenerPos(mpLowLevelSound);
  const float fDist = (pSound->GetPosition() - vListener).Length();
  const float fMin = pSound->GetMinDistance();
  const float fMax = pSound->GetMaxDistance();
  if (fDist >= fMax) {
    pSound->SetVolume(0);
    // Out of range the sound goes on playing unheard, but with the lowest priority its voice is
    // the first to be given up to others. No ray is cast either.
    pSound->SetPriority(0);
    return;
  }

  iPhysicsWorld* pPhysicsWorld = mpWorld3D->GetPhysicsWorld();
  // The count starts its cycle at the first update in range, so that one casts a ray and the 29
  // after it reuse the result.
  if (pSound->GetBlockable() && pPhysicsWorld && apEntry->mlCount % kRayInterval == 0) {
    // One callback object is shared by all sounds, so the hit from the previous ray must be
    // cleared first.
    mSoundRayCallback.Reset();
    pPhysicsWorld->CastRay(&mSoundRayCallback, pSound->GetPosition(), vListener, false, false, false, true);
    if (mSoundRayCallback.Intersected()) {
      apEntry->mfBlockFadeDest = 0;
      apEntry->mfBlockFadeSpeed = kBlockFadeSpeed;
      if (!abFade) apEntry->mfBlockMul = 0;
      pSound->SetFiltering(true, kBlockedFilterFlags);
    } else {
      apEntry->mfBlockFadeDest = 1;
      apEntry->mfBlockFadeSpeed = kClearFadeSpeed;
      if (!abFade) apEntry->mfBlockMul = 1;
    }
  }
  ++apEntry->mlCount;

  float fVolume;
  if (fDist < fMin) {
    pSound->SetPriority(kPrioInsideMin);
    fVolume = apEntry->mfNormalVolume;
  } else {
    pSound->SetPriority(kPrioInsideMax);
    // This point needs a distance from the minimum up to but below the maximum, so the divisor is
    // above 0. It gives 1 at the minimum and nears 0 at the maximum.
    const float fM = 1 - (fDist - fMin) / (fMax - fMin);
    const float fB = apEntry->mfBlockMul;
    // Linear falloff when clear, quadratic when blocked.
    fVolume = ((1 - fB) * fM * fM + fB * fM) * apEntry->mfNormalVolume;
  }
  // Blocking also scales the whole volume. With a block volume of 0.6 the factor is 0.6 when fully
  // blocked, 0.8 halfway through the fade and 1 when clear, and it applies inside the minimum
  // distance too.
  const float fBlock = pSound->GetBlockVolumeMul() + (1 - pSound->GetBlockVolumeMul()) * apEntry->mfBlockMul;
  pSound->SetVolume(fBlock * fVolume * apEntry->mfNormalVolumeMul * GlobalVolume(apEntry));
}

}  // namespace kes
