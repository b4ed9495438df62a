#pragma once
// The sound back end on the OpenAL wrapper library: device start-up, the listener, the master
// volume, sample and stream loading, and sound environments.

#include <map>
#include <memory>

#include "sound/LowLevelSound.h"
#include "system/Platform.h"
#include "system/WorkerPool.h"

class cOAL_Effect_Reverb;

namespace kes {

class cSetupVarContainer;

/// Distance attenuation is the sound handler's own: start-up sets the library's distance model to
/// none. Main thread only.
class cLowLevelSoundOpenAL : public iLowLevelSound {
 public:
  cLowLevelSoundOpenAL();
  /// Closes the library when it was started.
  ~cLowLevelSoundOpenAL() override;

  /// "WAV", then "OGG".
  void GetSupportedFormats(tStringList& alstFormats) override;
  /// A sample whose file was prepared, unchanged since, is made from what the worker decoded.
  iSoundData* LoadSoundData(const tString& asName, const tString& asFilePath, const tString& asType, bool abStream,
                            bool abLoopStream) override;
  /// Ogg Vorbis files only (as the library tells them by name): their decoding is what takes
  /// the time.
  void PrepareSoundData(const tString& asFilePath) override;
  void DropPreparedSoundData() override;
  int GetPreparedNum() const { return static_cast<int>(m_mapPrepared.size()); }
  void UpdateSound(float afTimeStep) override;

  void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                             const cVector3f& avUp) override;
  void SetListenerPosition(const cVector3f& avPos) override;
  void SetListenerAttenuation(bool abEnabled) override;
  void SetSetRolloffFactor(float afFactor) override;
  void SetVolume(float afVolume) override;

  /// Opens the device named by asDeviceName (empty: the system's default); when that fails, tries
  /// the default device once more, then a silent output (sound off, with a warning); ends the
  /// process only when OpenAL cannot give even that. A stream update frequency or buffer count
  /// below 1 is taken as 1.
  bool Init(bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels, int alStreamUpdateFreq,
            bool abUseThreading, bool abUseVoiceManagement, int alMaxMonoSourceHint, int alMaxStereoSourceHint,
            int alStreamingBufferSize, int alStreamingBufferCount, bool abEnableLowLevelLog,
            const tString& asDeviceName) override;

  /// Starts opening the device, with its fallbacks, on a thread of its own from the engine's
  /// setup variables, so that it overlaps the window's and the graphics' start. The next Init
  /// waits for it and takes that device when its settings are the same (else it opens the
  /// device again); its log lines come at Init, in their usual order. Once per open.
  static void OpenDeviceAhead(cSetupVarContainer& aVars);

  /// The four environment operations do nothing (or give null) while environments are off.
  void SetEnvVolume(float afEnvVolume) override;
  iSoundEnvironment* LoadSoundEnvironment(const tString& asFilePath) override;
  void SetSoundEnvironment(iSoundEnvironment* apSoundEnv) override;
  void FadeSoundEnvironment(iSoundEnvironment* apSourceSoundEnv, iSoundEnvironment* apDestSoundEnv, float afT) override;

  bool IsInitialized() const { return mbInitialized; }
  /// Before Init: opens the library's stepped output instead of a device. Nothing is heard until
  /// the caller mixes the next frames with OAL_RenderFrames, and UpdateSound refills the streams,
  /// so sound advances with the logic steps instead of the clock. For recordings of what plays.
  void SetSteppedOutput(bool abStepped) { mbSteppedOutput = abStepped; }

 protected:
  /// For back ends that run the reverb effect: turns the environment operations on with the
  /// effect they set (not owned).
  void SetEnvironmentEffect(cOAL_Effect_Reverb* apEffect) {
    mpEffect = apEffect;
    mbEnvironmentActive = apEffect != nullptr;
  }

 private:
  static constexpr int kMaxFormats = 30;
  tString mvFormats[kMaxFormats];
  bool mbLogSounds = false;
  bool mbInitialized = false;
  bool mbSteppedOutput = false;
  cOAL_Effect_Reverb* mpEffect = nullptr;

  /// What a worker decoded, and whether it could.
  struct cDecoded;
  /// A file being decoded by a worker; its size and modification time when that began.
  struct cPrepared {
    cFileStamp mFile;
    std::shared_ptr<cDecoded> mpDecoded;
    cClaimableWork mWork;
  };
  /// Prepared files by path. Declared after the workers, so that their work is cancelled (or
  /// waited for) before the pool goes.
  std::unique_ptr<cWorkerPool> mpWorkers;
  std::map<tString, cPrepared> m_mapPrepared;

  /// The decode of the file when it was prepared and is unchanged since, after its work is done;
  /// null otherwise. Either way the file is no longer prepared.
  std::shared_ptr<cDecoded> TakePrepared(const tString& asFilePath);
};

}  // namespace kes
