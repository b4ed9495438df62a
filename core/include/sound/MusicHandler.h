#pragma once
// The music handler: plays one song at a time as a stream, fades it in to a target volume, and
// fades every song it replaces or stops out in parallel until it is silent.

#include <list>

#include "system/String.h"

namespace kes {

class iLowLevelSound;
class iSoundChannel;
class cResources;

/// One song; its channel is owned by the entry's holder.
class cMusicEntry {
 public:
  tString msFileName;
  iSoundChannel* mpStream = nullptr;
  /// Target volume, 0 to 1.
  float mfMaxVolume = 1;
  float mfVolume = 0;
  /// Volume change per second: towards the target for the current song, the rate of decrease
  /// for a fading one.
  float mfVolumeAdd = 0.01f;
  bool mbLoop = false;
};

/// A request recorded while the handler is locked.
class cMusicLock {
 public:
  tString msFileName;
  float mfVolume = 0;
  bool mbLoop = false;
};

typedef std::list<cMusicEntry*> tMusicEntryList;
typedef tMusicEntryList::iterator tMusicEntryListIt;

/// Main thread only.
class cMusicHandler {
 public:
  /// Neither is owned.
  cMusicHandler(iLowLevelSound* apLowLevelSound, cResources* apResources);
  /// Deletes the current song's channel, then every fading song's.
  ~cMusicHandler();

  cMusicHandler(const cMusicHandler&) = delete;
  cMusicHandler& operator=(const cMusicHandler&) = delete;

  /// Makes the file the current song, fading it to afVolume at afFade per second (0: at the first
  /// update); the song it replaces fades out at the same rate. False (with an error line) when the
  /// file cannot be loaded or gets no voice: then there is no current song. While locked, only
  /// records the request and answers true.
  bool Play(const tString& asFileName, float afVolume, float afFade, bool abLoop);
  /// Fades the current song out at afFade per second; 0 silences and stops it at once.
  void Stop(float afFade);
  void Pause();
  void Resume();

  /// While locked, Play records its request in apLock (not owned) and plays nothing.
  void Lock(cMusicLock* apLock) { mpLock = apLock; }
  void UnLock() { mpLock = nullptr; }

  cMusicEntry* GetCurrentSong() { return mpMainSong; }
  tString GetCurrentSongName() const;
  float GetCurrentSongVolume() const;

  /// Loads the file as a stream and starts it at afVolume into apSong.
  bool LoadAndStart(const tString& asFileName, cMusicEntry* apSong, float afVolume, bool abLoop);

  /// afTimeStep in seconds.
  void Update(float afTimeStep);

 private:
  static void DeleteEntry(cMusicEntry* apSong);

  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  tMusicEntryList mlstFadingSongs;
  cMusicEntry* mpMainSong = nullptr;
  cMusicLock* mpLock = nullptr;
  bool mbIsPaused = false;
};

}  // namespace kes
