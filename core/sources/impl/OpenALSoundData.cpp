// Samples and streams of the OpenAL wrapper library as sound data.
#include "impl/OpenALSoundData.h"

#include "OAL.h"
#include "OAL_Helper.h"
#include "impl/OpenALSoundChannel.h"
#include "system/Log.h"

namespace kes {

// Voice requested from the library: any free one.
static constexpr int kAnyVoice = -3;

cOpenALSoundData::cOpenALSoundData(const tString& asName, bool abStream) : iSoundData(asName, abStream) {}

// A stream object holds only mpStream and a sample object only mpSample, so one unload runs here,
// or none when loading failed.
cOpenALSoundData::~cOpenALSoundData() {
  if (mpStream) OAL_Stream_Unload(mpStream);
  if (mpSample) OAL_Sample_Unload(mpSample);
}

// mbStream picks the loader. The loop flag of a stream is handed over once, right after loading.
// After a failure both pointers stay null, and CreateChannel then returns null.
bool cOpenALSoundData::CreateFromFile(const tString& asFile) {
  if (mbStream) {
    mpStream = OAL_Stream_Load(asFile, eOAL_SampleFormat_Detect);
    if (mpStream == nullptr) {
      Error("Couldn't load sound stream '%s': %s\n", asFile.c_str(), OAL_GetLoadFailure().c_str());
      return false;
    }
    OAL_Stream_SetLoop(mpStream, mbLoopStream);
    return true;
  }
  return TakeSample(asFile, OAL_Sample_Load(asFile, eOAL_SampleFormat_Detect));
}

bool cOpenALSoundData::CreateFromDecoded(const tString& asFile, const tOAL_DecodedOgg& aDecoded) {
  return TakeSample(asFile, OAL_Sample_LoadDecoded(String2WString(asFile), aDecoded));
}

// Shared end of both sample paths, from a file or from already decoded data. A null sample means
// the load failed and is logged with the library's reason.
bool cOpenALSoundData::TakeSample(const tString& asFile, cOAL_Sample* apSample) {
  mpSample = apSample;
  if (mpSample == nullptr) {
    Error("Couldn't load sound data '%s': %s\n", asFile.c_str(), OAL_GetLoadFailure().c_str());
    return false;
  }
  // Looping is chosen per voice.
  OAL_Sample_SetLoop(mpSample, true);
  return true;
}

iSoundChannel* cOpenALSoundData::CreateChannel(int alPriority) {
  // Nothing was loaded, so there is nothing to play.
  if (mpSample == nullptr && mpStream == nullptr) return nullptr;
  int lHandle;
  if (mpStream) {
    lHandle = OAL_Stream_Play(kAnyVoice, mpStream, 1.0f, true);
  } else {
    lHandle = OAL_Sample_Play(kAnyVoice, mpSample, 1.0f, true, alPriority);
  }
  // The user count goes up only after a voice was obtained, so a refused request leaves it
  // unchanged.
  if (lHandle == -1) return nullptr;

  iSoundChannel* pChannel = new cOpenALSoundChannel(this, lHandle, mpSoundManager);
  IncUserCount();
  return pChannel;
}

bool cOpenALSoundData::IsStereo() {
  // Only exactly two channels count as stereo: 1 or 6 gives false, as does data that isn't loaded.
  if (mpStream) return OAL_Stream_GetChannels(mpStream) == 2;
  if (mpSample) return OAL_Sample_GetChannels(mpSample) == 2;
  return false;
}

}  // namespace kes
