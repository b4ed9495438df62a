#pragma once
// One playing voice, with the engine-side state the sound handler needs: volume, speed,
// distances, listener-relative position, blocking, priority base, id and callback.

#include "math/MathTypes.h"

namespace kes {

class iSoundData;
class cSoundManager;

/// Told when a looping channel that was not stopped on purpose has stopped: the audio library
/// gave its voice to a more important sound.
class iSoundChannelCallback {
 public:
  virtual ~iSoundChannelCallback() {}
  virtual void OnPriorityRelease() = 0;
};

/// A new channel is paused. Deleting it stops its voice and gives its data's user back to the
/// sound data manager. Main thread only.
class iSoundChannel {
 public:
  iSoundChannel(iSoundData* apData, cSoundManager* apSoundManager) : mpData(apData), mpSoundManager(apSoundManager) {}
  virtual ~iSoundChannel() {}

  iSoundChannel(const iSoundChannel&) = delete;
  iSoundChannel& operator=(const iSoundChannel&) = delete;

  virtual void Play() = 0;
  /// Ends the voice for good; Play does not restart it.
  virtual void Stop() = 0;

  virtual void SetPaused(bool abX) = 0;
  /// Playback speed, 1 normal.
  virtual void SetSpeed(float afSpeed) = 0;
  /// 0 to 1.
  virtual void SetVolume(float afVolume) = 0;
  virtual void SetLooping(bool abLoop) = 0;
  virtual void SetPan(float afPan) = 0;
  virtual void Set3D(bool ab3D) = 0;

  /// Voice priority: the given value plus the priority base, at most 255.
  virtual void SetPriority(int alX) = 0;
  virtual int GetPriority() = 0;

  virtual void SetPositionRelative(bool abRelative) = 0;
  /// World position.
  virtual void SetPosition(const cVector3f& avPos) = 0;
  virtual void SetVelocity(const cVector3f& avVel) = 0;

  virtual void SetMinDistance(float fMin) = 0;
  virtual void SetMaxDistance(float fMax) = 0;

  /// True while the voice is busy, paused included.
  virtual bool IsPlaying() = 0;
  virtual bool IsBufferUnderrun() = 0;
  /// Seconds.
  virtual double GetElapsedTime() = 0;
  virtual double GetTotalTime() = 0;

  virtual void SetAffectedByEnv(bool abX) = 0;
  /// alFlags: bit 0 the direct path, bit 1 the environment send.
  virtual void SetFiltering(bool abEnabled, int alFlags) = 0;
  virtual void SetFilterGain(float afGain) = 0;
  virtual void SetFilterGainHF(float afGainHF) = 0;

  iSoundData* GetData() const { return mpData; }
  cSoundManager* GetSoundManager() const { return mpSoundManager; }
  bool GetLooping() const { return mbLooping; }
  bool GetPaused() const { return mbPaused; }
  bool GetPositionRelative() const { return mbPositionRelative; }
  bool Get3D() const { return mb3D; }
  float GetSpeed() const { return mfSpeed; }
  float GetVolume() const { return mfVolume; }
  float GetMaxDistance() const { return mfMaxDistance; }
  float GetMinDistance() const { return mfMinDistance; }
  const cVector3f& GetVelocity() const { return mvVelocity; }
  const cVector3f& GetPosition() const { return mvPosition; }
  bool GetAffectedByEnv() const { return mbAffectedByEnv; }
  bool GetStopUsed() const { return mbStopUsed; }

  const cVector3f& GetRelPosition() const { return mvRelPosition; }
  void SetRelPosition(const cVector3f& avPos) { mvRelPosition = avPos; }
  bool GetBlockable() const { return mbBlockable; }
  void SetBlockable(bool abX) { mbBlockable = abX; }
  /// Volume factor when fully blocked, 0 to 1.
  float GetBlockVolumeMul() const { return mfBlockVolumeMul; }
  void SetBlockVolumeMul(float afX) { mfBlockVolumeMul = afX; }
  int GetPriorityModifier() const { return mlPriorityModifier; }
  void SetPriorityModifier(int alX) { mlPriorityModifier = alX; }
  int GetId() const { return mlId; }
  void SetId(int alX) { mlId = alX; }
  iSoundChannelCallback* GetCallback() const { return mpCallback; }
  /// Not owned.
  void SetCallback(iSoundChannelCallback* apCallback) { mpCallback = apCallback; }
  /// The game time the channel has played; the sound handler adds each step it is not paused.
  void AddPlayedTime(double afSeconds) { mfPlayedTime += afSeconds; }
  double GetPlayedTime() const { return mfPlayedTime; }

 protected:
  iSoundData* mpData;
  cSoundManager* mpSoundManager;
  bool mbLooping = false;
  bool mbPaused = true;
  bool mbPositionRelative = false;
  bool mb3D = false;
  float mfSpeed = 1;
  float mfVolume = 1;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  cVector3f mvVelocity;
  cVector3f mvPosition;
  cVector3f mvRelPosition;
  bool mbBlockable = false;
  float mfBlockVolumeMul = 1;
  bool mbAffectedByEnv = false;
  int mlPriorityModifier = 0;
  bool mbStopUsed = false;
  int mlId = 0;
  iSoundChannelCallback* mpCallback = nullptr;
  double mfPlayedTime = 0;
};

}  // namespace kes
