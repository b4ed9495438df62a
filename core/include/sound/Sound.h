#pragma once
// The sound module: the engine's audio entry point, a global updateable that owns the sound and
// music handlers and drives the sound back end.

#include "game/Updateable.h"
#include "system/String.h"

namespace kes {

class iLowLevelSound;
class cResources;
class cSoundHandler;
class cMusicHandler;

class cSound : public iUpdateable {
 public:
  /// The back end is not owned; the platform setup deletes it after the module.
  explicit cSound(iLowLevelSound* apLowLevelSound);
  /// Deletes the sound handler (stopping its channels), then the music handler.
  virtual ~cSound();

  cSound(const cSound&) = delete;
  cSound& operator=(const cSound&) = delete;

  /// Starts the back end with the thirteen settings, in this order, then creates the sound and
  /// music handlers. A back end that cannot start ends the process. Always true.
  bool Init(cResources* apResources, bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels,
            int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement, int alMaxMonoSourceHint,
            int alMaxStereoSourceHint, int alStreamingBufferSize, int alStreamingBufferCount, bool abEnableLowLevelLog,
            const tString& asDeviceName);

  /// The sound handler, then the music handler, then the back end; afTimeStep in seconds.
  void Update(float afTimeStep) override;

  iLowLevelSound* GetLowLevel() { return mpLowLevelSound; }
  /// Null before Init.
  cSoundHandler* GetSoundHandler() { return mpSoundHandler; }
  /// Null before Init.
  cMusicHandler* GetMusicHandler() { return mpMusicHandler; }

 private:
  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  cSoundHandler* mpSoundHandler;
  cMusicHandler* mpMusicHandler;
};

}  // namespace kes
