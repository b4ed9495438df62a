// Sound module start-up and shut-down.
#include "sound/Sound.h"

#include "sound/LowLevelSound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

cSound::cSound(iLowLevelSound* apLowLevelSound)
    : iUpdateable("KES_Sound"),
      mpLowLevelSound(apLowLevelSound),
      mpResources(nullptr),
      mpSoundHandler(new cSoundHandler()) {}

cSound::~cSound() {
  Log("Exiting Sound Module\n");
  delete mpSoundHandler;
  Log("%s", kSeparator);
  Log("%s\n", kSeparator);
}

bool cSound::Init(cResources* apResources, bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio,
                  int alMaxChannels, int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement,
                  int alMaxMonoSourceHint, int alMaxStereoSourceHint, int alStreamingBufferSize,
                  int alStreamingBufferCount, bool abEnableLowLevelLog, const tString& asDeviceName) {
  mpResources = apResources;
  Log("Initializing Sound Module\n");
  Log("%s", kSeparator);
  mpLowLevelSound->Init(abUseHardware, abForceGeneric, abUseEnvAudio, alMaxChannels, alStreamUpdateFreq, abUseThreading,
                        abUseVoiceManagement, alMaxMonoSourceHint, alMaxStereoSourceHint, alStreamingBufferSize,
                        alStreamingBufferCount, abEnableLowLevelLog, asDeviceName);
  Log("%s\n", kSeparator);
  return true;
}

}  // namespace kes
