#pragma once
// A sound decoded piece by piece into a ring of OpenAL buffers while one source plays it.
// The refill (Update) runs on the stream updater thread with the bound source's lock held.

#include <atomic>
#include <vector>

#include "OAL_AudioData.h"

class cOAL_Stream : public iOAL_AudioData {
 public:
  /// Bytes per buffer and buffers per stream for streams made from now on; set by the device at
  /// start-up (4096 and 4 until then). A stream keeps its ring size for its whole life.
  static int mlBufferSize;
  static int mlBufferCount;

  cOAL_Stream();
  /// Stops the bound source under its lock.
  ~cOAL_Stream() override;

  double GetProcessedBuffersTime() override { return mfProcessedBuffersTime; }
  ALuint* GetOALBufferPointer() override { return mpBufferIDs.data(); }
  /// Refills processed buffers; empties and refills the ring after a seek that asked for it.
  void Update() override;
  /// A stream plays on one source at a time; a new one replaces the old.
  void AddBoundSource(cOAL_Source* apSource) override;
  void RemoveBoundSource(cOAL_Source* apSource) override;
  /// Without a source: false. Before the end of the data: true. At the end: true while buffers are queued.
  bool HasBufferUnderrun() override;
  bool NeedsRebuffering() override { return mbNeedsRebuffering; }

  /// Moves the decoder to afWhere (fraction of the length, clamped to 0..1) and clears the end flag;
  /// with abForceRebuffer the ring is emptied and refilled at the next update.
  virtual void Seek(float afWhere, bool abForceRebuffer = true) = 0;
  /// Position of the decoder in seconds.
  virtual double GetTime() = 0;
  /// Decodes the next piece into the buffer; false when nothing was left.
  virtual bool Stream(cOAL_Buffer* apDestBuffer) = 0;

  void DoBuffering() {}
  cOAL_Source* GetBoundSource() const { return mpBoundSource.load(); }
  /// The ring's buffer size in bytes, fixed at construction.
  int GetRingBufferSize() const { return mlRingBufferSize; }

 protected:
  /// Stops the bound source under its lock. Derived destructors call it before they release their
  /// decoder, so that the updater is never inside a refill of a half-destroyed stream.
  void StopBoundSource();

  // Read by the main thread when binding, cleared by the updater when it stops the source.
  std::atomic<cOAL_Source*> mpBoundSource{nullptr};
  bool mbNeedsRebuffering = false;
  double mfProcessedBuffersTime = 0;
  int mlRingBufferSize;
  std::vector<unsigned char> mpPCMBuffer;
  std::vector<ALuint> mpBufferIDs;
};
