#pragma once
// The sound handler: plays sounds by name on world and interface channels. It picks random
// numbered variants, falls back to streams, gives world voices a priority by distance, fades
// each entry, applies a global volume and speed to chosen destinations, attenuates 3D sounds by
// distance and muffles sounds whose line to the listener is blocked.

#include <list>
#include <map>

#include "math/MathTypes.h"
#include "physics/PhysicsWorld.h"
#include "system/String.h"

namespace kes {

class iLowLevelSound;
class iSoundChannel;
class cResources;
class cSoundManager;
class cWorld3D;

/// The destination of a sound, and as a bit mask a set of them.
enum eSoundDest : unsigned int {
  eSoundDest_World = 1,
  eSoundDest_Gui = 2,
};

/// One channel the handler holds; the handler owns the channel.
class cSoundEntry {
 public:
  /// Steps 1 and 2 of the handler's entry update: the volume fade, and the stop at the end of
  /// a fade-out. afTimeStep in seconds.
  void Update(float afTimeStep);

  tString msName;
  iSoundChannel* mpSound = nullptr;
  /// Base volume, 0 to 1.
  float mfNormalVolume = 1;
  /// Current fade factor (0 to 1), moved towards mfNormalVolumeFadeDest at
  /// mfNormalVolumeFadeSpeed per second (the sign gives the direction).
  float mfNormalVolumeMul = 1;
  float mfNormalVolumeFadeDest = 1;
  float mfNormalVolumeFadeSpeed = 0;
  /// Base playback speed (1 = normal).
  float mfNormalSpeed = 1;
  bool mbFirstTime = true;
  /// Blocking factor, 1 clear, 0 blocked, moved towards mfBlockFadeDest at mfBlockFadeSpeed.
  float mfBlockMul = 1;
  float mfBlockFadeDest = 1;
  float mfBlockFadeSpeed = 1;
  bool mbStream = false;
  /// Updates counted inside the maximum distance; paces the occlusion ray.
  int mlCount = 0;
  /// The destination whose global volume and speed apply.
  eSoundDest meEffectType = eSoundDest_World;
};

typedef std::list<cSoundEntry> tSoundEntryList;
typedef tSoundEntryList::iterator tSoundEntryListIt;

/// The occlusion ray's callback: only bodies that block sound are tested, the first hit ends it.
class cSoundRayCallback : public iPhysicsRayCallback {
 public:
  void Reset() { mbIntersected = false; }
  bool Intersected() const { return mbIntersected; }
  bool BeforeIntersect(iPhysicsBody* apBody) override;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

 private:
  bool mbIntersected = false;
};

/// Channels returned stay owned by the handler: callers keep the pointer only to adjust or stop
/// the sound and check it with IsValid or IsValidId before each use. Main thread only.
class cSoundHandler {
 public:
  /// Neither is owned.
  cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources);
  /// Stops and deletes every channel, the interface list first.
  ~cSoundHandler();

  cSoundHandler(const cSoundHandler&) = delete;
  cSoundHandler& operator=(const cSoundHandler&) = delete;

  /// Plays a sound by name: a numbered variant picked at random, a file, or a "stream_" file.
  /// World sounds that are not relative get a voice priority by their distance (base
  /// alPriorityModifier, +100 inside the minimum distance, +10 inside the maximum); every other
  /// sound gets 255. Null (with a warning) when nothing of that name plays.
  iSoundChannel* Play(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos, float afMinDist,
                      float afMaxDist, eSoundDest mType, bool abRelative, bool ab3D = false, int alPriorityModifier = 0,
                      eSoundDest aEffectType = eSoundDest_World);
  /// An interface sound at a listener-relative position.
  iSoundChannel* PlayGui(const tString& asName, bool abLoop, float afVolume,
                         const cVector3f& avPos = cVector3f(0, 0, 1), eSoundDest aEffectType = eSoundDest_Gui);
  /// A stream on the interface list, one unit in front of the listener.
  iSoundChannel* PlayStream(const tString& asFileName, bool abLoop, float afVolume, bool ab3D = false,
                            eSoundDest aEffectType = eSoundDest_Gui);
  /// A new, paused channel that no entry holds (the caller owns it), or null.
  iSoundChannel* CreateChannel(const tString& asName, int alPriority);
  /// Loads the data CreateChannel(asName) plays from (every numbered variant of a bare name)
  /// without a channel or a random draw, so that a later play reads nothing from disk; answers
  /// how many sounds were found. Streams are left to their play.
  int LoadSoundData(const tString& asName);
  /// Starts getting the same data ready on other threads without loading it, so that the first
  /// play of a sound about to play (a map's sound entity as its map loads) decodes nothing.
  void PrepareSoundData(const tString& asName);

  /// True when the last Play, PlayGui or CreateChannel found the sound but no free voice, so that
  /// a caller can tell a crowded pool (worth a retry) from a missing sound.
  bool GetLastPlayHadNoVoice() const { return mbLastPlayHadNoVoice; }
  /// True when the last Play, PlayGui, PlayStream or CreateChannel failed on a sound file that
  /// could not be loaded: the load told that, with the file and the reason, and the callers add
  /// no line of their own.
  bool GetLastPlayRefused() const { return mbLastPlayRefused; }

  /// Stops the first entry of that name; false when there is none.
  bool Stop(const tString& asName);
  /// Stops nothing; false.
  bool StopAllExcept(const tString& asName);
  /// alTypes is a mask of eSoundDest. Stopped entries leave at the next update.
  void StopAll(unsigned int alTypes);
  void PauseAll(unsigned int alTypes);
  void ResumeAll(unsigned int alTypes);

  bool IsPlaying(const tString& asName);
  /// True while an entry holds the channel.
  bool IsValid(iSoundChannel* apChannel);
  /// True while an entry holds the channel and its id is still alId.
  bool IsValidId(iSoundChannel* apChannel, int alId);

  /// The first entry of that name in any letter case (interface list first), or null.
  cSoundEntry* GetEntry(const tString& asName);
  cSoundEntry* GetEntryFromSound(iSoundChannel* apSound);
  tSoundEntryList* GetWorldEntryList() { return &mlstWorldSounds; }
  tSoundEntryList* GetGuiEntryList() { return &mlstGuiSounds; }

  /// Global speed and volume of the destinations in alAffectedTypes, reached at afRate per
  /// second (0: at once).
  void SetSpeed(float afSpeed, float afRate, unsigned int alAffectedTypes);
  void SetVolume(float afVolume, float afRate, unsigned int alAffectedTypes);
  float GetVolume() const { return mfVolume; }
  float GetSpeed() const { return mfSpeed; }

  /// The world whose physics blocks sounds; without one, 3D sounds are not updated.
  void SetWorld3D(cWorld3D* apWorld) { mpWorld3D = apWorld; }
  /// While silent, every new sound is stopped at once.
  void SetSilent(bool abX) { mbSilent = abX; }
  bool GetSilent() const { return mbSilent; }

  /// afTimeStep in seconds.
  void Update(float afTimeStep);

 private:
  bool UpdateEntry(cSoundEntry* apEntry, float afTimeStep, unsigned int alListType);
  void UpdateDistanceVolume3D(cSoundEntry* apEntry, float afTimeStep, bool abFade, unsigned int alListType);
  float GlobalVolume(const cSoundEntry* apEntry) const;
  void DeleteAll(tSoundEntryList& alstEntries);
  /// A name ending in 1-9 names one variant; any other is the stem of numbered variants.
  static bool IsNumberedVariant(const tString& asName);
  /// Loads the variants asName1, asName2, ... up to the first missing one; answers their count.
  static int LoadVariants(cSoundManager* apManager, const tString& asName);

  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  tSoundEntryList mlstGuiSounds;
  tSoundEntryList mlstWorldSounds;
  bool mbSilent = false;
  float mfSpeed = 1;
  float mfNewSpeed = 1;
  float mfSpeedRate = 0;
  unsigned int mlSpeedAffected = eSoundDest_World;
  float mfVolume = 1;
  float mfNewVolume = 1;
  float mfVolumeRate = 0;
  unsigned int mlVolumeAffected = eSoundDest_World;
  cWorld3D* mpWorld3D = nullptr;
  cSoundRayCallback mSoundRayCallback;
  std::map<tString, int> m_mapPreviousEntryNumbers;
  int mlIdCount = 0;
  bool mbLastPlayHadNoVoice = false;
  bool mbLastPlayRefused = false;
};

}  // namespace kes
