// Animation states: time and fade stepping, the timed events and the save record.
#include "scene/AnimationState.h"

#include <cmath>

#include "graphics/Animation.h"
#include "math/Math.h"
#include "resources/AnimationManager.h"

namespace kes {

// Registered without a parent name: states are saved inside their mesh entity's record.
// clang-format off
kBeginSerializeBase(cSaveData_cAnimationState)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msAnimationName, eSerializeType_String)
kSerializeVar(mfDefaultSpeed, eSerializeType_Float32)
kSerializeVar(mfLength, eSerializeType_Float32)
kSerializeVar(mfWeight, eSerializeType_Float32)
kSerializeVar(mfSpeed, eSerializeType_Float32)
kSerializeVar(mfTimePos, eSerializeType_Float32)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbLoop, eSerializeType_Bool)
kSerializeVar(mbPaused, eSerializeType_Bool)
kSerializeVar(mfFadeStep, eSerializeType_Float32)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cAnimationState::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  (void)apGame;
  // No state is created from a record on its own; LoadFromSaveData fills a state that already
  // exists.
  return nullptr;
}

int cSaveData_cAnimationState::GetSaveCreatePrio() { return 2; }

//---------------------------------------------------------------------------------------

cAnimationState::cAnimationState(cAnimation* apAnimation, const tString& asName, cAnimationManager* apAnimationManager)
    : msName(asName),
      mpAnimationManager(apAnimationManager),
      mpAnimation(apAnimation),
      mfLength(apAnimation ? apAnimation->GetLength() : 0),
      mfWeight(1),
      mfSpeed(1),
      mfTimePos(0),
      mfPrevTimePos(0),
      mfBaseSpeed(1),
      mfSpecialEventTime(0),
      mbActive(false),
      mbLoop(false),
      mbPaused(false),
      mfFadeStep(0) {}

// The events belong to the state, while the animation goes back to its manager, which decides when
// it is really freed.
cAnimationState::~cAnimationState() {
  for (cAnimationEvent* pEvent : mvEvents) delete pEvent;
  if (mpAnimationManager && mpAnimation) mpAnimationManager->Destroy(mpAnimation);
}

// Advances the time, then the fade. The fade step is the change of weight per unit of time: after
// FadeOut(0.5) it is -2, so a time step of 0.1 takes the weight from 1 to 0.8. Pausing stops the
// time but not the fade.
void cAnimationState::Update(float afTimeStep) {
  AddTimePosition(afTimeStep);
  if (mfFadeStep == 0) return;

  mfWeight += afTimeStep * mfFadeStep;
  // A finished fade out also switches the state off, while a finished fade in only stops at full
  // weight and leaves the active flag as it was.
  if (mfFadeStep < 0 && mfWeight <= 0) {
    mfWeight = 0;
    mbActive = false;
    mfFadeStep = 0;
  } else if (mfFadeStep > 0 && mfWeight >= 1) {
    mfWeight = 1;
    mfFadeStep = 0;
  }
}

void cAnimationState::AddTimePosition(float afAdd) {
  if (mbPaused) return;
  mfPrevTimePos = mfTimePos;
  mfTimePos += mfSpeed * afAdd * mfBaseSpeed;
  SetTimePosition(mfTimePos);
}

// A direct jump leaves the previous position alone; only AddTimePosition updates it.
void cAnimationState::SetTimePosition(float afPosition) {
  if (mbLoop) {
    // A zero length has no range to wrap into; the start is the only position.
    mfTimePos = mfLength > 0 ? cMath::Wrap(afPosition, 0, mfLength) : 0;
  } else {
    mfTimePos = cMath::Clamp(afPosition, 0, mfLength);
  }
}

// Takes a fraction of the length: 0.5 in an animation of length 4 means time 2.
void cAnimationState::SetRelativeTimePosition(float afPosition) { SetTimePosition(afPosition * mfLength); }

float cAnimationState::GetRelativeTimePosition() const { return mfLength != 0 ? mfTimePos / mfLength : 0; }

// Setting the current value again changes nothing, so a running fade survives it. A real change
// clears pause and fade, so activate a state before calling FadeIn, not after.
void cAnimationState::SetActive(bool abActive) {
  if (mbActive == abActive) return;
  mbActive = abActive;
  mbPaused = false;
  mfFadeStep = 0;
}

// The sign of the time is ignored. The step is measured for a full fade from 0 to 1, so starting
// at weight 0.5 takes half the given time.
void cAnimationState::FadeIn(float afTime) { mfFadeStep = 1.0f / std::fabs(afTime); }

void cAnimationState::FadeOut(float afTime) { mfFadeStep = -1.0f / std::fabs(afTime); }

// Clamping stops a state that doesn't loop exactly at its length, so the comparison does become
// true. A looping state is never over.
bool cAnimationState::IsOver() const { return !mbLoop && mfTimePos >= mfLength; }

// The state keeps ownership; the caller fills in the returned event but must not delete it.
cAnimationEvent* cAnimationState::CreateEvent() {
  cAnimationEvent* pEvent = new cAnimationEvent();
  mvEvents.push_back(pEvent);
  return pEvent;
}

//---------------------------------------------------------------------------------------
// Save objects

iSaveData* cAnimationState::CreateSaveData() { return new cSaveData_cAnimationState(); }

// The base speed is stored under the name mfDefaultSpeed. Events and the previous time position
// are not part of the record.
void cAnimationState::SaveToSaveData(iSaveData* apSaveData) {
  iSaveObject::SaveToSaveData(apSaveData);
  cSaveData_cAnimationState* pData = static_cast<cSaveData_cAnimationState*>(apSaveData);
  pData->msName = msName;
  pData->msAnimationName = mpAnimation ? mpAnimation->GetFileName() : tString();
  pData->mfDefaultSpeed = mfBaseSpeed;
  pData->mfLength = mfLength;
  pData->mfWeight = mfWeight;
  pData->mfSpeed = mfSpeed;
  pData->mfTimePos = mfTimePos;
  pData->mbActive = mbActive;
  pData->mbLoop = mbLoop;
  pData->mbPaused = mbPaused;
  pData->mfFadeStep = mfFadeStep;
}

// The fields are set directly because SetActive would clear the pause and fade being restored. The
// saved animation name isn't read here, so the state keeps the animation it already has.
void cAnimationState::LoadFromSaveData(iSaveData* apSaveData) {
  iSaveObject::LoadFromSaveData(apSaveData);
  cSaveData_cAnimationState* pData = static_cast<cSaveData_cAnimationState*>(apSaveData);
  msName = pData->msName;
  mfLength = pData->mfLength;
  mfWeight = pData->mfWeight;
  mfSpeed = pData->mfSpeed;
  mfTimePos = pData->mfTimePos;
  mfBaseSpeed = pData->mfDefaultSpeed;
  mbActive = pData->mbActive;
  mbLoop = pData->mbLoop;
  mbPaused = pData->mbPaused;
  mfFadeStep = pData->mfFadeStep;
}

void cAnimationState::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject::SaveDataSetup(apSaveObjectHandler, apGame);
}

}  // namespace kes
