// Source pool, handle lookup, priorities and the stream updater thread.
#include "OAL_SourceManager.h"

#include <AL/al.h>
#include <SDL2/SDL_timer.h>

#include <algorithm>

#include "OAL_Device.h"
#include "OAL_Helper.h"
#include "OAL_LoggerObject.h"
#include "OAL_Source.h"

namespace {

// The updater sleeps in slices of this length so that shutdown need not wait out a whole pause.
constexpr int kSleepSliceMs = 5;

void Log(eOAL_LogVerbose aVerbose, eOAL_LogMsg aType, const char* asText) {
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  iOAL_LoggerObject::LogMsg("", aVerbose, aType, "%s", asText);
}

}  // namespace

cOAL_SourceManager::~cOAL_SourceManager() { Destroy(); }

// Finds out how many sources OpenAL grants by creating them until one fails or the limit is
// reached, then builds the pool at that size. Returns false if not even one could be made.
bool cOAL_SourceManager::Initialize(bool abVoiceManagement, int alNumSourcesHint, bool abUseThreading, int alUpdateFreq,
                                    int alEFXSends) {
  // An error left from earlier calls would otherwise be blamed on the first probe and end the
  // count at zero.
  ClearALErrors();
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Initializing Source Manager...\n");
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Calculating Max Sources\n");

  // Probe with a table sized by the hint, never past what a handle can reach.
  const int probeLimit = std::min(alNumSourcesHint, kMaxSources);
  // A negative hint gives an empty table, and the loop below does not run.
  std::vector<ALuint> lTempSource(static_cast<size_t>(std::max(probeLimit, 0)));
  while (mlNumOfVoices < probeLimit) {
    if (OAL_ALCall("alGenSources(1,&lTempSource[mlNumOfVoices])", "cOAL_SourceManager::Initialize",
                   [&] { alGenSources(1, &lTempSource[mlNumOfVoices]); }))
      break;
    iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Source Object successfully created\n");
    ++mlNumOfVoices;
  }
  if (mlNumOfVoices == 0) return false;

  iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Created %d Low Level Sources, %d hinted\n",
                            mlNumOfVoices, alNumSourcesHint);
  // The probes are released before the pool is built, since they may hold every source OpenAL can
  // give.
  OAL_ALCall("alDeleteSources ( mlNumOfVoices, lTempSource )", "cOAL_SourceManager::Initialize",
             [&] { alDeleteSources(mlNumOfVoices, lTempSource.data()); });

  mbVoiceManagement = abVoiceManagement;
  // Set before the sources are constructed: each one asks UsesThread to decide whether it needs a
  // mutex.
  mbUseThread = abUseThreading;
  mlAvailableVoices = mlNumOfVoices;

  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Creating High Level Sources\n");
  mvSources.resize(static_cast<size_t>(mlNumOfVoices));
  for (int i = 0; i < mlNumOfVoices; ++i) mvSources[i] = new cOAL_Source(this, i, alEFXSends);
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Done creating Sources\n");

  if (mbUseThread) {
    Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Launching updater thread...\n");
    if (alUpdateFreq <= 0) alUpdateFreq = kDefaultUpdateFreq;
    // The rate is in passes per second and the wait in milliseconds, so 20 gives 50.
    mlThreadWaitTime = 1000 / alUpdateFreq;
    mpStreamListMutex = SDL_CreateMutex();
    mbStopThread = false;
    // The list mutex and the stop flag are ready before this, as the thread uses both from its
    // first pass. It gets no argument and finds the manager through gpDevice, which must already
    // return it.
    mpUpdaterThread = OAL_StartThread(UpdaterThread, "OAL Updater", nullptr);
    Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Done\n");
  }
  return true;
}

void cOAL_SourceManager::Destroy() {
  if (mbUseThread) {
    Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Stopping updater thread...\n");
    mbStopThread = true;
    // The thread must have ended before the mutex and the sources it works on are destroyed.
    // mbUseThread is cleared only afterwards, because LockStreamList skips locking without it.
    if (mpUpdaterThread) SDL_WaitThread(mpUpdaterThread, nullptr);
    mpUpdaterThread = nullptr;
    mbUseThread = false;
    if (mpStreamListMutex) SDL_DestroyMutex(mpStreamListMutex);
    mpStreamListMutex = nullptr;
  }
  if (mvSources.empty() && mlstActiveStreams.empty()) return;
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Deleting Sources...\n");
  for (cOAL_Source* source : mvSources) {
    source->Stop(true);
    delete source;
  }
  mvSources.clear();
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Deleting active streams list...\n");
  mlstActiveStreams.clear();
}

// Resolves a handle to its source. A refused binding's -1 and an index outside the pool give null,
// as does a handle whose count no longer matches because the source has since been bound again or
// evicted.
cOAL_Source* cOAL_SourceManager::GetSource(int alSourceHandle, bool abSkipRefCountCheck) {
  if (alSourceHandle < 0) return nullptr;
  const int index = GetUnpackedSourceId(alSourceHandle);
  if (index >= static_cast<int>(mvSources.size())) return nullptr;
  cOAL_Source* source = mvSources[index];
  if (abSkipRefCountCheck) return source;
  source->Lock();
  const int refCount = source->GetRefCount();
  source->Unlock();
  return refCount == GetUnpackedRefCount(alSourceHandle) ? source : nullptr;
}

// With voice management a stereo sound costs 2 voices and an unknown channel count costs 1.
// Without it each sound costs 1.
int cOAL_SourceManager::GetVoicesNeeded(int alNumChannels) const {
  return mbVoiceManagement ? std::max(alNumChannels, 1) : 1;
}

cOAL_Source* cOAL_SourceManager::GetAvailableSource(unsigned int alPriority, int alNumChannels) {
  const int needed = GetVoicesNeeded(alNumChannels);
  unsigned int threshold = alPriority;
  while (mlAvailableVoices.load() < needed) {
    cOAL_Source* victim = nullptr;
    for (cOAL_Source* source : mvSources) {
      source->Lock();
      const unsigned int priority = source->GetPriority();
      source->Unlock();
      // The scan keeps the lowest priority below the request, and the first one on a tie. For a
      // request of 100 against 40, 20 and 60 it picks 20. Equal priority is never evicted.
      if (priority < threshold) {
        victim = source;
        threshold = priority;
      }
    }
    if (!victim) break;
    victim->Lock();
    victim->Stop(true);
    // Moving the count on makes the evicted sound's handle stale, so its former owner cannot
    // control the next sound on this source.
    victim->IncRefCount();
    victim->Unlock();
  }
  if (mlAvailableVoices.load() < needed) return nullptr;

  // Only a source with nothing bound: one whose sound the mixer has finished is still its
  // owner's until stopped, as its voices are.
  for (cOAL_Source* source : mvSources) {
    source->Lock();
    const bool bFree = !source->IsInUse() && source->GetAudioData() == nullptr;
    source->Unlock();
    if (bFree) return source;
  }
  return nullptr;
}

void cOAL_SourceManager::LockStreamList() {
  if (mbUseThread && mpStreamListMutex) SDL_LockMutex(mpStreamListMutex);
}

void cOAL_SourceManager::UnlockStreamList() {
  if (mbUseThread && mpStreamListMutex) SDL_UnlockMutex(mpStreamListMutex);
}

void cOAL_SourceManager::AddActiveStream(cOAL_Source* apSource) {
  if (!apSource) return;
  LockStreamList();
  mlstActiveStreams.push_back(apSource);
  UnlockStreamList();
}

int cOAL_SourceManager::GetActiveStreamCount() {
  LockStreamList();
  const int count = static_cast<int>(mlstActiveStreams.size());
  UnlockStreamList();
  return count;
}

void cOAL_SourceManager::UpdateStreaming() {
  // The list lock is taken before any source lock. Code that holds a source lock must not wait for
  // the list, or the two threads could block each other.
  LockStreamList();
  for (auto it = mlstActiveStreams.begin(); it != mlstActiveStreams.end();) {
    cOAL_Source* source = *it;
    source->Lock();
    if (source->GetSourceType() == eOAL_AudioDataType_Stream) {
      source->Update();
      ++it;
    } else {
      // The source no longer carries a stream. One that Update stops during this pass is dropped
      // on the next.
      it = mlstActiveStreams.erase(it);
    }
    // Unlocking goes through the local pointer because the iterator has already moved on.
    source->Unlock();
  }
  UnlockStreamList();
}

int cOAL_SourceManager::UpdaterThread(void*) {
  cOAL_SourceManager* manager = gpDevice ? gpDevice->GetSourceManager() : nullptr;
  if (!manager) return 0;
  while (!manager->mbStopThread.load()) {
    manager->UpdateStreaming();
    // The pause follows each pass; it is cut short only when the pool shuts down.
    for (int waited = 0; waited < manager->mlThreadWaitTime && !manager->mbStopThread.load(); waited += kSleepSliceMs) {
      // The last slice is cut to what remains: a wait of 12 is slept as 5, 5 and 2.
      SDL_Delay(static_cast<Uint32>(std::min(kSleepSliceMs, manager->mlThreadWaitTime - waited)));
    }
  }
  return 0;
}
