#pragma once
// EFX functions: filters, reverb effects, effect slots by index and a source's filter and send
// routing. Without a started library, without EFX, or with a null object each function does
// nothing and returns null or false. Filters and effects belong to the EFX manager.

#include "OAL_Types.h"

cOAL_Filter* OAL_Filter_Create();
void OAL_Filter_Destroy(cOAL_Filter* apFilter);
/// A type OpenAL refuses leaves the filter with its former type.
void OAL_Filter_SetType(cOAL_Filter* apFilter, _eOALFilterType aType);
void OAL_Filter_SetGain(cOAL_Filter* apFilter, float afGain);
void OAL_Filter_SetGainHF(cOAL_Filter* apFilter, float afGainHF);

cOAL_Effect_Reverb* OAL_Effect_Reverb_Create();
void OAL_Effect_Destroy(cOAL_Effect* apEffect);
void OAL_Effect_Reverb_SetDensity(cOAL_Effect_Reverb* apEffect, float afDensity);
void OAL_Effect_Reverb_SetDiffusion(cOAL_Effect_Reverb* apEffect, float afDiffusion);
void OAL_Effect_Reverb_SetGain(cOAL_Effect_Reverb* apEffect, float afGain);
void OAL_Effect_Reverb_SetGainHF(cOAL_Effect_Reverb* apEffect, float afGainHF);
void OAL_Effect_Reverb_SetGainLF(cOAL_Effect_Reverb* apEffect, float afGainLF);
void OAL_Effect_Reverb_SetDecayTime(cOAL_Effect_Reverb* apEffect, float afDecayTime);
void OAL_Effect_Reverb_SetDecayHFRatio(cOAL_Effect_Reverb* apEffect, float afDecayHFRatio);
void OAL_Effect_Reverb_SetDecayLFRatio(cOAL_Effect_Reverb* apEffect, float afDecayLFRatio);
void OAL_Effect_Reverb_SetReflectionsGain(cOAL_Effect_Reverb* apEffect, float afReflectionsGain);
void OAL_Effect_Reverb_SetReflectionsDelay(cOAL_Effect_Reverb* apEffect, float afReflectionsDelay);
void OAL_Effect_Reverb_SetReflectionsPan(cOAL_Effect_Reverb* apEffect, const float* apReflectionsPan);
void OAL_Effect_Reverb_SetLateReverbGain(cOAL_Effect_Reverb* apEffect, float afLateReverbGain);
void OAL_Effect_Reverb_SetLateReverbDelay(cOAL_Effect_Reverb* apEffect, float afLateReverbDelay);
void OAL_Effect_Reverb_SetLateReverbPan(cOAL_Effect_Reverb* apEffect, const float* apLateReverbPan);
void OAL_Effect_Reverb_SetEchoTime(cOAL_Effect_Reverb* apEffect, float afEchoTime);
void OAL_Effect_Reverb_SetEchoDepth(cOAL_Effect_Reverb* apEffect, float afEchoDepth);
void OAL_Effect_Reverb_SetModulationTime(cOAL_Effect_Reverb* apEffect, float afModulationTime);
void OAL_Effect_Reverb_SetModulationDepth(cOAL_Effect_Reverb* apEffect, float afModulationDepth);
void OAL_Effect_Reverb_SetAirAbsorptionGainHF(cOAL_Effect_Reverb* apEffect, float afAirAbsorptionGainHF);
void OAL_Effect_Reverb_SetHFReference(cOAL_Effect_Reverb* apEffect, float afHFReference);
void OAL_Effect_Reverb_SetLFReference(cOAL_Effect_Reverb* apEffect, float afLFReference);
void OAL_Effect_Reverb_SetRoomRolloffFactor(cOAL_Effect_Reverb* apEffect, float afRoomRolloffFactor);
void OAL_Effect_Reverb_SetDecayHFLimit(cOAL_Effect_Reverb* apEffect, char abDecayHFLimit);

/// Slots are named by index; a null effect or a bad index gives false.
bool OAL_EffectSlot_AttachEffect(int alSlotId, cOAL_Effect* apEffect);
void OAL_EffectSlot_SetGain(int alSlotId, float afGain);
/// Does nothing.
void OAL_EffectSlot_SetAutoAdjust(int alSlotId, bool abAuto);
void OAL_UpdateEffectSlots();

/// A slot index outside the slots (such as -1) means no slot.
void OAL_Source_SetDirectFilter(int alSource, cOAL_Filter* apFilter);
void OAL_Source_SetAuxSend(int alSource, int alAuxSend, int alSlotId, cOAL_Filter* apFilter);
void OAL_Source_SetAuxSendSlot(int alSource, int alAuxSend, int alSlotId);
void OAL_Source_SetAuxSendFilter(int alSource, int alAuxSend, cOAL_Filter* apFilter);
/// Bit 0 of alFlags: the direct path; bit 1: send 0.
void OAL_Source_SetFiltering(int alSource, bool abEnabled, int alFlags);
void OAL_Source_SetFilterType(int alSource, _eOALFilterType aType);
void OAL_Source_SetFilterGain(int alSource, float afGain);
void OAL_Source_SetFilterGainHF(int alSource, float afGainHF);
