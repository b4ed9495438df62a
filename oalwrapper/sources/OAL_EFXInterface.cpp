// The EFX interface functions.
#include "OAL_EFXInterface.h"

#include "OAL_Device.h"
#include "OAL_EFXManager.h"
#include "OAL_EffectSlot.h"
#include "OAL_Effect_Reverb.h"
#include "OAL_Filter.h"
#include "OAL_Source.h"

namespace {

// Gate for the interface functions below. The device pointer is tested first because the other two
// calls go through it, and the test is repeated on each call, so nothing is remembered from an
// earlier device.
cOAL_EFXManager* Manager() { return gpDevice && gpDevice->IsEFXUsable() ? gpDevice->GetEFXManager() : nullptr; }

// Gives null both when EFX is unusable and when the id is out of range, so the -1 that UseEffect
// returns on failure also ends up as a null slot.
cOAL_EffectSlot* Slot(int alSlotId) {
  cOAL_EFXManager* manager = Manager();
  return manager ? manager->GetEffectSlot(alSlotId) : nullptr;
}

// Runs the operation while holding the source's lock, so several changes made in one operation
// appear as one to other users of that lock. Both early returns come before Lock, which keeps Lock
// and Unlock paired. The operation is called before this returns, so callers can capture their
// arguments by reference.
template <typename Operation>
void WithSource(int alSource, Operation aOperation) {
  if (!Manager()) return;
  cOAL_Source* source = gpDevice->GetSource(alSource);
  if (!source) return;
  source->Lock();
  aOperation(source);
  source->Unlock();
}

// Takes no lock, since the reverb setters lock the effect themselves once they find that the value
// differs.
template <typename Setter>
void SetReverb(cOAL_Effect_Reverb* apEffect, Setter aSetter) {
  if (Manager() && apEffect) aSetter(apEffect);
}

}  // namespace

// The manager keeps the new filter in its list and deletes it at shutdown if OAL_Filter_Destroy
// has not done so earlier. The result is null when EFX is unusable or the filter could not be
// created.
cOAL_Filter* OAL_Filter_Create() {
  cOAL_EFXManager* manager = Manager();
  return manager ? manager->CreateFilter() : nullptr;
}

void OAL_Filter_Destroy(cOAL_Filter* apFilter) {
  if (cOAL_EFXManager* manager = Manager()) manager->DestroyFilter(apFilter);
}

// cOAL_Filter::SetType stores the type even when OpenAL refuses it, so the old type is put back
// here. If a low-pass filter is asked to become band-pass and the driver refuses, the status turns
// false and the second call sets low-pass again.
void OAL_Filter_SetType(cOAL_Filter* apFilter, _eOALFilterType aType) {
  if (!Manager() || !apFilter) return;
  const _eOALFilterType previous = apFilter->GetType();
  apFilter->SetType(aType);
  if (!apFilter->GetStatus()) apFilter->SetType(previous);
}

// Ignored while the filter has the null type, so the type has to be set before the gain.
void OAL_Filter_SetGain(cOAL_Filter* apFilter, float afGain) {
  if (Manager() && apFilter) apFilter->SetGain(afGain);
}

void OAL_Filter_SetGainHF(cOAL_Filter* apFilter, float afGainHF) {
  if (Manager() && apFilter) apFilter->SetGainHF(afGainHF);
}

cOAL_Effect_Reverb* OAL_Effect_Reverb_Create() {
  cOAL_EFXManager* manager = Manager();
  return manager ? manager->CreateReverbEffect() : nullptr;
}

// Slots that use the effect are emptied before it is deleted, and the caller's pointer is invalid
// afterwards.
void OAL_Effect_Destroy(cOAL_Effect* apEffect) {
  if (cOAL_EFXManager* manager = Manager()) manager->DestroyEffect(apEffect);
}

// Name is used twice, pasted into the function name and as the method called. For SetDensity and
// float it defines OAL_Effect_Reverb_SetDensity, which takes an effect and a float and calls
// SetDensity on the effect.
#define OAL_REVERB_SETTER(Name, Type)                                                   \
  void OAL_Effect_Reverb_##Name(cOAL_Effect_Reverb* apEffect, Type aValue) {            \
    SetReverb(apEffect, [&](cOAL_Effect_Reverb* apReverb) { apReverb->Name(aValue); }); \
  }

// The two pan setters take a pointer to three floats, and a null pointer is ignored further down
// in SetPan.
OAL_REVERB_SETTER(SetDensity, float)
OAL_REVERB_SETTER(SetDiffusion, float)
OAL_REVERB_SETTER(SetGain, float)
OAL_REVERB_SETTER(SetGainHF, float)
OAL_REVERB_SETTER(SetGainLF, float)
OAL_REVERB_SETTER(SetDecayTime, float)
OAL_REVERB_SETTER(SetDecayHFRatio, float)
OAL_REVERB_SETTER(SetDecayLFRatio, float)
OAL_REVERB_SETTER(SetReflectionsGain, float)
OAL_REVERB_SETTER(SetReflectionsDelay, float)
OAL_REVERB_SETTER(SetReflectionsPan, const float*)
OAL_REVERB_SETTER(SetLateReverbGain, float)
OAL_REVERB_SETTER(SetLateReverbDelay, float)
OAL_REVERB_SETTER(SetLateReverbPan, const float*)
OAL_REVERB_SETTER(SetEchoTime, float)
OAL_REVERB_SETTER(SetEchoDepth, float)
OAL_REVERB_SETTER(SetModulationTime, float)
OAL_REVERB_SETTER(SetModulationDepth, float)
OAL_REVERB_SETTER(SetAirAbsorptionGainHF, float)
OAL_REVERB_SETTER(SetHFReference, float)
OAL_REVERB_SETTER(SetLFReference, float)
OAL_REVERB_SETTER(SetRoomRolloffFactor, float)
OAL_REVERB_SETTER(SetDecayHFLimit, char)

#undef OAL_REVERB_SETTER

bool OAL_EffectSlot_AttachEffect(int alSlotId, cOAL_Effect* apEffect) {
  // A null effect is answered with false and leaves the slot as it was, so this call does not
  // empty a slot.
  cOAL_EffectSlot* slot = Slot(alSlotId);
  if (!slot || !apEffect) return false;
  return slot->AttachEffect(apEffect);
}

void OAL_EffectSlot_SetGain(int alSlotId, float afGain) {
  if (cOAL_EffectSlot* slot = Slot(alSlotId)) slot->SetGain(afGain);
}

void OAL_EffectSlot_SetAutoAdjust(int, bool) {}

// Sends changed effect parameters to the slots on the caller's thread. Without the updater thread
// the manager does not do this by itself, so changes to an attached effect wait for this call.
void OAL_UpdateEffectSlots() {
  if (cOAL_EFXManager* manager = Manager()) manager->UpdateSlots();
}

// A null filter is passed on to the source, the same call DestroyFilter makes to take a filter
// off.
void OAL_Source_SetDirectFilter(int alSource, cOAL_Filter* apFilter) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetDirectFilter(apFilter); });
}

// The slot id is resolved inside the lambda, so only once the source is known to exist. An id out
// of range reaches the source as a null slot.
void OAL_Source_SetAuxSend(int alSource, int alAuxSend, int alSlotId, cOAL_Filter* apFilter) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetAuxSend(alAuxSend, Slot(alSlotId), apFilter); });
}

void OAL_Source_SetAuxSendSlot(int alSource, int alAuxSend, int alSlotId) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetAuxSendSlot(alAuxSend, Slot(alSlotId)); });
}

void OAL_Source_SetAuxSendFilter(int alSource, int alAuxSend, cOAL_Filter* apFilter) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetAuxSendFilter(alAuxSend, apFilter); });
}

void OAL_Source_SetFiltering(int alSource, bool abEnabled, int alFlags) {
  WithSource(alSource, [&](cOAL_Source* s) { s->SetFilterEnabled(abEnabled, alFlags); });
}

// The new type and UpdateFiltering share one lock, so no other holder of the source's lock comes
// in between the two. The gain functions below follow the same pattern.
void OAL_Source_SetFilterType(int alSource, _eOALFilterType aType) {
  WithSource(alSource, [&](cOAL_Source* s) {
    s->SetFilterType(aType);
    s->UpdateFiltering();
  });
}

void OAL_Source_SetFilterGain(int alSource, float afGain) {
  WithSource(alSource, [&](cOAL_Source* s) {
    s->SetFilterGain(afGain);
    s->UpdateFiltering();
  });
}

void OAL_Source_SetFilterGainHF(int alSource, float afGainHF) {
  WithSource(alSource, [&](cOAL_Source* s) {
    s->SetFilterGainHF(afGainHF);
    s->UpdateFiltering();
  });
}
