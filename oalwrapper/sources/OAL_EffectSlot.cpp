// EFX auxiliary effect slots.
#include "OAL_EffectSlot.h"

#include "OAL_EFX.h"
#include "OAL_EFXManager.h"
#include "OAL_Effect.h"
#include "OAL_Helper.h"

using namespace oal_efx;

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
  ClearALErrors();
  alGenAuxiliaryEffectSlots(1, &mlObjectId);
  if (ReportALError("alGenAuxiliaryEffectSlots(1,&mlObjectId)", "\"cOAL_EffectSlot::CreateLowLevelID()\"")) {
    return false;
  }
  return IsValidObject();
}

bool cOAL_EffectSlot::DestroyLowLevelID() {
  ClearALErrors();
  alDeleteAuxiliaryEffectSlots(1, &mlObjectId);
  if (ReportALError("alDeleteAuxiliaryEffectSlots(1,&mlObjectId)", "\"cOAL_EffectSlot::DestroyLowLevelID()\"")) {
    return false;
  }
  return !IsValidObject();
}

bool cOAL_EffectSlot::IsValidObject() { return alIsAuxiliaryEffectSlot(mlObjectId) == AL_TRUE; }

bool cOAL_EffectSlot::AttachEffect(cOAL_Effect* apEffect) {
  // Under the slot's lock, so that once an effect is detached the slot updater no longer holds it.
  Lock();
  mpEffect = apEffect;
  ClearALErrors();
  alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_EFFECT,
                         mpEffect ? static_cast<ALint>(mpEffect->GetEffectID()) : AL_EFFECT_NULL);
  const bool failed = ReportALError(
      "alAuxiliaryEffectSloti (mlObjectId, AL_EFFECTSLOT_EFFECT, ((mpEffect == NULL)? "
      "AL_EFFECT_NULL : mpEffect->GetEffectID()) )",
      "\"cOAL_EffectSlot::AttachEffect()\"");
  Unlock();
  return !failed;
}

void cOAL_EffectSlot::SetGain(float afGain) {
  if (!(afGain >= 0)) afGain = 0;
  if (afGain > 1) afGain = 1;
  ClearALErrors();
  alAuxiliaryEffectSlotf(mlObjectId, AL_EFFECTSLOT_GAIN, afGain);
  ReportALError("alAuxiliaryEffectSlotf (mlObjectId, AL_EFFECTSLOT_GAIN, afGain)", "\"\"");
}

void cOAL_EffectSlot::SetAutoAdjust(bool abAuto) {
  ClearALErrors();
  alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, abAuto ? AL_TRUE : AL_FALSE);
  ReportALError("alAuxiliaryEffectSloti (mlObjectId, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, (ALboolean) abAuto)", "\"\"");
}

bool cOAL_EffectSlot::Reset() {
  SetGain(0);
  return AttachEffect(nullptr);
}

void cOAL_EffectSlot::Update() {
  if (!mpEffect) return;
  mpEffect->Lock();
  if (mpEffect->GetNeedsUpdate()) {
    ClearALErrors();
    alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(mpEffect->GetEffectID()));
    ReportALError("alAuxiliaryEffectSloti(mlObjectId, AL_EFFECTSLOT_EFFECT, mpEffect->GetEffectID())", "\"\"");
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
