#pragma once
// Loading and playing sounds, source control and the listener. Data are opaque pointers owned by
// the device; sounds are played as source handles (index in bits 0-11, the source's reference
// count in bits 12-30). A handle whose source was given another sound, or whose sound was
// pre-empted, names nothing: every source function then does nothing and returns its empty value.
// Without a started library every function returns its empty value (null, -1, 0 or false).

#include <string>

#include "OAL_Types.h"

struct tOAL_DecodedOgg;

/// The loads below give null for data that can't be played; OAL_GetLoadFailure then tells why.
cOAL_Sample* OAL_Sample_Load(const std::string& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
cOAL_Sample* OAL_Sample_Load(const std::wstring& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
/// A sample of an Ogg Vorbis decode made earlier of the file asFilename; the decode is only read
/// during the call.
cOAL_Sample* OAL_Sample_LoadDecoded(const std::wstring& asFilename, const tOAL_DecodedOgg& aDecoded);
/// The bytes are only read during the call.
cOAL_Sample* OAL_Sample_LoadFromBuffer(const void* apBuffer, unsigned long alSize,
                                       eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
void OAL_Sample_Unload(cOAL_Sample* apSample);
/// Why the last sample or stream load of this thread gave null, for the caller's own message
/// ("7 bits per sample; only 8 or 16 can be played"); empty after a load that worked. The
/// library's own log, off by default, has the same reason.
const std::string& OAL_GetLoadFailure();
cOAL_Stream* OAL_Stream_Load(const std::string& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
cOAL_Stream* OAL_Stream_Load(const std::wstring& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
cOAL_CustomStream* OAL_Stream_LoadCustom(const tStreamCallbacks& aCallbacks, const tStreamInfo& aInfo,
                                         void* apUserData);
void OAL_Stream_Unload(cOAL_Stream* apStream);
void OAL_Sample_SetLoop(cOAL_Sample* apSample, bool abLoop);
void OAL_Stream_SetLoop(cOAL_Stream* apStream, bool abLoop);
int OAL_Sample_GetChannels(cOAL_Sample* apSample);
int OAL_Stream_GetChannels(cOAL_Stream* apStream);

/// alSource -3 takes any free source by priority (0-255, lower is pre-empted first); any other
/// value names a source by index. Returns the handle, or -1 when nothing was played.
int OAL_Sample_Play(int alSource, cOAL_Sample* apSample, float afVolume, bool abStartPaused, int alPriority);
/// As OAL_Sample_Play, at the stream priority 256; a stream plays on one source at a time.
int OAL_Stream_Play(int alSource, cOAL_Stream* apStream, float afVolume, bool abStartPaused);
void OAL_Test_Sample_Play(cOAL_Sample* apSample);
void OAL_Test_Stream_Play(cOAL_Stream* apStream);

void OAL_Source_Stop(int alSource);
/// Clamped to 0.00001..1.
void OAL_Source_SetGain(int alSource, float afVolume);
/// Clamped to 0.0001..10.
void OAL_Source_SetPitch(int alSource, float afPitch);
void OAL_Source_SetPaused(int alSource, bool abPaused);
void OAL_Source_SetLoop(int alSource, bool abLoop);
void OAL_Source_SetPosition(int alSource, const float* apPos);
void OAL_Source_SetVelocity(int alSource, const float* apVel);
/// Position then velocity under one lock.
void OAL_Source_SetAttributes(int alSource, const float* apPos, const float* apVel);
void OAL_Source_SetMinMaxDistance(int alSource, float afMin, float afMax);
void OAL_Source_SetPositionRelative(int alSource, bool abRelative);
/// At most 255; 256 while a stream is bound.
void OAL_Source_SetPriority(int alSource, unsigned int alPriority);
int OAL_Source_GetPriority(int alSource);
/// True while the sound plays, is paused, or is a stream waiting for its refill.
bool OAL_Source_IsPlaying(int alSource);
/// Always false: a starved stream shows only through OAL_Source_IsPlaying staying true.
bool OAL_Source_IsBufferUnderrun(int alSource);
/// Seconds.
void OAL_Source_SetElapsedTime(int alSource, double afTime);
double OAL_Source_GetElapsedTime(int alSource);
double OAL_Source_GetTotalTime(int alSource);
float OAL_Source_GetGain(int alSource);
float OAL_Source_GetPitch(int alSource);
/// Does nothing.
void OAL_Source_Log(int alSource, const char* asMessage, ...);

/// Each vector may be null; the orientation is set only when both forward and up are given.
void OAL_Listener_SetAttributes(const float* apPos, const float* apVel, const float* apForward, const float* apUp);
/// Clamped to 0..1.
void OAL_Listener_SetMasterVolume(float afVolume);
