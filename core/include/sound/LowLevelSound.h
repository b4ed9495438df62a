#pragma once
// The sound back end's interface: the audio device, its voices and streams.
// Stand-in until the audio module is built: only the start-up call.

#include "math/MathTypes.h"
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

  /// Places the listener: position and velocity in world units, forward and up as unit
  /// directions. The stand-in places nothing.
  virtual void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                                     const cVector3f& avUp) {
    (void)avPos;
    (void)avVel;
    (void)avForward;
    (void)avUp;
  }
  virtual void SetListenerPosition(const cVector3f& avPos) { (void)avPos; }
};

}  // namespace kes
