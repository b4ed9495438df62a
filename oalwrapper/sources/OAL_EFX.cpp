// Storage and loading of the EFX entry points.
#include "OAL_EFX.h"

namespace oal_efx {

// Every pointer in this namespace starts out null and gets its value from LoadEntryPoints, so an
// EFX call made before that has run goes through a null pointer. The variables carry the same
// names as the OpenAL functions, so a source file with a using directive for oal_efx writes its
// calls in the ordinary OpenAL form.
LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot = nullptr;
LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv = nullptr;
LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv = nullptr;
LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti = nullptr;
LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv = nullptr;
LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf = nullptr;
LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv = nullptr;

// An effect object only holds a type and its parameters. It is heard once a slot has been given
// its name through alAuxiliaryEffectSloti.
LPALGENEFFECTS alGenEffects = nullptr;
LPALDELETEEFFECTS alDeleteEffects = nullptr;
LPALISEFFECT alIsEffect = nullptr;
LPALEFFECTI alEffecti = nullptr;
LPALEFFECTIV alEffectiv = nullptr;
LPALEFFECTF alEffectf = nullptr;
LPALEFFECTFV alEffectfv = nullptr;
LPALGETEFFECTI alGetEffecti = nullptr;
LPALGETEFFECTIV alGetEffectiv = nullptr;
LPALGETEFFECTF alGetEffectf = nullptr;
LPALGETEFFECTFV alGetEffectfv = nullptr;

// Filters are not attached to slots. A source refers to them, for its direct path or for one of
// its sends.
LPALGENFILTERS alGenFilters = nullptr;
LPALDELETEFILTERS alDeleteFilters = nullptr;
LPALISFILTER alIsFilter = nullptr;
LPALFILTERI alFilteri = nullptr;
LPALFILTERIV alFilteriv = nullptr;
LPALFILTERF alFilterf = nullptr;
LPALFILTERFV alFilterfv = nullptr;
LPALGETFILTERI alGetFilteri = nullptr;
LPALGETFILTERIV alGetFilteriv = nullptr;
LPALGETFILTERF alGetFilterf = nullptr;
LPALGETFILTERFV alGetFilterfv = nullptr;

namespace {

// T is deduced from the variable passed in, so the cast matches the declared signature without
// naming it. The result is stored even when the lookup fails, which leaves null in the variable
// rather than an older address.
template <typename T>
bool Load(T& aPointer, const char* asName) {
  aPointer = reinterpret_cast<T>(alGetProcAddress(asName));
  return aPointer != nullptr;
}

}  // namespace

// Looks up all entry points even after a failure, because &= on bool evaluates its right side each
// time. If alGenFilters is missing, ok turns false but the ten filter functions after it are still
// looked up. A new entry point needs both a variable above and a line here, and the compiler
// cannot check the string against the variable.
bool LoadEntryPoints() {
  bool ok = true;
  ok &= Load(alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
  ok &= Load(alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
  ok &= Load(alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot");
  ok &= Load(alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
  ok &= Load(alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv");
  ok &= Load(alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf");
  ok &= Load(alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv");
  ok &= Load(alGetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti");
  ok &= Load(alGetAuxiliaryEffectSlotiv, "alGetAuxiliaryEffectSlotiv");
  ok &= Load(alGetAuxiliaryEffectSlotf, "alGetAuxiliaryEffectSlotf");
  ok &= Load(alGetAuxiliaryEffectSlotfv, "alGetAuxiliaryEffectSlotfv");
  ok &= Load(alGenEffects, "alGenEffects");
  ok &= Load(alDeleteEffects, "alDeleteEffects");
  ok &= Load(alIsEffect, "alIsEffect");
  ok &= Load(alEffecti, "alEffecti");
  ok &= Load(alEffectiv, "alEffectiv");
  ok &= Load(alEffectf, "alEffectf");
  ok &= Load(alEffectfv, "alEffectfv");
  ok &= Load(alGetEffecti, "alGetEffecti");
  ok &= Load(alGetEffectiv, "alGetEffectiv");
  ok &= Load(alGetEffectf, "alGetEffectf");
  ok &= Load(alGetEffectfv, "alGetEffectfv");
  ok &= Load(alGenFilters, "alGenFilters");
  ok &= Load(alDeleteFilters, "alDeleteFilters");
  ok &= Load(alIsFilter, "alIsFilter");
  ok &= Load(alFilteri, "alFilteri");
  ok &= Load(alFilteriv, "alFilteriv");
  ok &= Load(alFilterf, "alFilterf");
  ok &= Load(alFilterfv, "alFilterfv");
  ok &= Load(alGetFilteri, "alGetFilteri");
  ok &= Load(alGetFilteriv, "alGetFilteriv");
  ok &= Load(alGetFilterf, "alGetFilterf");
  ok &= Load(alGetFilterfv, "alGetFilterfv");
  // True only when all 33 lookups succeeded. Initialize gives up on EFX otherwise.
  return ok;
}

}  // namespace oal_efx
