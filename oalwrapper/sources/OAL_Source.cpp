// Playback source: binding, play state, parameters, status and EFX routing.
#include "OAL_Source.h"

#include <AL/efx.h>

#include "OAL_AudioData.h"
#include "OAL_Buffer.h"
#include "OAL_Device.h"
#include "OAL_EffectSlot.h"
#include "OAL_Filter.h"
#include "OAL_Helper.h"
#include "OAL_Sample.h"
#include "OAL_SourceManager.h"
#include "OAL_Stream.h"

namespace {

// The gain a reset source is left at; OpenAL never sees exactly 0 from the library.
constexpr float kMinGain = 0.00001f;
// This value replaces a pitch that is not above zero. It is not a floor, so small positive pitches
// pass through SetPitch unchanged.
constexpr float kMinPitch = 0.0001f;
constexpr float kMaxPitch = 10.0f;

}  // namespace

// The source index alId goes into each handle this source gives out, so it must equal the source's
// position in the manager's pool. EFX objects are made only when sends were asked for and the
// device can use them.
cOAL_Source::cOAL_Source(cOAL_SourceManager* apSourceManager, int alId, int alSends)
    : iOAL_LowLevelObject("Source"), mlId(alId), mpSourceManager(apSourceManager) {
  LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "cOAL_Source constructor called...\n");
  // UsesThread must already give its final answer here, because the mutex is not created later.
  // Without a mutex, Lock and Unlock do nothing.
  if (mpSourceManager && mpSourceManager->UsesThread()) mpMutex = SDL_CreateMutex();
  if (alSends != 0 && EFXUsable()) {
    LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Activating EFX Source stuff\n");
    // The position in mvSends is the send number later handed to OpenAL.
    for (int i = 0; i < alSends; ++i) mvSends.push_back(new cOAL_SourceSend());
    // The source's own filter for the filter operations; owned by the source.
    mpFilter = new cOAL_Filter();
  }
  if (CreateLowLevelID()) {
    LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Success\n");
    Stop(true);
  } else {
    LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Error, "Failed\n");
  }
}

cOAL_Source::~cOAL_Source() {
  LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Command, "Source Destructor called\n");
  // Stop has to come first: it resets the filter, the sends and the OpenAL source, so all of them
  // must still exist. It returns at once if the source is already idle.
  Stop(true);
  if (mpMutex) {
    LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Destroying Mutex...\n");
    SDL_DestroyMutex(mpMutex);
    mpMutex = nullptr;
  }
  if (mpFilter) {
    LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Destroying Filter...\n");
    delete mpFilter;
    mpFilter = nullptr;
  }
  if (!mvSends.empty()) {
    LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Destroying Sends...\n");
    for (cOAL_SourceSend* send : mvSends) delete send;
    mvSends.clear();
  }
  LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Destroying Low Level Object...\n");
  DestroyLowLevelID();
}

bool cOAL_Source::EFXUsable() const { return gpDevice && gpDevice->IsEFXUsable(); }

// The methods of this class do not lock for themselves. Whoever shares a source with the updater
// thread holds the lock around the whole sequence of calls. SDL mutexes are recursive, so the
// owning thread may lock again.
void cOAL_Source::Lock() {
  if (mpMutex) SDL_LockMutex(mpMutex);
}

void cOAL_Source::Unlock() {
  if (mpMutex) SDL_UnlockMutex(mpMutex);
}

// Returns the source to its idle state and gives up its data and voices. The mbInUse test makes a
// repeated call harmless, so voices are handed back only once. With abRemove false the data's own
// list is left alone, which a caller walking that list depends on. The reference count is
// untouched, so the old handle still matches until the count moves on.
void cOAL_Source::Stop(bool abRemove) {
  if (!mbInUse) return;
  LowLevelStop();
  // This must run while mpAudioData is still set: SetLoop passes the flag to OpenAL only for a
  // bound sample, and a leftover AL_LOOPING would carry over to the next binding.
  SetLoop(false);
  // Binding does not raise the gain again, so a newly bound sound stays almost silent until
  // SetGain is called.
  mfGain = kMinGain;
  LowLevelSet(eOAL_SourceParam_Gain);
  mfPitch = 1;
  LowLevelSet(eOAL_SourceParam_Pitch);
  if (EFXUsable()) {
    SetDirectFilter(nullptr);
    SetFilterEnabled(false, 1);
    SetFilterEnabled(false, 2);
    if (mpFilter) {
      mpFilter->SetGain(1);
      mpFilter->SetGainHF(1);
      mpFilter->SetGainLF(1);
      mpFilter->SetType(eOALFilterType_Null);
    }
    for (size_t i = 0; i < mvSends.size(); ++i) SetAuxSend(static_cast<int>(i), nullptr, nullptr);
  }
  // 255 is the top of the range for samples. GetAvailableSource evicts only sources strictly below
  // the requested priority, so requests up to 255 never pick an idle source as their victim.
  mlPriority = 255;
  mbPlaying = false;
  mbPaused = false;
  mbInUse = false;
  // OpenAL accepts a change of AL_BUFFER only on a source that is stopped or was never played,
  // hence the LowLevelStop at the top.
  DetachBuffers("\"cOAL_Source::Stop\"");
  if (mpAudioData) {
    if (mpSourceManager) mpSourceManager->ReturnVoices(mlVoicesTaken);
    // Zero marks that no voices are held, which is what lets the next binding take its own.
    mlVoicesTaken = 0;
    if (abRemove) mpAudioData->RemoveBoundSource(this);
    mpAudioData = nullptr;
  }
}

bool cOAL_Source::BindCommon(iOAL_AudioData* apData) {
  // Both fields are set before the buffer step: LowLevelSet reads mpAudioData, and Stop would
  // ignore the failed binding if mbInUse were still false.
  mbInUse = true;
  mpAudioData = apData;
  // The data knows its source before anything can fail, so that deleting the data always reaches it.
  apData->AddBoundSource(this);
  if (LowLevelSet(eOAL_SourceParam_Buffer)) return true;
  // A failed binding is undone: a source is given out only when nothing is bound to it.
  Stop(true);
  return false;
}

// Returns a handle, or -1 on refusal. The previous sound is stopped even when the new sample is
// refused. The count advances only after a successful binding, so the new handle differs from the
// one before it and GetSource rejects the older one.
int cOAL_Source::BindData(cOAL_Sample* apSample) {
  Stop(true);
  if (!apSample || !apSample->GetStatus()) return -1;
  if (!BindCommon(apSample)) return -1;
  IncRefCount();
  return GetPackedHandle(mlRefCount, mlId);
}

int cOAL_Source::BindData(cOAL_Stream* apStream) {
  Stop(true);
  // The bound test comes first: a stream playing elsewhere is the updater's to touch.
  if (!apStream || apStream->GetBoundSource() != nullptr || !apStream->GetStatus()) return -1;
  // The rewind can fail on a damaged file; such a stream is refused like one that failed before.
  apStream->Seek(0, true);
  if (!apStream->GetStatus()) return -1;
  // One above the sample maximum, so only a request over 256 can evict a stream. It is set after
  // the initial Stop, which may write 255, and a failed binding puts 255 back.
  mlPriority = 256;
  if (!BindCommon(apStream)) return -1;
  IncRefCount();
  return GetPackedHandle(mlRefCount, mlId);
}

// mbPlaying records the request, not what the mixer is doing. On a paused source the start is left
// to Pause(false). For a stream whose ring is still empty, cOAL_Stream::Update starts the source
// once it has queued buffers.
void cOAL_Source::Play() {
  if (mbPlaying) return;
  mbPlaying = true;
  if (!mbPaused) LowLevelPlay();
}

// Only a change of the paused state reaches OpenAL; repeating the current state has no effect.
void cOAL_Source::Pause(bool abPaused) {
  if (abPaused && !mbPaused) {
    LowLevelPause();
  } else if (!abPaused && mbPaused) {
    LowLevelPlay();
  }
  mbPaused = abPaused;
}

void cOAL_Source::SetLoop(bool abLoop) {
  mbLoop = abLoop;
  // AL_LOOPING would repeat only the buffers now in a stream's queue, so for a stream just the
  // flag is kept. cOAL_Stream::Update reads it at the end of the data and rewinds. With nothing
  // bound the type is 0 and the call also ends here.
  if (GetSourceType() != eOAL_AudioDataType_Sample) return;
  OAL_ALCall("alSourcei(mlObjectId, AL_LOOPING, (ALint)abLoop)", "\"cOAL_Source::SetLoop()\"",
             [&] { alSourcei(mlObjectId, AL_LOOPING, static_cast<ALint>(abLoop)); });
}

void cOAL_Source::SetGain(float afGain) {
  // The negated test also catches NaN, which fails every comparison. So 0, -2 and NaN all become
  // 0.00001, while 1.5 is cut to 1 below.
  if (!(afGain > 0)) afGain = kMinGain;
  if (afGain > 1) afGain = 1;
  mfGain = afGain;
  LowLevelSet(eOAL_SourceParam_Gain);
}

void cOAL_Source::SetPitch(float afPitch) {
  if (!(afPitch > 0)) afPitch = kMinPitch;
  if (afPitch > kMaxPitch) afPitch = kMaxPitch;
  mfPitch = afPitch;
  LowLevelSet(eOAL_SourceParam_Pitch);
}

// A stream keeps 256 whatever is asked. For anything else 300 becomes 255 and 40 stays 40.
void cOAL_Source::SetPriority(unsigned int alPriority) {
  if (GetSourceType() == eOAL_AudioDataType_Stream) {
    mlPriority = 256;
  } else {
    mlPriority = alPriority > 255 ? 255 : alPriority;
  }
}

void cOAL_Source::SetPosition(const float* apPos) {
  if (!apPos) return;
  for (int i = 0; i < 3; ++i) mvPos[i] = apPos[i];
  LowLevelSet(eOAL_SourceParam_Position);
}

void cOAL_Source::SetVelocity(const float* apVel) {
  if (!apVel) return;
  for (int i = 0; i < 3; ++i) mvVel[i] = apVel[i];
  LowLevelSet(eOAL_SourceParam_Velocity);
}

void cOAL_Source::SetPositionRelative(bool abRelative) {
  mbRelativePosition = abRelative;
  LowLevelSet(eOAL_SourceParam_Relative);
}

// The distances are not kept in members and Stop does not reset them, so they stay on the OpenAL
// source through later bindings until set again.
void cOAL_Source::SetMinMaxDistance(float afMin, float afMax) {
  OAL_ALCall("alSourcef(mlObjectId, AL_REFERENCE_DISTANCE, afMin)", "\"cOAL_Source::SeMinMaxDistance()\"",
             [&] { alSourcef(mlObjectId, AL_REFERENCE_DISTANCE, afMin); });
  OAL_ALCall("alSourcef(mlObjectId, AL_MAX_DISTANCE, afMax)", "\"cOAL_Source::SeMinMaxDistance()\"",
             [&] { alSourcef(mlObjectId, AL_MAX_DISTANCE, afMax); });
}

// A sample is moved directly in seconds. A stream seeks by fraction of its length: 30 seconds into
// 120 gives 0.25, and an unknown or zero length gives the start.
void cOAL_Source::SetElapsedTime(double afTime) {
  const int type = GetSourceType();
  if (type == eOAL_AudioDataType_Sample) {
    OAL_ALCall("alSourcef(mlObjectId, AL_SEC_OFFSET, (float)afTime)", "\"cOAL_Source::SetElapsedTime()\"",
               [&] { alSourcef(mlObjectId, AL_SEC_OFFSET, static_cast<float>(afTime)); });
  } else if (type == eOAL_AudioDataType_Stream) {
    const double total = mpAudioData->GetTotalTime();
    const double fraction = total > 0 ? static_cast<double>(static_cast<float>(afTime)) / total : 0;
    static_cast<cOAL_Stream*>(mpAudioData)->Seek(static_cast<float>(fraction), true);
  }
}

double cOAL_Source::GetElapsedTime() {
  if (!mpAudioData) return 0;
  // AL_SEC_OFFSET counts from the start of the buffers now queued, so the time of the buffers
  // already taken off the queue has to be added.
  double time = mpAudioData->GetProcessedBuffersTime();
  if (gpDevice && gpDevice->IsExtensionPresent(4)) {
    float offset = 0;
    OAL_ALCall("alGetSourcef(mlObjectId,AL_SEC_OFFSET, &fTime)", "\"cOAL_Source::GetElapsedTime()\"",
               [&] { alGetSourcef(mlObjectId, AL_SEC_OFFSET, &offset); });
    time += offset;
  }
  const double total = mpAudioData->GetTotalTime();
  // Around a loop the queue can hold both the end and the start of the data. With a length of 10,
  // 9.5 processed plus an offset of 0.8 gives 10.3, reported as 0.3.
  if (time > total) time -= total;
  return time;
}

double cOAL_Source::GetTotalTime() { return mpAudioData ? mpAudioData->GetTotalTime() : 0; }

// Tells apart a source that is done, one that is active and one that ran dry. A paused source
// counts as busy even if OpenAL reports it as initial or stopped, so a pause before the first
// start is not taken for the end.
int cOAL_Source::GetSourceStatus() {
  if (!mpAudioData) return eStatus_Free;
  ALint state = AL_INITIAL;
  OAL_ALCall("alGetSourcei(mlObjectId, AL_SOURCE_STATE, &lStatus)", "cOAL_Source::GetSourceStatus",
             [&] { alGetSourcei(mlObjectId, AL_SOURCE_STATE, &state); });
  if ((state == AL_INITIAL || state == AL_STOPPED) && !mbPaused) {
    // The mixer has stopped although play was requested. If the data still has something to
    // deliver, the source is starved and Update restarts it; otherwise the sound has ended.
    if (!mbPlaying || !mpAudioData->HasBufferUnderrun()) return eStatus_Free;
    return eStatus_Starved;
  }
  return eStatus_Busy;
}

int cOAL_Source::GetSourceType() { return mpAudioData ? mpAudioData->GetType() : 0; }

int cOAL_Source::GetProcessedBuffers() {
  // Starting from 0 makes a query that writes nothing read as no processed buffers, so the refill
  // loop does not run.
  ALint processed = 0;
  OAL_ALCall("alGetSourcei( mlObjectId, AL_BUFFERS_PROCESSED, &lProcessedBuffers )", "cOAL_Source::GetProcessedBuffers",
             [&] { alGetSourcei(mlObjectId, AL_BUFFERS_PROCESSED, &processed); });
  return processed;
}

int cOAL_Source::GetQueuedBuffers() {
  ALint queued = 0;
  OAL_ALCall("alGetSourcei( mlObjectId, AL_BUFFERS_QUEUED, &lQueuedBuffers )", "cOAL_Source::GetQueuedBuffers",
             [&] { alGetSourcei(mlObjectId, AL_BUFFERS_QUEUED, &queued); });
  return queued;
}

void cOAL_Source::Queue(cOAL_Buffer* apBuffer) {
  if (!apBuffer) return;
  OAL_ALCall("alSourceQueueBuffers( mlObjectId, 1, apBuffer->GetObjectIDPointer())", "cOAL_Source::Queue",
             [&] { alSourceQueueBuffers(mlObjectId, 1, apBuffer->GetObjectIDPointer()); });
}

// Empties the whole queue at once, while Unqueue can only take buffers the mixer has finished. The
// source must not be playing or paused.
void cOAL_Source::DetachBuffers(const char* asLabel) {
  if (GetQueuedBuffers() == 0) return;
  OAL_ALCall("alSourcei (mlObjectId,AL_BUFFER,AL_NONE)", asLabel, [&] { alSourcei(mlObjectId, AL_BUFFER, AL_NONE); });
}

// Turns the OpenAL name back into the buffer object owned by the bound data. A null result tells
// the refill loop to stop.
cOAL_Buffer* cOAL_Source::Unqueue() {
  ALuint buffer = 0;
  // What was unqueued is told by the name OpenAL wrote, not by the error check: a buffer taken
  // off the source and not handed back would be lost to the ring for good.
  OAL_ALCall("alSourceUnqueueBuffers(mlObjectId,1,&lTempBuffer)", "cOAL_Source::Unqueue",
             [&] { alSourceUnqueueBuffers(mlObjectId, 1, &buffer); });
  return buffer != 0 && mpAudioData ? mpAudioData->GetBufferByID(buffer) : nullptr;
}

void cOAL_Source::Update() {
  // The status is read before the refill and used after it, since a starved source can be
  // restarted only once its queue has new buffers.
  const int status = GetSourceStatus();
  // A bound source that was neither played nor paused also reads as free, so a stream's first fill
  // waits for one of those requests.
  if (status == eStatus_Free) return;
  if (mpAudioData && mpAudioData->GetStatus()) {
    mpAudioData->Update();
    // A stream whose decoder failed during the refill ends here instead of playing on.
    if (!mpAudioData->GetStatus()) {
      Stop(true);
      return;
    }
    if (status == eStatus_Starved) LowLevelPlay();
  } else {
    Stop(true);
  }
}

void cOAL_Source::LowLevelPlay() {
  if (!IsValidObject() || !mpAudioData) return;
  OAL_ALCall("alSourcePlay(mlObjectId)", "cOAL_Source::LowLevelPlay", [&] { alSourcePlay(mlObjectId); });
}

void cOAL_Source::LowLevelStop() {
  if (!IsValidObject()) return;
  OAL_ALCall("alSourceStop(mlObjectId)", "cOAL_Source::LowLevelStop", [&] { alSourceStop(mlObjectId); });
}

void cOAL_Source::LowLevelPause() {
  if (!IsValidObject()) return;
  OAL_ALCall("alSourcePause(mlObjectId)", "cOAL_Source::LowLevelPause", [&] { alSourcePause(mlObjectId); });
}

// Sends one stored value to OpenAL and returns true on success; OAL_ALCall reports the opposite,
// true on error, hence the negations. The range test relies on Gain being the first enumerator and
// Buffer the last, and a value outside it counts as nothing to do.
bool cOAL_Source::LowLevelSet(eOAL_SourceParam aParam) {
  if (aParam > eOAL_SourceParam_Buffer || aParam < eOAL_SourceParam_Gain) return true;
  if (!IsValidObject()) return false;
  const char* label = "cOAL_Source::LowLevelSet";
  switch (aParam) {
    case eOAL_SourceParam_Gain:
      return !OAL_ALCall("alSourcef( mlObjectId, AL_GAIN, mfGain )", label,
                         [&] { alSourcef(mlObjectId, AL_GAIN, mfGain); });
    case eOAL_SourceParam_Pitch:
      return !OAL_ALCall("alSourcef( mlObjectId, AL_PITCH, mfPitch )", label,
                         [&] { alSourcef(mlObjectId, AL_PITCH, mfPitch); });
    case eOAL_SourceParam_Position:
      return !OAL_ALCall("alSourcefv ( mlObjectId, AL_POSITION, mvPos )", label,
                         [&] { alSourcefv(mlObjectId, AL_POSITION, mvPos); });
    case eOAL_SourceParam_Relative:
      return !OAL_ALCall("alSourcei ( mlObjectId, AL_SOURCE_RELATIVE, mbRelativePosition ? AL_TRUE : AL_FALSE )", label,
                         [&] { alSourcei(mlObjectId, AL_SOURCE_RELATIVE, mbRelativePosition ? AL_TRUE : AL_FALSE); });
    case eOAL_SourceParam_Velocity:
      return !OAL_ALCall("alSourcefv ( mlObjectId, AL_VELOCITY, mvVel )", label,
                         [&] { alSourcefv(mlObjectId, AL_VELOCITY, mvVel); });
    case eOAL_SourceParam_Buffer: {
      if (!mpAudioData) return false;
      bool ok = true;
      // A stream queues nothing here: binding it asked for a refill, which fills the ring from
      // the start. A sample queues its one filled buffer.
      if (mpAudioData->GetType() == eOAL_AudioDataType_Sample) {
        int used = mpAudioData->GetBuffersUsed();
        // The count passed to OpenAL must not exceed the number of buffer names behind the
        // pointer, or it would read past them.
        if (used > mpAudioData->GetBufferCount()) used = mpAudioData->GetBufferCount();
        if (used > 0) {
          ok = !OAL_ALCall(
              "alSourceQueueBuffers(mlObjectId, mpAudioData->GetBuffersUsed(), "
              "mpAudioData->GetOALBufferPointer())",
              label, [&] { alSourceQueueBuffers(mlObjectId, used, mpAudioData->GetOALBufferPointer()); });
        }
      }
      // Voices are taken even when queuing failed. BindCommon then calls Stop, which returns
      // exactly mlVoicesTaken, so the pool's count stays balanced.
      if (mpSourceManager && mlVoicesTaken == 0) {
        mlVoicesTaken = mpSourceManager->GetVoicesNeeded(mpAudioData->GetChannels());
        mpSourceManager->TakeVoices(mlVoicesTaken);
      }
      return ok;
    }
  }
  return true;
}

// Muting writes to OpenAL only and leaves mfGain alone, so unmuting can restore the gain by
// sending the stored value again.
void cOAL_Source::LowLevelSetMuted(bool abMuted) {
  if (!IsValidObject()) return;
  if (abMuted) {
    OAL_ALCall("alSourcef(mlObjectId, AL_GAIN, 0.00001f)", "cOAL_Source::LowLevelSetMuted",
               [&] { alSourcef(mlObjectId, AL_GAIN, kMinGain); });
  } else {
    LowLevelSet(eOAL_SourceParam_Gain);
  }
}

// Wraps to 0 after kMaxRefCount, which keeps the count within what a packed handle can carry.
void cOAL_Source::IncRefCount() { mlRefCount = mlRefCount >= kMaxRefCount ? 0 : mlRefCount + 1; }

bool cOAL_Source::CreateLowLevelID() {
  return !OAL_ALCall("alGenSources(1, &mlObjectId)", "CreateLowLevelID", [&] { alGenSources(1, &mlObjectId); });
}

bool cOAL_Source::DestroyLowLevelID() {
  return !OAL_ALCall("alDeleteSources(1, &mlObjectId)", "DestroyLowLevelID", [&] { alDeleteSources(1, &mlObjectId); });
}

bool cOAL_Source::IsValidObject() {
  bool valid = false;
  OAL_ALCall("(alIsSource(mlObjectId) == AL_TRUE)", "cOAL_Source::IsValidObject",
             [&] { valid = alIsSource(mlObjectId) == AL_TRUE; });
  return valid;
}

// ---- EFX ----

void cOAL_Source::SetDirectFilter(cOAL_Filter* apFilter) {
  if (!EFXUsable()) return;
  // Remembered so that UpdateFiltering(unsigned int) can attach the same filter again.
  mpDirectFilter = apFilter;
  const ALint filter = apFilter ? static_cast<ALint>(apFilter->GetObjectID()) : AL_FILTER_NULL;
  OAL_ALCall("alSourcei(mlObjectId, AL_DIRECT_FILTER, lFilter)", "\"cOAL_Source::SetDirectFilter()\"",
             [&] { alSourcei(mlObjectId, AL_DIRECT_FILTER, filter); });
}

// alWhich is a bit mask: 1 is the direct path, 2 is the first auxiliary send, and 3 switches both.
void cOAL_Source::SetFilterEnabled(bool abEnabled, int alWhich) {
  if (!EFXUsable()) return;
  if (alWhich & 1) SetDirectFilter(abEnabled ? mpFilter : nullptr);
  if (alWhich & 2) SetAuxSendFilter(0, abEnabled ? mpFilter : nullptr);
}

// Changes the source's own filter without attaching it. In EFX a source takes over a filter's
// settings when the filter is attached, so UpdateFiltering has to follow for the source to pick up
// the change. The gain setters below work the same way.
void cOAL_Source::SetFilterType(_eOALFilterType aType) {
  if (EFXUsable() && mpFilter) mpFilter->SetType(aType);
}

void cOAL_Source::SetFilterGain(float afGain) {
  if (EFXUsable() && mpFilter) mpFilter->SetGain(afGain);
}

void cOAL_Source::SetFilterGainHF(float afGainHF) {
  if (EFXUsable() && mpFilter) mpFilter->SetGainHF(afGainHF);
}

void cOAL_Source::SetFilterGainLF(float afGainLF) {
  if (EFXUsable() && mpFilter) mpFilter->SetGainLF(afGainLF);
}

void cOAL_Source::SetAuxSend(int alSendId, cOAL_EffectSlot* apSlot, cOAL_Filter* apFilter) {
  // The send number is checked against the device's sends as well as the list built at
  // construction, because it is used both as an index here and as a send number in OpenAL.
  if (!EFXUsable() || alSendId < 0 || alSendId >= gpDevice->GetEFXSends() ||
      alSendId >= static_cast<int>(mvSends.size())) {
    return;
  }
  cOAL_SourceSend* send = mvSends[alSendId];
  // OpenAL sets slot and filter in one call. Both are stored so that SetAuxSendSlot and
  // SetAuxSendFilter can change one and pass the other along unchanged.
  send->SetSlot(apSlot);
  send->SetFilter(apFilter);
  const ALint slot = apSlot ? static_cast<ALint>(apSlot->GetObjectID()) : AL_EFFECTSLOT_NULL;
  const ALint filter = apFilter ? static_cast<ALint>(apFilter->GetObjectID()) : AL_FILTER_NULL;
  OAL_ALCall("alSource3i(mlObjectId, AL_AUXILIARY_SEND_FILTER, pSend->GetSlot(), alSendId, pSend->GetFilter())", "\"\"",
             [&] { alSource3i(mlObjectId, AL_AUXILIARY_SEND_FILTER, slot, alSendId, filter); });
}

void cOAL_Source::SetAuxSendSlot(int alSendId, cOAL_EffectSlot* apSlot) {
  // The range is tested here too, because mvSends is indexed before SetAuxSend makes its own
  // check.
  if (!EFXUsable() || alSendId < 0 || alSendId >= static_cast<int>(mvSends.size())) return;
  SetAuxSend(alSendId, apSlot, mvSends[alSendId]->GetFilter());
}

void cOAL_Source::SetAuxSendFilter(int alSendId, cOAL_Filter* apFilter) {
  if (!EFXUsable() || alSendId < 0 || alSendId >= static_cast<int>(mvSends.size())) return;
  SetAuxSend(alSendId, mvSends[alSendId]->GetSlot(), apFilter);
}

// Attaches the source's own filter to the direct path and the first send, replacing whatever
// filter was there. The first send keeps its effect slot.
void cOAL_Source::UpdateFiltering() {
  if (!EFXUsable()) return;
  SetDirectFilter(mpFilter);
  SetAuxSendFilter(0, mpFilter);
}

// The unnamed parameter only selects this overload. It sends the stored routing again as it
// stands, so that changed filter settings take effect, instead of switching to the source's own
// filter.
void cOAL_Source::UpdateFiltering(unsigned int) {
  if (!EFXUsable()) return;
  if (mpDirectFilter) {
    OAL_ALCall("alSourcei(mlObjectId, AL_DIRECT_FILTER, mpDirectFilter->GetObjectID());", "\"\"",
               [&] { alSourcei(mlObjectId, AL_DIRECT_FILTER, static_cast<ALint>(mpDirectFilter->GetObjectID())); });
  }
  for (size_t i = 0; i < mvSends.size(); ++i) {
    cOAL_SourceSend* send = mvSends[i];
    const ALint slot = send->GetSlot() ? static_cast<ALint>(send->GetSlot()->GetObjectID()) : AL_EFFECTSLOT_NULL;
    const ALint filter = send->GetFilter() ? static_cast<ALint>(send->GetFilter()->GetObjectID()) : AL_FILTER_NULL;
    OAL_ALCall("alSource3i(mlObjectId, AL_AUXILIARY_SEND_FILTER, pSend->GetSlot(), i, pSend->GetFilter())", "\"\"",
               [&] { alSource3i(mlObjectId, AL_AUXILIARY_SEND_FILTER, slot, static_cast<ALint>(i), filter); });
  }
}
