// EFX effect base.
#include "OAL_Effect.h"

#include "OAL_EFX.h"
#include "OAL_Helper.h"

using namespace oal_efx;

// Generates the OpenAL name before a derived constructor runs, so cOAL_Effect_Reverb can set its
// type on mlEffectId straight away.
cOAL_Effect::cOAL_Effect() : iOAL_LowLevelObject("Effect"), mpMutex(SDL_CreateMutex()) {
  mbStatus = CreateLowLevelID();
}

cOAL_Effect::~cOAL_Effect() {
  DestroyLowLevelID();
  if (mpMutex) SDL_DestroyMutex(mpMutex);
}

void cOAL_Effect::Lock() {
  if (mpMutex) SDL_LockMutex(mpMutex);
}

void cOAL_Effect::Unlock() {
  if (mpMutex) SDL_UnlockMutex(mpMutex);
}

bool cOAL_Effect::CreateLowLevelID() {
  if (OAL_ALCall("alGenEffects ( 1, &mlEffectId );", "\"cOAL_Effect::CreateLowLevelID()\"",
                 [&] { alGenEffects(1, &mlEffectId); }))
    return false;
  // The name is kept in both fields: the calls here use mlEffectId, and mlObjectId is the field
  // that slots and filters use.
  mlObjectId = mlEffectId;
  return IsValidObject();
}

// A name that is not a valid effect counts as already destroyed.
bool cOAL_Effect::DestroyLowLevelID() {
  if (!IsValidObject()) return true;
  return !OAL_ALCall("alDeleteEffects( 1, &mlEffectId )", "\"cOAL_Effect::DestroyLowLevelID()\"",
                     [&] { alDeleteEffects(1, &mlEffectId); });
}

bool cOAL_Effect::IsValidObject() {
  return OAL_ALLocked([&] { return alIsEffect(mlEffectId) == AL_TRUE; });
}
