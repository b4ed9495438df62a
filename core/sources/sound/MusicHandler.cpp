// One current song with fades, the songs it replaced fading out beside it.
#include "sound/MusicHandler.h"

#include <cmath>

#include "resources/Resources.h"
#include "sound/SoundChannel.h"
#include "sound/SoundData.h"
#include "sound/SoundManager.h"
#include "system/Log.h"

namespace kes {

// Songs play above every sample voice.
static constexpr int kStreamPrio = 256;

cMusicHandler::cMusicHandler(iLowLevelSound* apLowLevelSound, cResources* apResources)
    : mpLowLevelSound(apLowLevelSound), mpResources(apResources) {}

cMusicHandler::~cMusicHandler() {
  if (mpMainSong) DeleteEntry(mpMainSong);
  mpMainSong = nullptr;
  for (cMusicEntry* pSong : mlstFadingSongs) DeleteEntry(pSong);
  mlstFadingSongs.clear();
}

// The entry owns its channel, so the two are deleted together. An entry whose start failed has no
// channel from LoadAndStart and is deleted directly by Play instead.
void cMusicHandler::DeleteEntry(cMusicEntry* apSong) {
  delete apSong->mpStream;
  delete apSong;
}

// Fills apSong only once the channel exists, so on false the entry is unchanged and still belongs
// to the caller.
bool cMusicHandler::LoadAndStart(const tString& asFileName, cMusicEntry* apSong, float afVolume, bool abLoop) {
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  iSoundData* pData = pManager ? pManager->CreateSoundData(asFileName, true, abLoop) : nullptr;
  if (pData == nullptr) {
    Error("Couldn't load music '%s'\n", asFileName.c_str());
    return false;
  }
  iSoundChannel* pStream = pData->CreateChannel(kStreamPrio);
  if (pStream == nullptr) {
    Error("Couldn't stream music '%s'!\n", asFileName.c_str());
    // Without a channel nothing would ever unload the stream.
    pManager->DestroyUnusedStream(pData);
    return false;
  }
  apSong->msFileName = asFileName;
  apSong->mpStream = pStream;
  // The volume is set before playback begins, so a song that is to fade in does not sound at
  // another level first.
  pStream->SetVolume(afVolume);
  pStream->Play();
  return true;
}

bool cMusicHandler::Play(const tString& asFileName, float afVolume, float afFade, bool abLoop) {
  // While a lock is set, the request is written into it and nothing starts or stops. True here
  // means the request was noted, not that the song is playing.
  if (mpLock) {
    mpLock->msFileName = asFileName;
    mpLock->mfVolume = afVolume;
    mpLock->mbLoop = abLoop;
    return true;
  }

  // Asking for the current song again does not restart it; at most its target volume changes.
  if (mpMainSong && mpMainSong->msFileName == asFileName) {
    if (mpMainSong->mfMaxVolume == afVolume) return true;
  } else {
    // The old song is moved to the fading list before the new one is loaded, so a failed load
    // leaves no main song.
    Stop(afFade);

    // If the requested song is still fading out from earlier, that copy is cut off, so the same
    // song is not heard twice at once.
    for (tMusicEntryListIt it = mlstFadingSongs.begin(); it != mlstFadingSongs.end();) {
      cMusicEntry* pSong = *it;
      if (pSong->msFileName == asFileName) {
        pSong->mfVolume = 0;
        pSong->mpStream->SetVolume(0);
        pSong->mpStream->Stop();
        DeleteEntry(pSong);
        it = mlstFadingSongs.erase(it);
      } else {
        ++it;
      }
    }

    cMusicEntry* pSong = new cMusicEntry();
    if (!LoadAndStart(asFileName, pSong, 0, abLoop)) {
      delete pSong;
      return false;
    }
    mpMainSong = pSong;
  }

  mpMainSong->mfMaxVolume = afVolume;
  mpMainSong->mbLoop = abLoop;
  // The sign gives the direction of the fade and afFade its speed per unit of time. Rising from 0
  // to 0.8 at 0.5 takes 1.6; falling from 0.8 to 0.3 uses -0.5 and takes 1.0.
  mpMainSong->mfVolumeAdd = mpMainSong->mfMaxVolume > mpMainSong->mfVolume ? afFade : -afFade;
  return true;
}

void cMusicHandler::Stop(float afFade) {
  if (mpMainSong == nullptr) return;
  const float fRate = std::fabs(afFade);
  // Stored as a positive rate, because Update subtracts it for fading songs while it adds the
  // signed value for the main song. From 0.6 at a rate of 0.3 the song is gone after 2.0.
  mpMainSong->mfVolumeAdd = fRate;
  // A rate of zero would never bring the volume down, so the song is silenced at once. Its entry
  // still joins the list, and Update deletes it there because its volume is 0.
  if (fRate == 0) {
    mpMainSong->mpStream->SetVolume(0);
    mpMainSong->mpStream->Stop();
    mpMainSong->mfVolume = 0;
  }
  mlstFadingSongs.push_back(mpMainSong);
  mpMainSong = nullptr;
}

void cMusicHandler::Pause() {
  if (mpMainSong) mpMainSong->mpStream->SetPaused(true);
  for (cMusicEntry* pSong : mlstFadingSongs) pSong->mpStream->SetPaused(true);
  mbIsPaused = true;
}

void cMusicHandler::Resume() {
  if (mpMainSong) mpMainSong->mpStream->SetPaused(false);
  for (cMusicEntry* pSong : mlstFadingSongs) pSong->mpStream->SetPaused(false);
  mbIsPaused = false;
}

tString cMusicHandler::GetCurrentSongName() const { return mpMainSong ? mpMainSong->msFileName : tString(); }

float cMusicHandler::GetCurrentSongVolume() const { return mpMainSong ? mpMainSong->mfVolume : 0.0f; }

void cMusicHandler::Update(float afTimeStep) {
  // A pause freezes the fades and the played time along with the channels, so both carry on from
  // the same point after Resume.
  if (mbIsPaused) return;

  // A song ends after its length in game time, as the sound handler's sounds do.
  if (mpMainSong) mpMainSong->mpStream->AddPlayedTime(afTimeStep);
  for (cMusicEntry* pSong : mlstFadingSongs) pSong->mpStream->AddPlayedTime(afTimeStep);

  if (mpMainSong) {
    iSoundChannel* pStream = mpMainSong->mpStream;
    if (pStream->IsPlaying()) {
      mpMainSong->mfVolume += mpMainSong->mfVolumeAdd * afTimeStep;
      // Clamps at the target in either direction, so a large step does not overshoot: 0.75 plus
      // 0.1 with a target of 0.8 ends at 0.8.
      if ((mpMainSong->mfVolumeAdd > 0 && mpMainSong->mfVolume >= mpMainSong->mfMaxVolume) ||
          (mpMainSong->mfVolumeAdd <= 0 && mpMainSong->mfVolume <= mpMainSong->mfMaxVolume)) {
        mpMainSong->mfVolume = mpMainSong->mfMaxVolume;
      }
      if (pStream->GetVolume() != mpMainSong->mfVolume) pStream->SetVolume(mpMainSong->mfVolume);
    } else {
      // A song without loop has ended.
      DeleteEntry(mpMainSong);
      mpMainSong = nullptr;
    }
  }

  for (tMusicEntryListIt it = mlstFadingSongs.begin(); it != mlstFadingSongs.end();) {
    cMusicEntry* pSong = *it;
    // Fading songs head for zero rather than for mfMaxVolume, and are deleted on reaching it.
    pSong->mfVolume -= pSong->mfVolumeAdd * afTimeStep;
    if (pSong->mfVolume > 0) {
      pSong->mpStream->SetVolume(pSong->mfVolume);
      ++it;
    } else {
      pSong->mfVolume = 0;
      pSong->mpStream->Stop();
      DeleteEntry(pSong);
      it = mlstFadingSongs.erase(it);
    }
  }
}

}  // namespace kes
