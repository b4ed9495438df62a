#pragma once
// The EFX manager, made when EFX is requested and the device has it: loads the EFX entry points,
// creates one effect slot per slot the device grants (at most 256), owns every filter and effect
// made through it and, with threading, runs the "EFX Slot Updater" thread that pushes changed
// effect parameters into the slots.

#include <SDL2/SDL_thread.h>

#include <atomic>
#include <list>
#include <vector>

#include "OAL_Types.h"

class cOAL_EFXManager {
 public:
  /// The most slots probed.
  static constexpr int kMaxSlots = 256;
  /// Slot updates per second used when the caller gives 0 or less.
  static constexpr int kDefaultSlotUpdateFreq = 15;

  cOAL_EFXManager() = default;
  ~cOAL_EFXManager();
  cOAL_EFXManager(const cOAL_EFXManager&) = delete;
  cOAL_EFXManager& operator=(const cOAL_EFXManager&) = delete;

  /// False when an entry point is missing or the device grants no slot.
  bool Initialize(int alNumSlotsHint, int alNumSends, bool abUseThreading, int alSlotUpdateFreq);
  /// Stops the thread, then deletes slots, effects and filters.
  void Destroy();

  /// A new filter, or null when OpenAL could not make it.
  cOAL_Filter* CreateFilter();
  /// A new reverb (EAX reverb preferred), or null when OpenAL could not make it.
  cOAL_Effect_Reverb* CreateReverbEffect();
  /// Deletes the filter, taking it off every source that uses it first.
  void DestroyFilter(cOAL_Filter* apFilter);
  /// Deletes the effect, detaching it from every slot that holds it first.
  void DestroyEffect(cOAL_Effect* apEffect);
  /// Attaches the effect to the first free slot that takes it; its index, or -1.
  int UseEffect(cOAL_Effect* apEffect);
  /// Every slot pushes its changed effect into OpenAL.
  void UpdateSlots();

  /// The slot with that index, or null.
  cOAL_EffectSlot* GetEffectSlot(int alIndex) const;
  int GetNumSlots() const { return mlNumSlots; }
  int GetNumSends() const { return mlNumSends; }
  bool UsesThread() const { return mbUsingThread.load(); }
  int GetThreadWaitTime() const { return mlThreadWaitTime; }
  const std::list<cOAL_Effect*>* GetEffects() const { return mlstEffects; }
  const std::list<cOAL_Filter*>* GetFilters() const { return mlstFilters; }

 private:
  static int SlotUpdaterThread(void* apData);

  int mlNumSlots = 0;
  int mlNumSends = 0;
  std::vector<cOAL_EffectSlot*>* mvSlots = nullptr;
  std::list<cOAL_Effect*>* mlstEffects = nullptr;
  std::list<cOAL_Filter*>* mlstFilters = nullptr;
  std::atomic<bool> mbUsingThread{false};
  SDL_Thread* mpSlotUpdaterThread = nullptr;
  int mlThreadWaitTime = 66;
};
