// EFX auxiliary effect slots.
#include "OAL_EffectSlot.h"

#include "OAL_EFX.h"
#include "OAL_EFXManager.h"
#include "OAL_Effect.h"
#include "OAL_Helper.h"

using namespace oal_efx;

// A mutex is made only when the manager runs the updater thread. Otherwise mpMutex is expected to
// be null, and Lock and Unlock do nothing.
cOAL_EffectSlot::cOAL_EffectSlot(cOAL_EFXManager* apManager, int alId)
    : iOAL_LowLevelObject("EffectSlot"), mlSlotId(alId), mpManager(apManager) {
  if (mpManager && mpManager->UsesThread()) mpMutex = SDL_CreateMutex();
  mbStatus = CreateLowLevelID();
}

cOAL_EffectSlot::~cOAL_EffectSlot() {
  if (mpMutex) SDL_DestroyMutex(mpMutex);
  DestroyLowLevelID();
}

bool cOAL_EffectSlot::CreateLowLevelID() {
  if (OAL_ALCall("alGenAuxiliaryEffectSlots(1,&mlObjectId)", "\"cOAL_EffectSlot::CreateLowLevelID()\"",
                 [&] { alGenAuxiliaryEffectSlots(1, &mlObjectId); })) {
    return false;
  }
  return IsValidObject();
}

// Success needs both a delete without error and a name that OpenAL no longer recognises.
bool cOAL_EffectSlot::DestroyLowLevelID() {
  if (OAL_ALCall("alDeleteAuxiliaryEffectSlots(1,&mlObjectId)", "\"cOAL_EffectSlot::DestroyLowLevelID()\"",
                 [&] { alDeleteAuxiliaryEffectSlots(1, &mlObjectId); })) {
    return false;
  }
  return !IsValidObject();
}

bool cOAL_EffectSlot::IsValidObject() {
  return OAL_ALLocked([&] { return alIsAuxiliaryEffectSlot(mlObjectId) == AL_TRUE; });
}

// A null effect detaches the current one by sending AL_EFFECT_NULL.
bool cOAL_EffectSlot::AttachEffect(cOAL_Effect* apEffect) {
  // Under the slot's lock, so that once an effect is detached the slot updater no longer holds it.
  Lock();
  // Stored before the OpenAL call and kept even if that call fails. A caller that gets false
  // should Reset the slot, as UseEffect does, or GetEffect goes on reporting the effect.
  mpEffect = apEffect;
  const bool failed = OAL_ALCall(
      "alAuxiliaryEffectSloti (mlObjectId, AL_EFFECTSLOT_EFFECT, ((mpEffect == NULL)? "
      "AL_EFFECT_NULL : mpEffect->GetEffectID()) )",
      "\"cOAL_EffectSlot::AttachEffect()\"", [&] {
        alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_EFFECT,
                               mpEffect ? static_cast<ALint>(mpEffect->GetEffectID()) : AL_EFFECT_NULL);
      });
  Unlock();
  return !failed;
}

void cOAL_EffectSlot::SetGain(float afGain) {
  // Written as a negated comparison so that NaN, which fails every ordered comparison, becomes 0
  // as well. So -0.5 gives 0 and 1.7 gives 1.
  if (!(afGain >= 0)) afGain = 0;
  if (afGain > 1) afGain = 1;
  OAL_ALCall("alAuxiliaryEffectSlotf (mlObjectId, AL_EFFECTSLOT_GAIN, afGain)", "\"\"",
             [&] { alAuxiliaryEffectSlotf(mlObjectId, AL_EFFECTSLOT_GAIN, afGain); });
}

void cOAL_EffectSlot::SetAutoAdjust(bool abAuto) {
  OAL_ALCall("alAuxiliaryEffectSloti (mlObjectId, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, (ALboolean) abAuto)", "\"\"", [&] {
    alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, abAuto ? AL_TRUE : AL_FALSE);
  });
}

// Silences the slot before detaching. AttachEffect does not touch the gain, so a slot used again
// after this needs a new SetGain to be heard.
bool cOAL_EffectSlot::Reset() {
  SetGain(0);
  return AttachEffect(nullptr);
}

// OpenAL copies an effect's parameters into the slot when it is attached, so later changes are
// heard only after attaching it again. Callers hold the slot's lock, which keeps mpEffect from
// being swapped by AttachEffect meanwhile.
void cOAL_EffectSlot::Update() {
  if (!mpEffect) return;
  // Held until the flag is cleared, so a reverb setter cannot change a value between the upload
  // and the clearing and have its change forgotten.
  mpEffect->Lock();
  if (mpEffect->GetNeedsUpdate()) {
    OAL_ALCall("alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_EFFECT, mpEffect->GetEffectID())", "\"\"", [&] {
      alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(mpEffect->GetEffectID()));
    });
    mpEffect->SetNeedsUpdate(false);
  }
  mpEffect->Unlock();
}

void cOAL_EffectSlot::Lock() {
  if (mpMutex) SDL_LockMutex(mpMutex);
}

void cOAL_EffectSlot::Unlock() {
  if (mpMutex) SDL_UnlockMutex(mpMutex);
}
