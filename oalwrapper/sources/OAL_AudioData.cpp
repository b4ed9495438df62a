// Fields and buffers shared by samples and streams.
#include "OAL_AudioData.h"

#include "OAL_Buffer.h"

// Makes a fixed set of OpenAL buffers once and deletes them with the object, while Reset clears
// only the description and the count of filled buffers, so the same buffers can be filled again.
iOAL_AudioData::iOAL_AudioData(eOAL_AudioDataType aType, int alBuffersToCreate) : mType(aType) {
  for (int i = 0; i < alBuffersToCreate; ++i) mvBuffers.push_back(new cOAL_Buffer(this));
  Reset();
}

iOAL_AudioData::~iOAL_AudioData() {
  for (cOAL_Buffer* buffer : mvBuffers) delete buffer;
  mvBuffers.clear();
}

void iOAL_AudioData::Reset() {
  mlSamples = 0;
  mlBuffersUsed = 0;
  mbLoop = false;
  mbEOF = false;
  mbStatus = true;
  mfTotalTime = 0;
  mlFrequency = 0;
  mlChannels = 0;
}

int iOAL_AudioData::GetBytesPerSample() const {
  return (mlFormat == AL_FORMAT_MONO16 || mlFormat == AL_FORMAT_STEREO16) ? 2 : 1;
}

cOAL_Buffer* iOAL_AudioData::GetBufferByID(ALuint alId) {
  for (cOAL_Buffer* buffer : mvBuffers) {
    if (buffer->GetObjectID() == alId) return buffer;
  }
  return nullptr;
}

void iOAL_AudioData::IncBuffersUsed() {
  // Stops at the number of buffers owned, so refilling a ring doesn't push the count past it.
  if (mlBuffersUsed < GetBufferCount()) ++mlBuffersUsed;
}
