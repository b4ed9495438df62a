#pragma once
// The sound back end's interface: start-up, the listener, the master volume, the file formats
// it can load, sound data loading and sound environments. Main thread only.

#include <list>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iSoundData;
class iSoundEnvironment;

typedef std::list<tString> tStringList;
typedef std::list<iSoundEnvironment*> tSoundEnvList;
typedef tSoundEnvList::iterator tSoundEnvListIt;

class iLowLevelSound {
 public:
  iLowLevelSound();
  /// Deletes every environment loaded so far.
  virtual ~iLowLevelSound();

  iLowLevelSound(const iLowLevelSound&) = delete;
  iLowLevelSound& operator=(const iLowLevelSound&) = delete;

  /// Appends the file extensions the back end loads, most preferred first.
  virtual void GetSupportedFormats(tStringList& alstFormats) = 0;
  /// A new sound data object called asName made from the file asFilePath (asType is unused),
  /// or null when the file cannot be loaded (the back end logs why). The caller owns it.
  virtual iSoundData* LoadSoundData(const tString& asName, const tString& asFilePath, const tString& asType,
                                    bool abStream, bool abLoopStream) = 0;
  /// Starts getting the whole sample of the file asFilePath ready on another thread, for the
  /// next LoadSoundData of that file that is not a stream to take. Back ends that load quickly
  /// do nothing.
  virtual void PrepareSoundData(const tString& asFilePath) { (void)asFilePath; }
  /// Drops what was prepared and not loaded.
  virtual void DropPreparedSoundData() {}
  /// Per-step work of the back end; afTimeStep in seconds.
  virtual void UpdateSound(float afTimeStep) = 0;

  /// Position and velocity in world units; forward and up as unit directions.
  virtual void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                                     const cVector3f& avUp) = 0;
  /// Moves the listener; the listener matrix keeps its translation.
  virtual void SetListenerPosition(const cVector3f& avPos) = 0;
  /// Only stored.
  virtual void SetListenerAttenuation(bool abEnabled) = 0;
  virtual void SetSetRolloffFactor(float afFactor) = 0;
  /// Master volume, 0 to 1.
  virtual void SetVolume(float afVolume) = 0;

  /// Starts the back end with the engine's thirteen sound settings. A back end that cannot
  /// start ends the process.
  virtual bool Init(bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels,
                    int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement, int alMaxMonoSourceHint,
                    int alMaxStereoSourceHint, int alStreamingBufferSize, int alStreamingBufferCount,
                    bool abEnableLowLevelLog, const tString& asDeviceName) = 0;

  /// Volume of the environment (reverb) effect, 0 to 1.
  virtual void SetEnvVolume(float afEnvVolume) = 0;
  /// A loaded or cached environment, or null. The back end owns it.
  virtual iSoundEnvironment* LoadSoundEnvironment(const tString& asFilePath) = 0;
  /// Applies an environment; null clears the effect.
  virtual void SetSoundEnvironment(iSoundEnvironment* apSoundEnv) = 0;
  /// Applies the blend of two environments (either may be null) at afT, 0 (source) to 1.
  virtual void FadeSoundEnvironment(iSoundEnvironment* apSourceSoundEnv, iSoundEnvironment* apDestSoundEnv,
                                    float afT) = 0;

  /// The environment loaded from that file (any letter case), or null.
  iSoundEnvironment* GetSoundEnvironmentFromFileName(const tString& asName);

  float GetVolume() const { return mfVolume; }
  float GetEnvVolume() const { return mfEnvVolume; }
  bool GetListenerAttenuation() const { return mbListenerAttenuation; }
  bool IsEnvironmentActive() const { return mbEnvironmentActive; }

  const cVector3f& GetListenerUp() const { return mvListenerUp; }
  const cVector3f& GetListenerForward() const { return mvListenerForward; }
  const cVector3f& GetListenerRight() const { return mvListenerRight; }
  const cVector3f& GetListenerPosition() const { return mvListenerPosition; }
  const cVector3f& GetListenerVelocity() const { return mvListenerVelocity; }
  /// Maps listener-relative positions to world space.
  const cMatrixf& GetListenerMatrix() const { return m_mtxListener; }

 protected:
  float mfVolume;
  float mfEnvVolume;
  bool mbListenerAttenuation;
  /// Gate of every environment operation. Nothing in the engine sets it: environments stay off
  /// unless a back end turns them on.
  bool mbEnvironmentActive;
  cVector3f mvListenerUp;
  cVector3f mvListenerForward;
  cVector3f mvListenerRight;
  cVector3f mvListenerPosition;
  cVector3f mvListenerVelocity;
  cMatrixf m_mtxListener;
  tSoundEnvList mlstSoundEnv;
};

}  // namespace kes
