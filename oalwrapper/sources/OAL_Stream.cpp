// The stream ring and its refill.
#include "OAL_Stream.h"

#include "OAL_Buffer.h"
#include "OAL_Source.h"

int cOAL_Stream::mlBufferSize = 4096;
int cOAL_Stream::mlBufferCount = 4;

cOAL_Stream::cOAL_Stream()
    : iOAL_AudioData(eOAL_AudioDataType_Stream, mlBufferCount > 0 ? mlBufferCount : 1),
      mlRingBufferSize(mlBufferSize > 0 ? mlBufferSize : 0),
      mpPCMBuffer(static_cast<size_t>(mlRingBufferSize)) {
  for (cOAL_Buffer* buffer : mvBuffers) mpBufferIDs.push_back(buffer->GetObjectID());
}

cOAL_Stream::~cOAL_Stream() { StopBoundSource(); }

void cOAL_Stream::StopBoundSource() {
  cOAL_Source* source = mpBoundSource.load();
  if (!source) return;
  source->Lock();
  if (source->GetAudioData() == this) source->Stop(true);
  source->Unlock();
  mpBoundSource = nullptr;
}

void cOAL_Stream::AddBoundSource(cOAL_Source* apSource) {
  if (apSource) mpBoundSource = apSource;
}

void cOAL_Stream::RemoveBoundSource(cOAL_Source* apSource) {
  cOAL_Source* expected = apSource;
  mpBoundSource.compare_exchange_strong(expected, nullptr);
}

bool cOAL_Stream::HasBufferUnderrun() {
  cOAL_Source* source = mpBoundSource.load();
  if (!source) return false;
  if (!mbEOF) return true;
  return source->GetQueuedBuffers() != 0;
}

void cOAL_Stream::Update() {
  cOAL_Source* source = mpBoundSource.load();
  if (!source) return;

  if (mbNeedsRebuffering) {
    const bool playing = source->IsPlayRequested();
    const bool paused = source->IsPaused();
    source->LowLevelStop();
    mlBuffersUsed = 0;
    mfProcessedBuffersTime = GetTime();
    // A source stopped before it ever played keeps its buffers pending, and those cannot be
    // unqueued one by one; detaching takes them off in every state.
    source->DetachBuffers("cOAL_Stream::Update");
    // Each successful Stream has fed its buffer, which counted it.
    for (cOAL_Buffer* buffer : mvBuffers) {
      if (!Stream(buffer)) break;
      source->Queue(buffer);
    }
    // A failed stream is left to its source, which stops at its next update.
    if (!mbStatus) return;
    if (mlBuffersUsed != 0) mbNeedsRebuffering = false;
    if (playing && !paused) source->LowLevelPlay();
  }

  if (mlBuffersUsed == 0) return;

  const int processed = source->GetProcessedBuffers();
  for (int i = 0; i < processed; ++i) {
    cOAL_Buffer* buffer = source->Unqueue();
    if (!buffer) break;
    mfProcessedBuffersTime += buffer->GetBufferTime();
    if (mfProcessedBuffersTime > mfTotalTime) mfProcessedBuffersTime -= mfTotalTime;

    if (Stream(buffer)) {
      source->Queue(buffer);
    } else if (!mbStatus) {
      return;
    } else if (mbEOF && (mbLoop.load() || source->GetLoop())) {
      // Loop within the same ring: the buffer goes back with the start of the data. A stream that
      // yields nothing even from its start leaves the buffer out rather than replay stale content.
      Seek(0, false);
      if (Stream(buffer)) source->Queue(buffer);
    }
  }
}
