// Sound module start-up, per-step update and shut-down.
#include "sound/Sound.h"

#include "sound/LowLevelSound.h"
#include "sound/MusicHandler.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace kes {

// Starts, steps and shuts down the sound module. Init passes the device settings to the low-level
// layer before it makes the sound and music handlers, because both are built on that layer and the
// resources. Update steps the two handlers first and the low-level layer last, so that the volumes
// and positions they set in this step are already in place when it runs.
static const char* kSeparator = "--------------------------------------------------------\n";

cSound::cSound(iLowLevelSound* apLowLevelSound)
    : iUpdateable("KES_Sound"),
      mpLowLevelSound(apLowLevelSound),
      mpResources(nullptr),
      mpSoundHandler(nullptr),
      mpMusicHandler(nullptr) {}

cSound::~cSound() {
  Log("Exiting Sound Module\n");
  Log("%s", kSeparator);
  // Only the two handlers made by Init are owned here; the low-level layer came in through the
  // constructor and is left alone. If Init never ran, both pointers are null and the deletes do
  // nothing.
  delete mpSoundHandler;
  delete mpMusicHandler;
  Log("%s\n", kSeparator);
}

bool cSound::Init(cResources* apResources, bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio,
                  int alMaxChannels, int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement,
                  int alMaxMonoSourceHint, int alMaxStereoSourceHint, int alStreamingBufferSize,
                  int alStreamingBufferCount, bool abEnableLowLevelLog, const tString& asDeviceName) {
  mpResources = apResources;
  Log("Initializing Sound Module\n");
  Log("%s", kSeparator);
  if (mpLowLevelSound) {
    mpLowLevelSound->Init(abUseHardware, abForceGeneric, abUseEnvAudio, alMaxChannels, alStreamUpdateFreq,
                          abUseThreading, abUseVoiceManagement, alMaxMonoSourceHint, alMaxStereoSourceHint,
                          alStreamingBufferSize, alStreamingBufferCount, abEnableLowLevelLog, asDeviceName);
  }
  mpSoundHandler = new cSoundHandler(mpLowLevelSound, mpResources);
  mpMusicHandler = new cMusicHandler(mpLowLevelSound, mpResources);
  Log("%s\n", kSeparator);
  return true;
}

void cSound::Update(float afTimeStep) {
  if (mpSoundHandler) mpSoundHandler->Update(afTimeStep);
  if (mpMusicHandler) mpMusicHandler->Update(afTimeStep);
  if (mpLowLevelSound) mpLowLevelSound->UpdateSound(afTimeStep);
}

}  // namespace kes
