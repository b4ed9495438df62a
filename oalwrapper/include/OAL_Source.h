#pragma once
// One voice of the library: an OpenAL source that plays one sample or stream at a time, with the
// parameters it last gave OpenAL, its play and pause state, and the priority and reference count
// the pool uses for choosing sources and recognising stale handles.
//
// Locking: when the pool runs threaded every field is guarded by the source's own lock. Callers
// (the pool, the device and the playback functions) take it with Lock(); no operation takes it itself.

#include <SDL2/SDL_mutex.h>

#include <vector>

#include "OAL_LowLevelObject.h"
#include "OAL_Types.h"

class iOAL_AudioData;

/// One auxiliary send of a source: the effect slot it feeds and the filter on the way.
class cOAL_SourceSend {
 public:
  cOAL_EffectSlot* GetSlot() const { return mpSlot; }
  cOAL_Filter* GetFilter() const { return mpFilter; }
  void SetSlot(cOAL_EffectSlot* apSlot) { mpSlot = apSlot; }
  void SetFilter(cOAL_Filter* apFilter) { mpFilter = apFilter; }

 private:
  cOAL_EffectSlot* mpSlot = nullptr;
  cOAL_Filter* mpFilter = nullptr;
};

class cOAL_Source : public iOAL_LowLevelObject {
 public:
  /// Status values of GetSourceStatus.
  enum { eStatus_Free = 0, eStatus_Busy = 1, eStatus_Starved = 2 };
  /// Reference counts run from 0 to this value and wrap.
  static constexpr int kMaxRefCount = 0x7FFFF;

  /// Made by the pool only: creates the OpenAL source and, with EFX usable, alSends sends.
  cOAL_Source(cOAL_SourceManager* apSourceManager, int alId, int alSends);
  ~cOAL_Source() override;

  /// Resets the source while a sound is bound or it was never reset: stops OpenAL, gain 0.00001,
  /// pitch 1, priority 255, buffers detached, voices given back. With abRemove the data forgets the source.
  void Stop(bool abRemove = true);
  /// Binds a loaded sample and queues its buffer; the new handle, or -1.
  int BindData(cOAL_Sample* apSample);
  /// Binds a stream that no other source plays, at priority 256, rewound with a forced refill; the
  /// new handle, or -1.
  int BindData(cOAL_Stream* apStream);

  void Play();
  void Pause(bool abPaused);
  void SetLoop(bool abLoop);
  /// Clamped to 0.00001..1.
  void SetGain(float afGain);
  /// Clamped to 0.0001..10.
  void SetPitch(float afPitch);
  /// At most 255 for a sample; always 256 while a stream is bound.
  void SetPriority(unsigned int alPriority);
  void SetPosition(const float* apPos);
  void SetVelocity(const float* apVel);
  void SetPositionRelative(bool abRelative);
  void SetMinMaxDistance(float afMin, float afMax);
  /// Seconds; a stream is sought to that fraction of its length.
  void SetElapsedTime(double afTime);
  /// Seconds played, wrapped once at the data's length.
  double GetElapsedTime();
  double GetTotalTime();

  /// eStatus_Free, eStatus_Busy or eStatus_Starved.
  int GetSourceStatus();
  /// The bound data's type, or 0.
  int GetSourceType();
  int GetProcessedBuffers();
  int GetQueuedBuffers();
  void Queue(cOAL_Buffer* apBuffer);
  cOAL_Buffer* Unqueue();
  /// Takes every buffer off a stopped source, played or not (unqueueing reaches only played ones).
  void DetachBuffers(const char* asLabel);
  /// Stream refill, run by the pool's stream update.
  void Update();

  void LowLevelPlay();
  void LowLevelStop();
  void LowLevelPause();
  bool LowLevelSet(eOAL_SourceParam aParam);
  void LowLevelSetMuted(bool abMuted);

  void IncRefCount();
  static int GetPackedHandle(int alRefCount, int alId) { return (alRefCount << 12) | alId; }
  void Lock();
  void Unlock();

  // EFX; none of these does anything unless EFX is usable.
  void SetDirectFilter(cOAL_Filter* apFilter);
  /// Bit 0 of alWhich: the direct path; bit 1: send 0.
  void SetFilterEnabled(bool abEnabled, int alWhich);
  void SetFilterType(_eOALFilterType aType);
  void SetFilterGain(float afGain);
  void SetFilterGainHF(float afGainHF);
  void SetFilterGainLF(float afGainLF);
  void SetAuxSend(int alSendId, cOAL_EffectSlot* apSlot, cOAL_Filter* apFilter);
  void SetAuxSendSlot(int alSendId, cOAL_EffectSlot* apSlot);
  void SetAuxSendFilter(int alSendId, cOAL_Filter* apFilter);
  void UpdateFiltering();
  void UpdateFiltering(unsigned int alIgnored);

  bool CreateLowLevelID() override;
  bool DestroyLowLevelID() override;
  void SaveObjectState() override {}
  void RestoreObjectState() override {}
  bool IsValidObject() override;

  int GetId() const { return mlId; }
  unsigned int GetPriority() const { return mlPriority; }
  int GetRefCount() const { return mlRefCount; }
  float GetGain() const { return mfGain; }
  float GetPitch() const { return mfPitch; }
  bool GetLoop() const { return mbLoop; }
  bool IsPlayRequested() const { return mbPlaying; }
  bool IsPaused() const { return mbPaused; }
  bool IsInUse() const { return mbInUse; }
  iOAL_AudioData* GetAudioData() const { return mpAudioData; }
  cOAL_Filter* GetFilter() const { return mpFilter; }
  cOAL_Filter* GetDirectFilter() const { return mpDirectFilter; }
  const std::vector<cOAL_SourceSend*>& GetSends() const { return mvSends; }

 private:
  /// Binds the data to this source; on failure nothing stays bound.
  bool BindCommon(iOAL_AudioData* apData);
  bool EFXUsable() const;

  int mlId;
  unsigned int mlPriority = 255;
  int mlRefCount = 0;
  SDL_mutex* mpMutex = nullptr;
  cOAL_SourceManager* mpSourceManager;
  iOAL_AudioData* mpAudioData = nullptr;
  bool mbLoop = false;
  bool mbPlaying = false;
  bool mbPaused = false;
  bool mbInUse = true;
  float mfGain = 1;
  float mfPitch = 1;
  float mvPos[3] = {0, 0, 0};
  float mvVel[3] = {0, 0, 0};
  bool mbRelativePosition = false;
  std::vector<cOAL_SourceSend*> mvSends;
  cOAL_Filter* mpFilter = nullptr;
  cOAL_Filter* mpDirectFilter = nullptr;
  int mlVoicesTaken = 0;  // voices this binding took from the pool, given back exactly once
};
