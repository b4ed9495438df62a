#pragma once
// The sound module: the sound and music handlers over the sound back end, a global updateable.
// Stand-in until the audio module is built: start-up and shut-down banners only.

#include "game/Updateable.h"
#include "system/String.h"

namespace kes {

class iLowLevelSound;
class cResources;
class cSoundHandler;

class cSound : public iUpdateable {
 public:
  /// The back end is not owned.
  explicit cSound(iLowLevelSound* apLowLevelSound);
  virtual ~cSound();

  cSound(const cSound&) = delete;
  cSound& operator=(const cSound&) = delete;

  /// Passes the thirteen settings, in this order, to the back end's start-up.
  bool Init(cResources* apResources, bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels,
            int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement, int alMaxMonoSourceHint,
            int alMaxStereoSourceHint, int alStreamingBufferSize, int alStreamingBufferCount, bool abEnableLowLevelLog,
            const tString& asDeviceName);

  iLowLevelSound* GetLowLevel() { return mpLowLevelSound; }
  /// Owned by the module; made at construction.
  cSoundHandler* GetSoundHandler() { return mpSoundHandler; }

 private:
  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  cSoundHandler* mpSoundHandler;
};

}  // namespace kes
