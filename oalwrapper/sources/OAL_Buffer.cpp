// Upload of decoded PCM into one OpenAL buffer.
#include "OAL_Buffer.h"

#include "OAL_AudioData.h"
#include "OAL_Helper.h"

cOAL_Buffer::cOAL_Buffer(iOAL_AudioData* apParent) : iOAL_LowLevelObject("Buffer"), mpParent(apParent) {
  CreateLowLevelID();
}

cOAL_Buffer::~cOAL_Buffer() { DestroyLowLevelID(); }

bool cOAL_Buffer::CreateLowLevelID() {
  if (OAL_ALCall("alGenBuffers( 1, &mlObjectId);", "\"cOAL_Buffer::CreateLowLevelID()\"",
                 [&] { alGenBuffers(1, &mlObjectId); }))
    return false;
  return IsValidObject();
}

bool cOAL_Buffer::DestroyLowLevelID() {
  if (!IsValidObject()) return true;
  return !OAL_ALCall("alDeleteBuffers( 1, &mlObjectId )", "\"cOAL_Buffer::DestroyLowLevelID()\"",
                     [&] { alDeleteBuffers(1, &mlObjectId); });
}

bool cOAL_Buffer::IsValidObject() {
  return OAL_ALLocked([&] { return alIsBuffer(mlObjectId) == AL_TRUE; });
}

bool cOAL_Buffer::Feed(const void* apPCMData, int alDataSize, double afStartTime) {
  mfStartTime = afStartTime;
  if (OAL_ALCall("alBufferData(mlObjectId, mpParent->GetFormat(), apPCMData, alDataSize, "
                 "mpParent->GetFrequency())",
                 "cOAL_Buffer::Feed", [&] {
                   alBufferData(mlObjectId, mpParent->GetFormat(), apPCMData, alDataSize, mpParent->GetFrequency());
                 })) {
    return false;
  }
  mpParent->IncBuffersUsed();
  const int channels = mpParent->GetChannels();
  const int frequency = mpParent->GetFrequency();
  // Single precision in this order, as the playing position has always been summed.
  float time = 0;
  if (channels > 0 && frequency > 0) {
    time = static_cast<float>(alDataSize) / channels / mpParent->GetBytesPerSample() / frequency;
  }
  mfBufferTime = time;
  return true;
}
