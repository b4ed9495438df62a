#pragma once
// A reverb effect: the EAX reverb where the device has it, the standard reverb otherwise. Each
// setter stores its value clamped to the field's range and, when the value changed, hands it to
// OpenAL (the standard reverb has no parameter for the EAX-only fields) and flags the slots.

#include "OAL_Effect.h"

/// Sets the value to afMin when below it (or not a number) and to afMax when above it.
void ClampValue(float* apValue, float afMin, float afMax);

class cOAL_Effect_Reverb : public cOAL_Effect {
 public:
  /// With abSkipEAX the standard reverb is used even where the EAX reverb exists.
  explicit cOAL_Effect_Reverb(bool abSkipEAX = false);

  void SetDensity(float afDensity);
  void SetDiffusion(float afDiffusion);
  void SetGain(float afGain);
  void SetGainHF(float afGainHF);
  void SetGainLF(float afGainLF);
  void SetDecayTime(float afDecayTime);
  void SetDecayHFRatio(float afDecayHFRatio);
  void SetDecayLFRatio(float afDecayLFRatio);
  void SetReflectionsGain(float afReflectionsGain);
  void SetReflectionsDelay(float afReflectionsDelay);
  void SetReflectionsPan(const float* apReflectionsPan);
  void SetLateReverbGain(float afLateReverbGain);
  void SetLateReverbDelay(float afLateReverbDelay);
  void SetLateReverbPan(const float* apLateReverbPan);
  void SetEchoTime(float afEchoTime);
  void SetEchoDepth(float afEchoDepth);
  void SetModulationTime(float afModulationTime);
  void SetModulationDepth(float afModulationDepth);
  void SetAirAbsorptionGainHF(float afAirAbsorptionGainHF);
  void SetHFReference(float afHFReference);
  void SetLFReference(float afLFReference);
  void SetRoomRolloffFactor(float afRoomRolloffFactor);
  void SetDecayHFLimit(char abDecayHFLimit);

  float GetDensity() const { return mfDensity; }
  float GetDiffusion() const { return mfDiffusion; }
  float GetGain() const { return mfGain; }
  float GetGainHF() const { return mfGainHF; }
  float GetGainLF() const { return mfGainLF; }
  float GetDecayTime() const { return mfDecayTime; }
  float GetDecayHFRatio() const { return mfDecayHFRatio; }
  float GetDecayLFRatio() const { return mfDecayLFRatio; }
  float GetReflectionsGain() const { return mfReflectionsGain; }
  float GetReflectionsDelay() const { return mfReflectionsDelay; }
  const float* GetReflectionsPan() const { return mfReflectionsPan; }
  float GetLateReverbGain() const { return mfLateReverbGain; }
  float GetLateReverbDelay() const { return mfLateReverbDelay; }
  const float* GetLateReverbPan() const { return mfLateReverbPan; }
  float GetEchoTime() const { return mfEchoTime; }
  float GetEchoDepth() const { return mfEchoDepth; }
  float GetModulationTime() const { return mfModulationTime; }
  float GetModulationDepth() const { return mfModulationDepth; }
  float GetAirAbsorptionGainHF() const { return mfAirAbsorptionGainHF; }
  float GetHFReference() const { return mfHFReference; }
  float GetLFReference() const { return mfLFReference; }
  float GetRoomRolloffFactor() const { return mfRoomRolloffFactor; }
  bool GetDecayHFLimit() const { return mbDecayHFLimit; }
  bool IsEAXReverb() const { return mbEAXReverb; }

 private:
  /// The setter rule for one float field; aStandardParam 0 means the standard reverb has none.
  void SetFloat(float& afField, float afValue, float afMin, float afMax, ALenum aEAXParam, ALenum aStandardParam,
                const char* asCheck);
  void SetPan(float* apField, const float* apValue, ALenum aEAXParam, const char* asCheck);

  float mfDensity = 1.0f;
  float mfDiffusion = 1.0f;
  float mfGain = 0.32f;
  float mfGainHF = 0.89f;
  float mfGainLF = 0.0f;
  float mfDecayTime = 1.49f;
  float mfDecayHFRatio = 0.83f;
  float mfDecayLFRatio = 1.0f;
  float mfReflectionsGain = 0.05f;
  float mfReflectionsDelay = 0.007f;
  float mfReflectionsPan[3] = {0, 0, 0};
  float mfLateReverbGain = 1.25f;
  float mfLateReverbDelay = 0.011f;
  float mfLateReverbPan[3] = {0, 0, 0};
  float mfEchoTime = 0.25f;
  float mfEchoDepth = 0.0f;
  float mfModulationTime = 0.25f;
  float mfModulationDepth = 0.0f;
  float mfAirAbsorptionGainHF = 0.994f;
  float mfHFReference = 5000.0f;
  float mfLFReference = 250.0f;
  float mfRoomRolloffFactor = 0.0f;
  bool mbDecayHFLimit = true;
  bool mbEAXReverb = false;
};
