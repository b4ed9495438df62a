// Upload of decoded PCM into one OpenAL buffer.
#include "OAL_Buffer.h"

#include "OAL_AudioData.h"
#include "OAL_Helper.h"

cOAL_Buffer::cOAL_Buffer(iOAL_AudioData* apParent) : iOAL_LowLevelObject("Buffer"), mpParent(apParent) {
  CreateLowLevelID();
}

cOAL_Buffer::~cOAL_Buffer() { DestroyLowLevelID(); }

bool cOAL_Buffer::CreateLowLevelID() {
  ClearALErrors();
  alGenBuffers(1, &mlObjectId);
  if (ReportALError("alGenBuffers( 1, &mlObjectId);", "\"cOAL_Buffer::CreateLowLevelID()\"")) return false;
  return IsValidObject();
}

bool cOAL_Buffer::DestroyLowLevelID() {
  if (!IsValidObject()) return true;
  ClearALErrors();
  alDeleteBuffers(1, &mlObjectId);
  return !ReportALError("alDeleteBuffers( 1, &mlObjectId )", "\"cOAL_Buffer::DestroyLowLevelID()\"");
}

bool cOAL_Buffer::IsValidObject() { return alIsBuffer(mlObjectId) == AL_TRUE; }

bool cOAL_Buffer::Feed(const void* apPCMData, int alDataSize, double afStartTime) {
  mfStartTime = afStartTime;
  ClearALErrors();
  alBufferData(mlObjectId, mpParent->GetFormat(), apPCMData, alDataSize, mpParent->GetFrequency());
  if (ReportALError("alBufferData(mlObjectId, mpParent->GetFormat(), apPCMData, alDataSize, "
                    "mpParent->GetFrequency())",
                    "cOAL_Buffer::Feed")) {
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
