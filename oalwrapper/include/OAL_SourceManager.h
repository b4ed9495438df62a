#pragma once
// The pool of playback sources: sized once at start-up from what the device grants (at most 4096,
// the reach of a handle's 12 index bits), hands out sources by priority, resolves handles with the
// stale-handle test, and keeps the list of sources that play streams. With threading on it runs the
// stream updater thread "OAL Updater"; without it OAL_Update refills the streams.
//
// Lock order: the active-stream list lock before a source lock; never two source locks at once.

#include <SDL2/SDL_mutex.h>
#include <SDL2/SDL_thread.h>

#include <atomic>
#include <list>
#include <vector>

#include "OAL_Types.h"

class cOAL_SourceManager {
 public:
  /// The most sources a pool holds.
  static constexpr int kMaxSources = 4096;
  /// Updater passes per second used when the caller gives 0 or less.
  static constexpr int kDefaultUpdateFreq = 10;

  cOAL_SourceManager() = default;
  ~cOAL_SourceManager();
  cOAL_SourceManager(const cOAL_SourceManager&) = delete;
  cOAL_SourceManager& operator=(const cOAL_SourceManager&) = delete;

  /// Probes how many sources the device grants (up to the hint, at most 4096), creates one source
  /// each and, with threading, starts the updater. False when the device grants none.
  bool Initialize(bool abVoiceManagement, int alNumSourcesHint, bool abUseThreading, int alUpdateFreq, int alEFXSends);
  /// Stops and joins the updater, then stops and deletes every source.
  void Destroy();

  /// The source a handle names, or null for a negative or out-of-range index or, unless
  /// abSkipRefCountCheck, a stale reference count.
  cOAL_Source* GetSource(int alSourceHandle, bool abSkipRefCountCheck = false);
  /// A free source for a sound of that priority and channel count: one that no sound is bound
  /// to. While voices are short, sounds of strictly lower priority are pre-empted; null when
  /// none can be had. A sound that ended on its own keeps its source and voices until it is
  /// stopped, so which sound gets a voice depends only on the calls made, never on how far the
  /// mixer's thread has played.
  cOAL_Source* GetAvailableSource(unsigned int alPriority, int alNumChannels);

  static int GetUnpackedSourceId(int alHandle) { return alHandle & 0xFFF; }
  static int GetUnpackedRefCount(int alHandle) { return (alHandle >> 12) & 0x7FFFF; }

  /// Puts a source on the active-stream list (no test for one already listed).
  void AddActiveStream(cOAL_Source* apSource);
  /// One refill pass over the active-stream list.
  void UpdateStreaming();
  void LockStreamList();
  void UnlockStreamList();

  /// Voices a sound of that many channels takes.
  int GetVoicesNeeded(int alNumChannels) const;
  void TakeVoices(int alNumVoices) { mlAvailableVoices -= alNumVoices; }
  void ReturnVoices(int alNumVoices) { mlAvailableVoices += alNumVoices; }

  int GetNumVoices() const { return mlNumOfVoices; }
  int GetAvailableVoices() const { return mlAvailableVoices.load(); }
  bool UsesThread() const { return mbUseThread; }
  bool GetVoiceManagement() const { return mbVoiceManagement; }
  /// Milliseconds the updater sleeps after each pass.
  int GetThreadWaitTime() const { return mlThreadWaitTime; }
  /// Entries on the active-stream list (takes the list lock).
  int GetActiveStreamCount();

 private:
  static int UpdaterThread(void* apData);

  bool mbVoiceManagement = true;
  int mlNumOfVoices = 0;
  std::atomic<int> mlAvailableVoices{0};
  SDL_mutex* mpStreamListMutex = nullptr;
  SDL_Thread* mpUpdaterThread = nullptr;
  int mlThreadWaitTime = 100;
  bool mbUseThread = false;
  std::atomic<bool> mbStopThread{false};
  std::vector<cOAL_Source*> mvSources;
  std::list<cOAL_Source*> mlstActiveStreams;
};
