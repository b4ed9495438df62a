#pragma once
// The playback of one animation on one mesh entity: time position, speed, blend weight,
// looping, pausing, fading, and the timed events that fire while it plays.

#include <vector>

#include "system/SaveData.h"
#include "system/SaveObject.h"
#include "system/String.h"

namespace kes {

class cAnimation;
class cAnimationManager;

enum eAnimationEventType : int {
  eAnimationEventType_PlaySound = 0,
  eAnimationEventType_None = 1,
  eAnimationEventType_LastEnum
};

/// An event at a time position of a state; owned by the state.
class cAnimationEvent {
 public:
  /// Seconds.
  float mfTime = 0;
  eAnimationEventType mType = eAnimationEventType_None;
  /// For a sound event, the sound entity data to play.
  tString msValue;
};

//---------------------------------------------------------------------------------------
/// Save record of cAnimationState. States are recreated by their mesh entity, never by the
/// save system.
class cSaveData_cAnimationState : public iSaveData {
  kSerializableClassInit(cSaveData_cAnimationState)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 2.
  int GetSaveCreatePrio() override;

  tString msName;
  /// The animation's file name (informative; loading does not change the animation).
  tString msAnimationName;
  float mfDefaultSpeed = 1;
  float mfLength = 0;
  float mfWeight = 1;
  float mfSpeed = 1;
  float mfTimePos = 0;
  bool mbActive = false;
  bool mbLoop = false;
  bool mbPaused = false;
  float mfFadeStep = 0;
};

//---------------------------------------------------------------------------------------
class cAnimationState : public iSaveObject {
 public:
  /// Length from the animation; weight, speed and base speed 1; inactive, not looping, not
  /// paused, not fading. With an animation manager the state releases the animation through
  /// it when destroyed (animations the mesh owns are given without one).
  cAnimationState(cAnimation* apAnimation, const tString& asName, cAnimationManager* apAnimationManager);
  /// Deletes the events; releases the animation through the manager when one was given.
  ~cAnimationState() override;

  cAnimationState(const cAnimationState&) = delete;
  cAnimationState& operator=(const cAnimationState&) = delete;

  void SaveToSaveData(iSaveData* apSaveData) override;
  /// Restores name, length, weight, speeds, time position and flags; the animation, the
  /// previous time position, the special event time and the events stay.
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// Advances the time (unless paused) by speed × base speed × afTimeStep, wrapping when
  /// looping and clamping otherwise, then runs the fade (paused or not). A fade-out that
  /// reaches weight 0 deactivates the state; a fade-in stops at exactly 1.
  void Update(float afTimeStep);
  /// The time part of Update alone.
  void AddTimePosition(float afAdd);

  /// Wrapped into 0 .. length when looping, else clamped to it.
  void SetTimePosition(float afPosition);
  float GetTimePosition() const { return mfTimePos; }
  float GetPreviousTimePosition() const { return mfPrevTimePos; }
  void SetRelativeTimePosition(float afPosition);
  /// Time position / length; 0 for a state of length 0.
  float GetRelativeTimePosition() const;

  /// Seconds.
  void SetLength(float afLength) { mfLength = afLength; }
  float GetLength() const { return mfLength; }
  void SetWeight(float afWeight) { mfWeight = afWeight; }
  float GetWeight() const { return mfWeight; }
  void SetSpeed(float afSpeed) { mfSpeed = afSpeed; }
  float GetSpeed() const { return mfSpeed; }
  void SetBaseSpeed(float afSpeed) { mfBaseSpeed = afSpeed; }
  float GetBaseSpeed() const { return mfBaseSpeed; }
  void SetLoop(bool abLoop) { mbLoop = abLoop; }
  bool IsLooping() const { return mbLoop; }
  void SetPaused(bool abPaused) { mbPaused = abPaused; }
  bool IsPaused() const { return mbPaused; }
  cAnimation* GetAnimation() const { return mpAnimation; }
  const tString& GetName() const { return msName; }

  /// A change of value clears the pause and stops a fade; the same value changes nothing.
  void SetActive(bool abActive);
  bool IsActive() const { return mbActive; }

  /// Weight per second 1 / |afTime| up (FadeIn) or down (FadeOut); the active flag is left.
  void FadeIn(float afTime);
  void FadeOut(float afTime);
  bool IsFading() const { return mfFadeStep != 0; }

  /// Not looping and at or past the end.
  bool IsOver() const;

  void SetSpecialEventTime(float afTime) { mfSpecialEventTime = afTime; }
  float GetSpecialEventTime() const { return mfSpecialEventTime; }
  bool IsAfterSpecialEvent() const { return mfTimePos > mfSpecialEventTime; }
  bool IsBeforeSpecialEvent() const { return mfSpecialEventTime > mfTimePos; }

  /// A new event (time 0, no kind, empty value), owned by the state.
  cAnimationEvent* CreateEvent();
  /// No range check.
  cAnimationEvent* GetEvent(int alIdx) const { return mvEvents[alIdx]; }
  int GetEventNum() const { return static_cast<int>(mvEvents.size()); }

 private:
  tString msName;
  cAnimationManager* mpAnimationManager;
  cAnimation* mpAnimation;
  std::vector<cAnimationEvent*> mvEvents;
  float mfLength;
  float mfWeight;
  float mfSpeed;
  float mfTimePos;
  float mfPrevTimePos;
  float mfBaseSpeed;
  float mfSpecialEventTime;
  bool mbActive;
  bool mbLoop;
  bool mbPaused;
  float mfFadeStep;
};

}  // namespace kes
