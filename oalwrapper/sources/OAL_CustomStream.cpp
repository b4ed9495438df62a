// Streams fed by caller callbacks.
#include "OAL_CustomStream.h"

cOAL_CustomStream::cOAL_CustomStream(const tStreamCallbacks& aCallbacks, const tStreamInfo& aInfo, void* apUserData)
    : mCallbacks(aCallbacks), mInfo(aInfo), mpUserData(apUserData) {
  mlChannels = mInfo.mlChannels;
  mlFrequency = mInfo.mlFrequency;
  mlFormat = mInfo.mlFormat;
  mlSamples = mInfo.mlSamples;
  mfTotalTime = mInfo.mfTotalTime;
  if (mCallbacks.InitCallback) mCallbacks.InitCallback(mpUserData);
}

cOAL_CustomStream::~cOAL_CustomStream() {
  StopBoundSource();
  if (mCallbacks.DestroyCallback) mCallbacks.DestroyCallback(mpUserData);
}

void cOAL_CustomStream::Destroy() {
  if (mCallbacks.DestroyCallback) mCallbacks.DestroyCallback(mpUserData);
}

void cOAL_CustomStream::Seek(float afWhere, bool abForceRebuffer) {
  mbEOF = false;
  if (!(afWhere >= 0)) afWhere = 0;  // also catches NaN
  if (afWhere > 1) afWhere = 1;
  if (mCallbacks.SeekCallback) mCallbacks.SeekCallback(mpUserData, afWhere, abForceRebuffer);
  if (abForceRebuffer) mbNeedsRebuffering = true;
}

double cOAL_CustomStream::GetTime() { return mCallbacks.GetTimeCallback ? mCallbacks.GetTimeCallback(mpUserData) : 0; }

bool cOAL_CustomStream::Stream(cOAL_Buffer* apDestBuffer) {
  if (!mCallbacks.StreamCallback) {
    mbStatus = false;
    return false;
  }
  if (mCallbacks.StreamCallback(mpUserData, apDestBuffer, mpPCMBuffer.data(), mlRingBufferSize, &mbEOF)) return true;
  // Nothing left at the end of the data is the normal end of the stream, which lets the queued
  // buffers play out; only a failure before the end makes the stream unusable.
  if (!mbEOF) mbStatus = false;
  return false;
}
