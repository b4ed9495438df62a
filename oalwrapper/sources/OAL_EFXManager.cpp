// EFX start-up, slots, effect and filter ownership, and the slot updater thread.
#include "OAL_EFXManager.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>

#include "OAL_Device.h"
#include "OAL_EFX.h"
#include "OAL_EffectSlot.h"
#include "OAL_Effect_Reverb.h"
#include "OAL_Filter.h"
#include "OAL_Helper.h"
#include "OAL_LoggerObject.h"
#include "OAL_Source.h"
#include "OAL_SourceManager.h"

using namespace oal_efx;

namespace {

// The text goes in as an argument to a fixed format, so a percent sign in it is printed and not
// read as a conversion.
void Log(eOAL_LogVerbose aVerbose, eOAL_LogMsg aType, const char* asText) {
  iOAL_LoggerObject::LogMsg("", aVerbose, aType, "%s", asText);
}

}  // namespace

// Destroy returns at once when nothing is left to free, so it may already have been called by
// hand.
cOAL_EFXManager::~cOAL_EFXManager() { Destroy(); }

// Loads the entry points, counts the slots the device can give, then builds the slot wrappers, the
// two lists and finally the thread. Both failure returns come before anything is allocated with
// new.
bool cOAL_EFXManager::Initialize(int alNumSlotsHint, int alNumSends, bool abUseThreading, int alSlotUpdateFreq) {
  // OpenAL keeps an error until it is read, so one left from earlier calls could be blamed on the
  // first EFX call.
  ClearALErrors();
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Initializing EFX Manager...\n");
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Initializing function pointers...\n");
  if (!LoadEntryPoints()) {
    Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Error, "Failed initializing function pointers\n");
    return false;
  }
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Done\n");
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Calculating max slots...\n");

  // OpenAL is asked for one slot at a time until it refuses, with the count kept in mlNumSlots. If
  // the hint is 8, kMaxSlots is no smaller and the device has 4 slots, the fifth request fails and
  // the count stays at 4. Capping the hint at kMaxSlots keeps the index inside the array.
  ALuint lTempSlot[kMaxSlots];
  const int probeLimit = std::min(alNumSlotsHint, kMaxSlots);
  while (mlNumSlots < probeLimit) {
    if (OAL_ALCall("alGenAuxiliaryEffectSlots(1,&lTempSlot[mlNumSlots])", "cOAL_EFXManager::Initialize",
                   [&] { alGenAuxiliaryEffectSlots(1, &lTempSlot[mlNumSlots]); }))
      break;
    Log(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Effect Slot Object successfully created\n");
    ++mlNumSlots;
  }
  if (mlNumSlots == 0) {
    Log(eOAL_LogVerbose_Low, eOAL_LogMsg_Error, "Error creating Slots. Failed to initialize EFX.\n");
    return false;
  }
  iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_Medium, eOAL_LogMsg_Info,
                            "Created %d Low Level Effect Slots, %d hinted\n", mlNumSlots, alNumSlotsHint);
  // The trial slots are given back first because each cOAL_EffectSlot generates its own. Keeping
  // them could leave the device with none to give.
  OAL_ALCall("alDeleteAuxiliaryEffectSlots ( mlNumSlots, lTempSlot )", "cOAL_EFXManager::Initialize",
             [&] { alDeleteAuxiliaryEffectSlots(mlNumSlots, lTempSlot); });

  mlNumSends = alNumSends;
  // Stored before the slots are built, since each slot's constructor asks UsesThread to decide
  // whether it needs a mutex.
  mbUsingThread = abUseThreading;

  mvSlots = new std::vector<cOAL_EffectSlot*>();
  mvSlots->reserve(static_cast<size_t>(mlNumSlots));
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Creating High Level Effect Slots\n");
  // The slot id equals the position in the vector, which is what lets GetEffectSlot find a slot by
  // plain indexing.
  for (int i = 0; i < mlNumSlots; ++i) mvSlots->push_back(new cOAL_EffectSlot(this, i));
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Done creating Effect Slots\n");

  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Creating Filter and Effect containers\n");
  mlstEffects = new std::list<cOAL_Effect*>();
  mlstFilters = new std::list<cOAL_Filter*>();
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Done creating containers\n");

  // Started last, because the thread walks mvSlots from its first pass on.
  if (mbUsingThread) {
    Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Launching Slot updater thread...\n");
    // A rate of zero or less is replaced, which also keeps the division below from dividing by
    // zero. The wait is in whole milliseconds, so 30 updates a second gives 1000 / 30 = 33.
    if (alSlotUpdateFreq <= 0) alSlotUpdateFreq = kDefaultSlotUpdateFreq;
    mlThreadWaitTime = 1000 / alSlotUpdateFreq;
    mpSlotUpdaterThread = OAL_StartThread(SlotUpdaterThread, "EFX Slot Updater", this);
  }
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "EFX succesfully initialized.\n");
  return true;
}

// Teardown runs against the direction of use: the thread reads the slots and the slots point at
// effects, so the thread ends first, then the slots go, then the effects and filters. A second
// call finds all four pointers null and returns.
void cOAL_EFXManager::Destroy() {
  if (!mvSlots && !mlstEffects && !mlstFilters && !mpSlotUpdaterThread) return;
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Command, "Destroying EFX Manager...\n");
  if (mpSlotUpdaterThread) {
    Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Stopping Slot updater...\n");
    // Clearing the flag ends the loop in SlotUpdaterThread. SDL_WaitThread then blocks until the
    // thread has returned, which can take one sleep interval, and frees the thread handle.
    mbUsingThread = false;
    SDL_WaitThread(mpSlotUpdaterThread, nullptr);
    mpSlotUpdaterThread = nullptr;
  }
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Destroying Effect Slots...\n");
  if (mvSlots) {
    for (cOAL_EffectSlot* slot : *mvSlots) {
      // Detaches the effect while the effect object still exists.
      slot->Reset();
      delete slot;
    }
    delete mvSlots;
    mvSlots = nullptr;
  }
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Destroying Effects...\n");
  if (mlstEffects) {
    for (cOAL_Effect* effect : *mlstEffects) delete effect;
    delete mlstEffects;
    mlstEffects = nullptr;
  }
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "Destroying Filters...\n");
  if (mlstFilters) {
    for (cOAL_Filter* filter : *mlstFilters) delete filter;
    delete mlstFilters;
    mlstFilters = nullptr;
  }
  Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "EFX Manager successfully destroyed\n");
}

// Returns null before Initialize has made the list and after Destroy has removed it. A filter
// whose constructor failed is deleted here and never enters the list.
cOAL_Filter* cOAL_EFXManager::CreateFilter() {
  if (!mlstFilters) return nullptr;
  cOAL_Filter* filter = new cOAL_Filter();
  if (!filter->GetStatus()) {
    delete filter;
    return nullptr;
  }
  mlstFilters->push_back(filter);
  return filter;
}

cOAL_Effect_Reverb* cOAL_EFXManager::CreateReverbEffect() {
  if (!mlstEffects) return nullptr;
  // Passing false lets the constructor try the EAX reverb before the standard one.
  cOAL_Effect_Reverb* reverb = new cOAL_Effect_Reverb(false);
  if (!reverb->GetStatus()) {
    delete reverb;
    return nullptr;
  }
  mlstEffects->push_back(reverb);
  return reverb;
}

// Takes the filter out of the list, then off each source's direct path and sends, and deletes it
// last. Leaving it in the list would make Destroy delete it a second time.
void cOAL_EFXManager::DestroyFilter(cOAL_Filter* apFilter) {
  if (!apFilter) return;
  if (mlstFilters) mlstFilters->remove(apFilter);
  // A source must never keep the name of a deleted filter.
  cOAL_SourceManager* sources = gpDevice ? gpDevice->GetSourceManager() : nullptr;
  // The null test sits in the loop condition, so without a device or a source manager the loop is
  // skipped and the filter is still deleted.
  for (int i = 0; sources && i < sources->GetNumVoices(); ++i) {
    cOAL_Source* source = sources->GetSource(i, true);
    source->Lock();
    if (source->GetDirectFilter() == apFilter) source->SetDirectFilter(nullptr);
    const std::vector<cOAL_SourceSend*>& sends = source->GetSends();
    // Walked by index because SetAuxSendFilter wants the send's number, not the send object.
    for (size_t send = 0; send < sends.size(); ++send) {
      if (sends[send]->GetFilter() == apFilter) source->SetAuxSendFilter(static_cast<int>(send), nullptr);
    }
    source->Unlock();
  }
  delete apFilter;
}

// Follows the order of DestroyFilter: out of the list, off its users, then deleted. Here the users
// are the slots.
void cOAL_EFXManager::DestroyEffect(cOAL_Effect* apEffect) {
  if (!apEffect) return;
  if (mlstEffects) mlstEffects->remove(apEffect);
  // Detaching takes each slot's lock, so the slot updater is done with the effect afterwards.
  if (mvSlots) {
    for (cOAL_EffectSlot* slot : *mvSlots) {
      if (slot->GetEffect() == apEffect) slot->AttachEffect(nullptr);
    }
  }
  delete apEffect;
}

// Attaches the effect to the first slot without one and returns that slot's id, or -1 if no slot
// accepts it. With slots 0 and 1 taken and 2 free, the result is 2.
int cOAL_EFXManager::UseEffect(cOAL_Effect* apEffect) {
  if (!apEffect || !mvSlots) return -1;
  for (cOAL_EffectSlot* slot : *mvSlots) {
    if (slot->GetEffect() != nullptr) continue;
    if (slot->AttachEffect(apEffect)) return slot->GetSlotId();
    // A failed attach still leaves the effect stored in the slot. Without this Reset the slot
    // would look taken in later searches.
    slot->Reset();
  }
  return -1;
}

// Called by the updater thread and by OAL_UpdateEffectSlots. The slot is locked here and Update
// then locks the effect, so code that needs both locks must take them in that order to avoid a
// deadlock.
void cOAL_EFXManager::UpdateSlots() {
  if (!mvSlots) return;
  for (cOAL_EffectSlot* slot : *mvSlots) {
    slot->Lock();
    slot->Update();
    slot->Unlock();
  }
}

cOAL_EffectSlot* cOAL_EFXManager::GetEffectSlot(int alIndex) const {
  if (!mvSlots || alIndex < 0 || alIndex >= static_cast<int>(mvSlots->size())) return nullptr;
  return (*mvSlots)[alIndex];
}

// Thread entry point, with the manager passed as the untyped argument. The wait time is read once,
// so it has to be set before the thread starts.
int cOAL_EFXManager::SlotUpdaterThread(void* apData) {
  cOAL_EFXManager* manager = static_cast<cOAL_EFXManager*>(apData);
  if (!manager || !manager->mbUsingThread.load()) return 0;
  const int waitTime = manager->mlThreadWaitTime;
  while (manager->mbUsingThread.load()) {
    manager->UpdateSlots();
    // The flag is tested again only after this sleep, so stopping the thread can take up to one
    // interval.
    SDL_Delay(static_cast<Uint32>(waitTime));
  }
  return 0;
}
