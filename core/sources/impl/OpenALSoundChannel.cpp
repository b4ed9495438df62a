// One library voice: each engine call becomes one or two library calls.
#include "impl/OpenALSoundChannel.h"

#include "OAL.h"
#include "sound/SoundData.h"
#include "sound/SoundManager.h"

namespace kes {

// The library's top sample priority.
static constexpr int kMaxPriority = 255;

cOpenALSoundChannel::cOpenALSoundChannel(iSoundData* apData, int alChannel, cSoundManager* apSoundManager)
    : iSoundChannel(apData, apSoundManager), mlChannel(alChannel) {
  const float vZero[3] = {0, 0, 0};
  OAL_Source_SetAttributes(mlChannel, vZero, vZero);
  OAL_Source_SetFilterType(mlChannel, eOALFilterType_LowPass);
}

cOpenALSoundChannel::~cOpenALSoundChannel() {
  if (mlChannel >= 0) OAL_Source_Stop(mlChannel);
  if (mpSoundManager) mpSoundManager->Destroy(mpData);
}

void cOpenALSoundChannel::Play() {
  mfLength = OAL_Source_GetTotalTime(mlChannel);
  mfPlayedTime = 0;
  SetPaused(false);
  mbStopUsed = false;
}

void cOpenALSoundChannel::Stop() {
  OAL_Source_Stop(mlChannel);
  mlChannel = -1;
  mbStopUsed = true;
}

void cOpenALSoundChannel::SetPaused(bool abX) {
  mbPaused = abX;
  OAL_Source_SetPaused(mlChannel, abX);
}

void cOpenALSoundChannel::SetSpeed(float afSpeed) {
  mfSpeed = afSpeed;
  OAL_Source_SetPitch(mlChannel, afSpeed);
}

void cOpenALSoundChannel::SetVolume(float afVolume) {
  mfVolume = afVolume;
  OAL_Source_SetGain(mlChannel, afVolume);
}

void cOpenALSoundChannel::SetLooping(bool abLoop) {
  mbLooping = abLoop;
  OAL_Source_SetLoop(mlChannel, abLoop);
}

void cOpenALSoundChannel::SetPan(float afPan) { (void)afPan; }

void cOpenALSoundChannel::Set3D(bool ab3D) { mb3D = ab3D; }

void cOpenALSoundChannel::SetPriority(int alX) {
  int lPrio = alX + mlPriorityModifier;
  if (lPrio > kMaxPriority) lPrio = kMaxPriority;
  // A negative sum would wrap to a huge unsigned priority.
  if (lPrio < 0) lPrio = 0;
  OAL_Source_SetPriority(mlChannel, static_cast<unsigned int>(lPrio));
}

int cOpenALSoundChannel::GetPriority() { return OAL_Source_GetPriority(mlChannel); }

void cOpenALSoundChannel::SetPositionRelative(bool abRelative) { mbPositionRelative = abRelative; }

void cOpenALSoundChannel::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  OAL_Source_SetAttributes(mlChannel, &mvPosition.x, &mvVelocity.x);
}

void cOpenALSoundChannel::SetVelocity(const cVector3f& avVel) {
  mvVelocity = avVel;
  OAL_Source_SetAttributes(mlChannel, &mvPosition.x, &mvVelocity.x);
}

void cOpenALSoundChannel::SetMinDistance(float afMin) { mfMinDistance = afMin; }

void cOpenALSoundChannel::SetMaxDistance(float afMax) { mfMaxDistance = afMax; }

bool cOpenALSoundChannel::IsPlaying() {
  // A sound played once, sample or stream, lasts its length in game time, whether the mixer's
  // own thread finishes it sooner or later: what the game does when it ends (a sound entity's
  // next sound and its random draws, the noises enemies hear, the next song) must not depend on
  // how fast the steps run. Loops end only when stopped or when their voice is taken.
  const bool bLoops = mbLooping || (mpData && mpData->IsStream() && mpData->GetLoopStream());
  if (!mbStopUsed && !bLoops && mfLength > 0) return mfPlayedTime < mfLength;
  return OAL_Source_IsPlaying(mlChannel);
}

bool cOpenALSoundChannel::IsBufferUnderrun() { return OAL_Source_IsBufferUnderrun(mlChannel); }

double cOpenALSoundChannel::GetElapsedTime() { return OAL_Source_GetElapsedTime(mlChannel); }

double cOpenALSoundChannel::GetTotalTime() { return OAL_Source_GetTotalTime(mlChannel); }

void cOpenALSoundChannel::SetAffectedByEnv(bool abX) {
  mbAffectedByEnv = abX;
  OAL_Source_SetAuxSendSlot(mlChannel, 0, abX ? 0 : -1);
}

void cOpenALSoundChannel::SetFiltering(bool abEnabled, int alFlags) {
  OAL_Source_SetFiltering(mlChannel, abEnabled, alFlags);
}

void cOpenALSoundChannel::SetFilterGain(float afGain) { OAL_Source_SetFilterGain(mlChannel, afGain); }

void cOpenALSoundChannel::SetFilterGainHF(float afGainHF) { OAL_Source_SetFilterGainHF(mlChannel, afGainHF); }

}  // namespace kes
