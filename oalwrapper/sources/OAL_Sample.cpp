// Bound-source bookkeeping of samples.
#include "OAL_Sample.h"

#include "OAL_Buffer.h"
#include "OAL_Source.h"

cOAL_Sample::cOAL_Sample() : iOAL_AudioData(eOAL_AudioDataType_Sample, 1) {}

cOAL_Sample::~cOAL_Sample() {
  // The sources forget the sample without calling back, so the list stays intact while walked.
  for (cOAL_Source* source : mlstBoundSources) {
    source->Lock();
    if (source->GetAudioData() == this) source->Stop(false);
    source->Unlock();
  }
  mlstBoundSources.clear();
}

ALuint* cOAL_Sample::GetOALBufferPointer() { return mvBuffers[0]->GetObjectIDPointer(); }

void cOAL_Sample::AddBoundSource(cOAL_Source* apSource) {
  if (apSource) mlstBoundSources.push_back(apSource);
}

void cOAL_Sample::RemoveBoundSource(cOAL_Source* apSource) {
  if (apSource) mlstBoundSources.remove(apSource);
}
