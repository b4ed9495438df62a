// Reverb effect parameters.
#include "OAL_Effect_Reverb.h"

#include "OAL_EFX.h"
#include "OAL_Helper.h"

using namespace oal_efx;

namespace {

const char* const kLabel = "\"\"";

}  // namespace

// Limits the value in place, with both ends allowed. In the range 0.1 to 2.0, 0.05 becomes 0.1 and
// 3 becomes 2.0. Expects afMin to be no greater than afMax.
void ClampValue(float* apValue, float afMin, float afMax) {
  if (!(*apValue >= afMin)) *apValue = afMin;  // NaN becomes the minimum
  if (*apValue > afMax) *apValue = afMax;
}

// Tries the EAX reverb first unless told to skip it, and falls back to the standard reverb when
// the driver refuses. The outcome is kept in mbEAXReverb, which decides in the setters below which
// parameter names are sent. The base constructor has already generated mlEffectId.
cOAL_Effect_Reverb::cOAL_Effect_Reverb(bool abSkipEAX) {
  if (!abSkipEAX) {
    if (!OAL_ALCall("alEffecti(mlEffectId, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB)",
                    "\"cOAL_Effect_Reverb::cOAL_Effect_Reverb\"",
                    [&] { alEffecti(mlEffectId, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB); })) {
      mbEAXReverb = true;
      mbStatus = true;
      return;
    }
  }
  // Replaces the status left by the base class, so GetStatus now tells whether a reverb type was
  // accepted.
  mbStatus = !OAL_ALCall("alEffecti ( mlEffectId, AL_EFFECT_TYPE, AL_EFFECT_REVERB)",
                         "\"cOAL_Effect_Reverb::cOAL_Effect_Reverb\"",
                         [&] { alEffecti(mlEffectId, AL_EFFECT_TYPE, AL_EFFECT_REVERB); });
}

// Shared path of the float setters: skip an unchanged value, store and clamp it under the effect's
// lock, send it to the effect object and flag it for the slots. A zero aStandardParam marks a
// parameter that the standard reverb does not have.
void cOAL_Effect_Reverb::SetFloat(float& afField, float afValue, float afMin, float afMax, ALenum aEAXParam,
                                  ALenum aStandardParam, const char* asCheck) {
  // Compares the value as given, before clamping. With a stored density of 1, a request for 1
  // stops here, while 1.5 goes on, is clamped to 1 and is sent again.
  if (afValue == afField) return;
  Lock();
  afField = afValue;
  ClampValue(&afField, afMin, afMax);
  const ALenum lParameter = mbEAXReverb ? aEAXParam : aStandardParam;
  // A parameter without a standard counterpart is still stored on a standard reverb, but nothing
  // is sent to OpenAL.
  if (lParameter != 0) {
    OAL_ALCall(asCheck, kLabel, [&] { alEffectf(mlEffectId, lParameter, afField); });
  }
  // alEffectf changes the effect object only. The flag makes cOAL_EffectSlot::Update attach the
  // effect again, and that is when the slot takes over the new value.
  mbNeedsUpdate = true;
  Unlock();
}

// Vector version of SetFloat for three floats. It takes no standard parameter because panning
// exists only in the EAX reverb; on a standard reverb the values are just stored. A null pointer
// is ignored, and the call is skipped only if all three components are unchanged.
void cOAL_Effect_Reverb::SetPan(float* apField, const float* apValue, ALenum aEAXParam, const char* asCheck) {
  if (!apValue || (apValue[0] == apField[0] && apValue[1] == apField[1] && apValue[2] == apField[2])) return;
  Lock();
  for (int i = 0; i < 3; ++i) {
    apField[i] = apValue[i];
    // Each component is limited on its own, so (2, 0, -3) is stored as (1, 0, -1).
    ClampValue(&apField[i], -1, 1);
  }
  if (mbEAXReverb) {
    OAL_ALCall(asCheck, kLabel, [&] { alEffectfv(mlEffectId, aEAXParam, apField); });
  }
  mbNeedsUpdate = true;
  Unlock();
}

// The range 0 to 1 holds for diffusion and the gains below too, and a value outside it is moved to
// the nearer end rather than refused.
void cOAL_Effect_Reverb::SetDensity(float afDensity) {
  SetFloat(mfDensity, afDensity, 0, 1, AL_EAXREVERB_DENSITY, AL_REVERB_DENSITY,
           "alEffectf( mlEffectId, lParameter, mfDensity)");
}

void cOAL_Effect_Reverb::SetDiffusion(float afDiffusion) {
  SetFloat(mfDiffusion, afDiffusion, 0, 1, AL_EAXREVERB_DIFFUSION, AL_REVERB_DIFFUSION,
           "alEffectf( mlEffectId, lParameter, mfDiffusion)");
}

void cOAL_Effect_Reverb::SetGain(float afGain) {
  SetFloat(mfGain, afGain, 0, 1, AL_EAXREVERB_GAIN, AL_REVERB_GAIN, "alEffectf( mlEffectId, lParameter, mfGain)");
}

void cOAL_Effect_Reverb::SetGainHF(float afGainHF) {
  SetFloat(mfGainHF, afGainHF, 0, 1, AL_EAXREVERB_GAINHF, AL_REVERB_GAINHF,
           "alEffectf( mlEffectId, lParameter, mfGainHF)");
}

// Low-frequency gain exists only in the EAX reverb, hence the 0 in place of a standard parameter.
void cOAL_Effect_Reverb::SetGainLF(float afGainLF) {
  SetFloat(mfGainLF, afGainLF, 0, 1, AL_EAXREVERB_GAINLF, 0, "alEffectf( mlEffectId, AL_EAXREVERB_GAINLF, mfGainLF)");
}

void cOAL_Effect_Reverb::SetDecayTime(float afDecayTime) {
  SetFloat(mfDecayTime, afDecayTime, 0.1f, 2.0f, AL_EAXREVERB_DECAY_TIME, AL_REVERB_DECAY_TIME,
           "alEffectf( mlEffectId, lParameter, mfDecayTime)");
}

void cOAL_Effect_Reverb::SetDecayHFRatio(float afDecayHFRatio) {
  SetFloat(mfDecayHFRatio, afDecayHFRatio, 0.1f, 2.0f, AL_EAXREVERB_DECAY_HFRATIO, AL_REVERB_DECAY_HFRATIO,
           "alEffectf( mlEffectId, lParameter, mfDecayHFRatio)");
}

// The same kind of factor for low frequencies, sent only to an EAX reverb.
void cOAL_Effect_Reverb::SetDecayLFRatio(float afDecayLFRatio) {
  SetFloat(mfDecayLFRatio, afDecayLFRatio, 0.1f, 2.0f, AL_EAXREVERB_DECAY_LFRATIO, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_DECAY_LFRATIO, mfDecayLFRatio)");
}

void cOAL_Effect_Reverb::SetReflectionsGain(float afReflectionsGain) {
  SetFloat(mfReflectionsGain, afReflectionsGain, 0.1f, 2.0f, AL_EAXREVERB_REFLECTIONS_GAIN, AL_REVERB_REFLECTIONS_GAIN,
           "alEffectf( mlEffectId, lParameter, mfReflectionsGain)");
}

// In seconds, so a request for 0.5 is cut to 0.3.
void cOAL_Effect_Reverb::SetReflectionsDelay(float afReflectionsDelay) {
  SetFloat(mfReflectionsDelay, afReflectionsDelay, 0, 0.3f, AL_EAXREVERB_REFLECTIONS_DELAY, AL_REVERB_REFLECTIONS_DELAY,
           "alEffectf( mlEffectId, lParameter, mfReflectionsDelay)");
}

void cOAL_Effect_Reverb::SetReflectionsPan(const float* apReflectionsPan) {
  SetPan(mfReflectionsPan, apReflectionsPan, AL_EAXREVERB_REFLECTIONS_PAN,
         "alEffectfv( mlEffectId, AL_EAXREVERB_REFLECTIONS_PAN, mfReflectionsPan)");
}

// Unlike the 0 to 1 gains this one can amplify: the upper limit of 10 is a boost of 20 dB.
void cOAL_Effect_Reverb::SetLateReverbGain(float afLateReverbGain) {
  SetFloat(mfLateReverbGain, afLateReverbGain, 0, 10, AL_EAXREVERB_LATE_REVERB_GAIN, AL_REVERB_LATE_REVERB_GAIN,
           "alEffectf( mlEffectId, lParameter, mfLateReverbGain)");
}

// In seconds, counted from the first reflection and not from the direct sound.
void cOAL_Effect_Reverb::SetLateReverbDelay(float afLateReverbDelay) {
  SetFloat(mfLateReverbDelay, afLateReverbDelay, 0, 0.1f, AL_EAXREVERB_LATE_REVERB_DELAY, AL_REVERB_LATE_REVERB_DELAY,
           "alEffectf( mlEffectId, lParameter, mfLateReverbDelay)");
}

void cOAL_Effect_Reverb::SetLateReverbPan(const float* apLateReverbPan) {
  SetPan(mfLateReverbPan, apLateReverbPan, AL_EAXREVERB_LATE_REVERB_PAN,
         "alEffectfv( mlEffectId, AL_EAXREVERB_LATE_REVERB_PAN, mfLateReverbPan)");
}

// The lower limit is above zero, so 0 does not turn the echo off but gives 0.075 seconds. A depth
// of 0 is what removes the echo.
void cOAL_Effect_Reverb::SetEchoTime(float afEchoTime) {
  SetFloat(mfEchoTime, afEchoTime, 0.075f, 0.25f, AL_EAXREVERB_ECHO_TIME, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_ECHO_TIME, mfEchoTime)");
}

void cOAL_Effect_Reverb::SetEchoDepth(float afEchoDepth) {
  SetFloat(mfEchoDepth, afEchoDepth, 0, 1, AL_EAXREVERB_ECHO_DEPTH, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_ECHO_DEPTH, mfEchoDepth)");
}

// The length of one modulation cycle in seconds, so a larger value means a slower change in pitch.
// How strong the change is depends on the depth.
void cOAL_Effect_Reverb::SetModulationTime(float afModulationTime) {
  SetFloat(mfModulationTime, afModulationTime, 0.04f, 4.0f, AL_EAXREVERB_MODULATION_TIME, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_MODULATION_TIME, mfModulationTime)");
}

void cOAL_Effect_Reverb::SetModulationDepth(float afModulationDepth) {
  SetFloat(mfModulationDepth, afModulationDepth, 0, 1, AL_EAXREVERB_MODULATION_DEPTH, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_MODULATION_DEPTH, mfModulationDepth)");
}

// A gain per metre of distance, which is why the range is so narrow: 1.0 absorbs nothing, and
// 0.892 loses about 1 dB each metre. A request for 0.5 becomes 0.892.
void cOAL_Effect_Reverb::SetAirAbsorptionGainHF(float afAirAbsorptionGainHF) {
  SetFloat(mfAirAbsorptionGainHF, afAirAbsorptionGainHF, 0.892f, 1.0f, AL_EAXREVERB_AIR_ABSORPTION_GAINHF,
           AL_REVERB_AIR_ABSORPTION_GAINHF, "alEffectf( mlEffectId, lParameter, mfAirAbsorptionGainHF)");
}

// In hertz. This is the frequency at which the high-frequency gain and decay ratio apply.
void cOAL_Effect_Reverb::SetHFReference(float afHFReference) {
  SetFloat(mfHFReference, afHFReference, 1000, 20000, AL_EAXREVERB_HFREFERENCE, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_HFREFERENCE, mfHFReference)");
}

// In hertz, the counterpart for the low-frequency gain and decay ratio. Its range ends at 1000,
// where the one for the high reference begins, so clamped values never cross.
void cOAL_Effect_Reverb::SetLFReference(float afLFReference) {
  SetFloat(mfLFReference, afLFReference, 20, 1000, AL_EAXREVERB_LFREFERENCE, 0,
           "alEffectf( mlEffectId, AL_EAXREVERB_LFREFERENCE, mfLFReference)");
}

void cOAL_Effect_Reverb::SetRoomRolloffFactor(float afRoomRolloffFactor) {
  SetFloat(mfRoomRolloffFactor, afRoomRolloffFactor, 0, 1, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR,
           AL_REVERB_ROOM_ROLLOFF_FACTOR, "alEffectf( mlEffectId, lParameter, mfRoomRolloffFactor)");
}

// Has its own body because the parameter is an integer switch, sent with alEffecti and present in
// both reverb types. The char is turned into a bool before the comparison, so 1 followed by 5
// counts as no change.
void cOAL_Effect_Reverb::SetDecayHFLimit(char abDecayHFLimit) {
  const bool limit = abDecayHFLimit != 0;
  if (limit == mbDecayHFLimit) return;
  Lock();
  mbDecayHFLimit = limit;
  OAL_ALCall("alEffectf( mlEffectId, lParameter, mbDecayHFLimit)", kLabel, [&] {
    alEffecti(mlEffectId, mbEAXReverb ? AL_EAXREVERB_DECAY_HFLIMIT : AL_REVERB_DECAY_HFLIMIT,
              mbDecayHFLimit ? AL_TRUE : AL_FALSE);
  });
  mbNeedsUpdate = true;
  Unlock();
}
