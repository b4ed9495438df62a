#pragma once
// One voice of the OpenAL wrapper library, with the engine-side state it does not keep.

#include "sound/SoundChannel.h"

namespace kes {

class cOpenALSoundChannel : public iSoundChannel {
 public:
  /// alChannel is the library's voice handle.
  cOpenALSoundChannel(iSoundData* apData, int alChannel, cSoundManager* apSoundManager);
  /// Stops the voice and gives the data's user back to the sound data manager.
  ~cOpenALSoundChannel() override;

  void Play() override;
  void Stop() override;
  void SetPaused(bool abX) override;
  void SetSpeed(float afSpeed) override;
  void SetVolume(float afVolume) override;
  void SetLooping(bool abLoop) override;
  void SetPan(float afPan) override;
  void Set3D(bool ab3D) override;
  /// The library gets at most 255.
  void SetPriority(int alX) override;
  int GetPriority() override;
  void SetPositionRelative(bool abRelative) override;
  void SetPosition(const cVector3f& avPos) override;
  void SetVelocity(const cVector3f& avVel) override;
  void SetMinDistance(float afMin) override;
  void SetMaxDistance(float afMax) override;
  bool IsPlaying() override;
  bool IsBufferUnderrun() override;
  double GetElapsedTime() override;
  double GetTotalTime() override;
  void SetAffectedByEnv(bool abX) override;
  void SetFiltering(bool abEnabled, int alFlags) override;
  void SetFilterGain(float afGain) override;
  void SetFilterGainHF(float afGainHF) override;

  /// The library's handle; -1 after Stop.
  int GetHandle() const { return mlChannel; }

 private:
  int mlChannel;
  double mfLength = 0;  // seconds of the sample, read when it starts
};

}  // namespace kes
