#pragma once
// The sound back end on OpenAL.
// Stand-in until the audio module is built: it opens no device.

#include "sound/LowLevelSound.h"

namespace kes {

class cLowLevelSoundOpenAL : public iLowLevelSound {
 public:
  cLowLevelSoundOpenAL() = default;
  ~cLowLevelSoundOpenAL() override = default;

  bool Init(bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels, int alStreamUpdateFreq,
            bool abUseThreading, bool abUseVoiceManagement, int alMaxMonoSourceHint, int alMaxStereoSourceHint,
            int alStreamingBufferSize, int alStreamingBufferCount, bool abEnableLowLevelLog,
            const tString& asDeviceName) override;
};

}  // namespace kes
