#pragma once
// The sound back end's interface: the audio device, its voices and streams.
// Stand-in until the audio module is built: only the start-up call.

#include "system/String.h"

namespace kes {

class iLowLevelSound {
 public:
  virtual ~iLowLevelSound() = default;

  /// The settings as the engine root reads them from its setup variables.
  virtual bool Init(bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels,
                    int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement, int alMaxMonoSourceHint,
                    int alMaxStereoSourceHint, int alStreamingBufferSize, int alStreamingBufferCount,
                    bool abEnableLowLevelLog, const tString& asDeviceName) = 0;
};

}  // namespace kes
