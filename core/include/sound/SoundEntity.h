#pragma once
// A sound source placed in a 3D world that plays the sounds of one sound entity data through the
// sound handler: it starts by itself, follows its position, repeats at intervals with a chance,
// goes quiet out of range and starts again in range, retries when its voice is taken, plays start
// and stop sounds around a looping main sound, fades, and saves its state with the world.

#include <list>

#include "scene/Entity3D.h"
#include "scene/EntityRef.h"
#include "sound/SoundChannel.h"

namespace kes {

class cSoundEntityManager;
class cSoundEntityData;
class cSoundHandler;
class cSoundEntry;
class cSoundEntity;
class cWorld3D;

/// Which of the entity's three sounds.
enum eSoundEntityType : int {
  eSoundEntityType_Main = 0,
  eSoundEntityType_Start = 1,
  eSoundEntityType_Stop = 2,
  eSoundEntityType_LastEnum
};

/// Told about every (re)start of any sound entity's main sound.
class iSoundEntityGlobalCallback {
 public:
  virtual ~iSoundEntityGlobalCallback() {}
  virtual void OnStart(cSoundEntity* apSoundEntity) = 0;
};

typedef std::list<iSoundEntityGlobalCallback*> tSoundEntityGlobalCallbackList;
typedef tSoundEntityGlobalCallbackList::iterator tSoundEntityGlobalCallbackListIt;

/// The main channel's callback: marks the entity for a restart when its voice was taken.
class cSoundEntityChannelCallback : public iSoundChannelCallback {
 public:
  void OnPriorityRelease() override;
  cSoundEntity* mpEntity = nullptr;
};

/// Save record of a sound entity.
class cSaveData_cSoundEntity : public cSaveData_iEntity3D {
  kSerializableClassInit(cSaveData_cSoundEntity)
 public:
  /// Recreated in the scene's current world; a stopped record that removes itself when over
  /// gives null.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 3.
  int GetSaveCreatePrio() override;

  tString msData;
  bool mbStopped = false;
  bool mbRemoveWhenOver = false;
  bool mbStarted = false;
  bool mbFadingOut = false;
  float mfVolume = 0;
};

/// Made by the 3D world, which updates it every step and deletes it once it is stopped when it
/// is marked to be removed when over. The channels it holds belong to the sound handler; they are
/// checked by id before each use. Main thread only.
class cSoundEntity : public iEntity3D {
  friend class cSoundEntityChannelCallback;

 public:
  /// None is owned; apData keeps the user its manager added for this entity. Created while the
  /// handler is silent, the entity is born finished and never plays.
  cSoundEntity(const tString& asName, cSoundEntityData* apData, cSoundEntityManager* apSoundEntityManager,
               cWorld3D* apWorld, cSoundHandler* apSoundHandler, bool abRemoveWhenOver);
  /// Stops the channels the handler still holds.
  ~cSoundEntity() override;

  tString GetEntityType() override { return "SoundEntity"; }
  /// afTimeStep in seconds.
  void UpdateLogic(float afTimeStep) override;

  /// Starts the entity, with its start sound first when asked and it has one.
  void Play(bool abPlayStart = true);
  /// Stops the main sound, with the stop sound after when asked.
  void Stop(bool abPlayEnd = true);
  /// Plays with the main sound's volume rising from 0 at afSpeed per second.
  void FadeIn(float afSpeed);
  /// Fades the main sound out at afSpeed per second; the handler stops it at 0.
  void FadeOut(float afSpeed);

  /// True when stopped and no stop sound is still held.
  bool IsStopped();
  bool IsFadingOut() const { return mbFadingOut; }
  bool GetRemoveWhenOver() const { return mbRemoveWhenOver; }

  /// The handler's entry of that sound, or null; callers adjust fades and speed through it.
  cSoundEntry* GetSoundEntry(eSoundEntityType aType);
  /// Squared distance from the entity to the listener.
  float GetListenerSqrLength();

  cSoundEntityData* GetData() { return mpData; }
  /// Volume of every sound played from now on, 0 to 1.
  float GetVolume() const { return mfVolume; }
  void SetVolume(float afX) { mfVolume = afX; }
  /// Logs every operation when on.
  void SetLog(bool abX) { mbLog = abX; }

  static void AddGlobalCallback(iSoundEntityGlobalCallback* apCallback);
  static void RemoveGlobalCallback(iSoundEntityGlobalCallback* apCallback);

  iSaveData* CreateSaveData() override;
  void SaveToSaveData(iSaveData* apSaveData) override;
  /// Reads back the volume and the stopped and remove-when-over flags.
  void LoadFromSaveData(iSaveData* apSaveData) override;

 private:
  bool PlaySound(const tString& asName, bool abLoop, eSoundEntityType aType);
  /// Steps 2 to 6 of Play without the log lines.
  void StartPlaying(bool abPlayStart);
  bool Holds(eSoundEntityType aType) const { return mvSounds[aType] != nullptr; }
  /// Stops the channel of that type if the handler still holds it, and forgets it.
  void StopChannel(eSoundEntityType aType);

  cSoundEntityManager* mpSoundEntityManager;
  cSoundHandler* mpSoundHandler;
  cSoundEntityData* mpData;
  cWorld3D* mpWorld;
  iSoundChannel* mvSounds[3] = {nullptr, nullptr, nullptr};
  int mvSoundId[3] = {-1, -1, -1};
  bool mbStopped = false;
  bool mbRemoveWhenOver;
  bool mbOutOfRange = false;
  float mfIntervalCount;
  cSoundEntityChannelCallback* mpSoundCallback;
  bool mbStarted = false;
  bool mbFadingOut = false;
  bool mbLog = false;
  float mfVolume;
  bool mbPrioRemove = false;
  bool mbSkipStartEnd = false;
  /// Seconds during which the logic does nothing (the wait before a retry).
  float mfSleepCount = 0;

  static tSoundEntityGlobalCallbackList mlstGobalCallbacks;
};

}  // namespace kes
