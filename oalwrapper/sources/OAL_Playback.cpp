// The playback interface: data, play, source control and listener.
#include "OAL_Playback.h"

#include "OAL_CustomStream.h"
#include "OAL_Device.h"
#include "OAL_Helper.h"
#include "OAL_LoggerObject.h"
#include "OAL_Sample.h"
#include "OAL_Source.h"
#include "OAL_Stream.h"

namespace {

// Looks the handle up, runs the operation under the source's lock; aEmpty without a source.
template <typename Result, typename Operation>
Result WithSource(int alSource, Result aEmpty, Operation aOperation) {
  // A null device or a null source returns aEmpty without running the operation, so the operations
  // below can use their source pointer unchecked.
  if (!gpDevice) return aEmpty;
  cOAL_Source* source = gpDevice->GetSource(alSource);
  if (!source) return aEmpty;
  source->Lock();
  // The result is stored before the unlock, so what it reads from the source is read under the
  // lock. Unlock is reached only by a normal return, so an operation must not throw.
  Result result = aOperation(source);
  source->Unlock();
  return result;
}

// For operations without a result. The general form needs a value to return, so the operation is
// wrapped in one that gives a dummy 0.
template <typename Operation>
void WithSource(int alSource, Operation aOperation) {
  WithSource(alSource, 0, [&](cOAL_Source* apSource) {
    aOperation(apSource);
    return 0;
  });
}

// Why the last load of this thread failed; loads run on the caller's thread.
thread_local std::string gsLoadFailure;

// Runs one load through the device. A loader that refuses its data says why (OAL_RefuseLoad);
// a failure it gave no reason for still gets one.
template <typename Data, typename Load>
Data* TrackLoad(Load aLoad) {
  // Cleared first, so that a reason left by an earlier load isn't taken for this one's.
  gsLoadFailure.clear();
  // The load lambdas below use gpDevice without a check of their own and rely on this one.
  if (!gpDevice) {
    gsLoadFailure = "no audio device is open";
    return nullptr;
  }
  Data* data = aLoad();
  // A reason already set by OAL_RefuseLoad is kept, since it is more exact than this general one.
  if (!data && gsLoadFailure.empty()) gsLoadFailure = "it could not be decoded";
  return data;
}

}  // namespace

// Logs the reason and keeps it for OAL_GetLoadFailure. It has to run on the thread doing the load,
// because the text is thread_local, and during the load, because TrackLoad clears the text at the
// start.
void OAL_RefuseLoad(const std::string& asWhat, const std::string& asWhy) {
  iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_None, eOAL_LogMsg_Error, "Couldn't load %s: %s\n", asWhat.c_str(),
                            asWhy.c_str());
  gsLoadFailure = asWhy;
}

// The reference is to the calling thread's own string, so ask on the thread that made the load.
// The next tracked load there changes the text; copy it to keep it.
const std::string& OAL_GetLoadFailure() { return gsLoadFailure; }

cOAL_Sample* OAL_Sample_Load(const std::string& asFilename, eOAL_SampleFormat aFormat) {
  // The data type is spelled out because it appears only in TrackLoad's return type and can't be
  // deduced from the lambda.
  return TrackLoad<cOAL_Sample>([&] { return gpDevice->LoadSample(asFilename, aFormat); });
}

cOAL_Sample* OAL_Sample_Load(const std::wstring& asFilename, eOAL_SampleFormat aFormat) {
  return TrackLoad<cOAL_Sample>([&] { return gpDevice->LoadSample(asFilename, aFormat); });
}

cOAL_Sample* OAL_Sample_LoadDecoded(const std::wstring& asFilename, const tOAL_DecodedOgg& aDecoded) {
  return TrackLoad<cOAL_Sample>([&] { return gpDevice->LoadDecodedSample(asFilename, aDecoded); });
}

cOAL_Sample* OAL_Sample_LoadFromBuffer(const void* apBuffer, unsigned long alSize, eOAL_SampleFormat aFormat) {
  return TrackLoad<cOAL_Sample>([&] { return gpDevice->LoadSampleFromBuffer(apBuffer, alSize, aFormat); });
}

void OAL_Sample_Unload(cOAL_Sample* apSample) {
  if (gpDevice) gpDevice->UnloadSample(apSample);
}

cOAL_Stream* OAL_Stream_Load(const std::string& asFilename, eOAL_SampleFormat aFormat) {
  return TrackLoad<cOAL_Stream>([&] { return gpDevice->LoadStream(asFilename, aFormat); });
}

cOAL_Stream* OAL_Stream_Load(const std::wstring& asFilename, eOAL_SampleFormat aFormat) {
  return TrackLoad<cOAL_Stream>([&] { return gpDevice->LoadStream(asFilename, aFormat); });
}

cOAL_CustomStream* OAL_Stream_LoadCustom(const tStreamCallbacks& aCallbacks, const tStreamInfo& aInfo,
                                         void* apUserData) {
  // Doesn't go through TrackLoad, so the failure text is neither cleared nor given a default
  // reason, and OAL_GetLoadFailure may still describe an earlier load.
  return gpDevice ? gpDevice->LoadCustomStream(aCallbacks, aInfo, apUserData) : nullptr;
}

void OAL_Stream_Unload(cOAL_Stream* apStream) {
  if (gpDevice) gpDevice->UnloadStream(apStream);
}

void OAL_Sample_SetLoop(cOAL_Sample* apSample, bool abLoop) {
  if (gpDevice && apSample) apSample->SetLoop(abLoop);
}

void OAL_Stream_SetLoop(cOAL_Stream* apStream, bool abLoop) {
  if (gpDevice && apStream) apStream->SetLoop(abLoop);
}

// 0 stands for a missing device or a null sample.
int OAL_Sample_GetChannels(cOAL_Sample* apSample) { return gpDevice && apSample ? apSample->GetChannels() : 0; }

int OAL_Stream_GetChannels(cOAL_Stream* apStream) { return gpDevice && apStream ? apStream->GetChannels() : 0; }

int OAL_Sample_Play(int alSource, cOAL_Sample* apSample, float afVolume, bool abStartPaused, int alPriority) {
  // The device takes the priority before the volume, the reverse of this function's order. Both
  // are numbers that convert silently, so a swap would still compile. Without a device the result
  // is -1.
  return gpDevice ? gpDevice->PlaySample(alSource, apSample, alPriority, afVolume, abStartPaused) : -1;
}

int OAL_Stream_Play(int alSource, cOAL_Stream* apStream, float afVolume, bool abStartPaused) {
  return gpDevice ? gpDevice->PlayStream(alSource, apStream, afVolume, abStartPaused) : -1;
}

void OAL_Test_Sample_Play(cOAL_Sample*) {}
void OAL_Test_Stream_Play(cOAL_Stream*) {}

void OAL_Source_Stop(int alSource) {
  WithSource(alSource, [](cOAL_Source* s) { s->Stop(true); });
}

void OAL_Source_SetGain(int alSource, float afVolume) {
  // Capturing by reference works here because WithSource runs the operation before it returns,
  // while the parameters still exist.
  WithSource(alSource, [&](cOAL_Source* s) { s->SetGain(afVolume); });
}

void OAL_Source_SetPitch(int alSource, float afPitch) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetPitch(afPitch); });
}

void OAL_Source_SetPaused(int alSource, bool abPaused) {
  WithSource(alSource, [&](cOAL_Source* s) { s->Pause(abPaused); });
}

void OAL_Source_SetLoop(int alSource, bool abLoop) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetLoop(abLoop); });
}

void OAL_Source_SetPosition(int alSource, const float* apPos) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetPosition(apPos); });
}

void OAL_Source_SetVelocity(int alSource, const float* apVel) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetVelocity(apVel); });
}

void OAL_Source_SetAttributes(int alSource, const float* apPos, const float* apVel) {
  // Both values are set under one lock, so a thread that also takes the source's lock never sees
  // the new position with the old velocity.
  WithSource(alSource, [&](cOAL_Source* s) {
    s->SetPosition(apPos);
    s->SetVelocity(apVel);
  });
}

void OAL_Source_SetMinMaxDistance(int alSource, float afMin, float afMax) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetMinMaxDistance(afMin, afMax); });
}

void OAL_Source_SetPositionRelative(int alSource, bool abRelative) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetPositionRelative(abRelative); });
}

void OAL_Source_SetPriority(int alSource, unsigned int alPriority) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetPriority(alPriority); });
}

int OAL_Source_GetPriority(int alSource) {
  // A result of 0 can mean priority 0 or no source behind the handle.
  return WithSource(alSource, 0, [](cOAL_Source* s) { return static_cast<int>(s->GetPriority()); });
}

bool OAL_Source_IsPlaying(int alSource) {
  // Any status other than eStatus_Free counts as playing.
  return WithSource(alSource, false, [](cOAL_Source* s) { return s->GetSourceStatus() != cOAL_Source::eStatus_Free; });
}

bool OAL_Source_IsBufferUnderrun(int) { return false; }

void OAL_Source_SetElapsedTime(int alSource, double afTime) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetElapsedTime(afTime); });
}

double OAL_Source_GetElapsedTime(int alSource) {
  // The empty value also fixes the return type: 0.0 makes it double, while a plain 0 would make it
  // int and turn 2.75 into 2.
  return WithSource(alSource, 0.0, [](cOAL_Source* s) { return s->GetElapsedTime(); });
}

double OAL_Source_GetTotalTime(int alSource) {
  return WithSource(alSource, 0.0, [](cOAL_Source* s) { return s->GetTotalTime(); });
}

float OAL_Source_GetGain(int alSource) {
  // 0 is returned for a missing source too, so it doesn't prove that a source is silent.
  return WithSource(alSource, 0.0f, [](cOAL_Source* s) { return s->GetGain(); });
}

float OAL_Source_GetPitch(int alSource) {
  return WithSource(alSource, 0.0f, [](cOAL_Source* s) { return s->GetPitch(); });
}

void OAL_Source_Log(int, const char*, ...) {}

void OAL_Listener_SetAttributes(const float* apPos, const float* apVel, const float* apForward, const float* apUp) {
  if (!gpDevice) return;
  // Each null pointer leaves its attribute unchanged. Forward and up make up one orientation, so
  // neither is applied unless both are given.
  if (apPos) gpDevice->SetListenerPosition(apPos);
  if (apVel) gpDevice->SetListenerVelocity(apVel);
  if (apForward && apUp) gpDevice->SetListenerOrientation(apForward, apUp);
}

void OAL_Listener_SetMasterVolume(float afVolume) {
  // This is the same gain that OAL_Close sets to 0 before closing the device. Without a device the
  // volume is dropped, not remembered, so it has to be set after OAL_Init.
  if (gpDevice) gpDevice->SetListenerGain(afVolume);
}
