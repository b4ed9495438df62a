// EFX filters.
#include "OAL_Filter.h"

#include "OAL_EFX.h"
#include "OAL_Helper.h"

using namespace oal_efx;

namespace {

// The negated test sends NaN to 0 along with negative values, so the result is within 0 to 1 for
// any input.
float Clamp01(float afValue) {
  if (!(afValue >= 0)) return 0;
  return afValue > 1 ? 1 : afValue;
}

// A value outside the three known types gives the null filter, which leaves the sound unfiltered.
ALint OpenALType(_eOALFilterType aType) {
  switch (aType) {
    case eOALFilterType_LowPass:
      return AL_FILTER_LOWPASS;
    case eOALFilterType_HighPass:
      return AL_FILTER_HIGHPASS;
    case eOALFilterType_BandPass:
      return AL_FILTER_BANDPASS;
    default:
      return AL_FILTER_NULL;
  }
}

}  // namespace

cOAL_Filter::cOAL_Filter() : iOAL_LowLevelObject("Filter") { mbStatus = CreateLowLevelID(); }

cOAL_Filter::~cOAL_Filter() { DestroyLowLevelID(); }

bool cOAL_Filter::CreateLowLevelID() {
  if (OAL_ALCall("alGenFilters ( 1, &mlObjectId );", "\"cOAL_Filter::CreateLowLevelID()\"",
                 [&] { alGenFilters(1, &mlObjectId); }))
    return false;
  return IsValidObject();
}

// An invalid name counts as success, so destroying a filter whose creation failed makes no delete
// call.
bool cOAL_Filter::DestroyLowLevelID() {
  if (!IsValidObject()) return true;
  return !OAL_ALCall("alDeleteFilters( 1, &mlObjectId )", "\"cOAL_Filter::DestroyLowLevelID()\"",
                     [&] { alDeleteFilters(1, &mlObjectId); });
}

bool cOAL_Filter::IsValidObject() {
  return OAL_ALLocked([&] { return alIsFilter(mlObjectId) == AL_TRUE; });
}

// The type is stored before OpenAL has accepted it, and mbStatus tells whether it did.
// OAL_Filter_SetType reads that status to go back to the earlier type. Stored gains are not sent
// again here, so set them after the type.
void cOAL_Filter::SetType(_eOALFilterType aType) {
  mType = aType;
  const ALint lType = OpenALType(aType);
  mbStatus = !OAL_ALCall("alFilteri (mlObjectId, AL_FILTER_TYPE, lType)", "cOAL_Filter::SetType",
                         [&] { alFilteri(mlObjectId, AL_FILTER_TYPE, lType); });
}

// The same parameter number is sent for low-pass, high-pass and band-pass, so only the null type
// has to be turned away. In that case the value is not stored either.
void cOAL_Filter::SetGain(float afGain) {
  if (mType == eOALFilterType_Null) return;
  mfGain = Clamp01(afGain);
  OAL_ALCall("alFilterf (mlObjectId, 0x0001, mfGain)", "cOAL_Filter::SetGain",
             [&] { alFilterf(mlObjectId, 0x0001, mfGain); });
}

// Only low-pass and band-pass filters have a high-frequency gain. For other types the call returns
// before storing, so a value given to a high-pass filter does not appear after a later change of
// type.
void cOAL_Filter::SetGainHF(float afGainHF) {
  ALenum lParam = 0;
  if (mType == eOALFilterType_LowPass) {
    lParam = AL_LOWPASS_GAINHF;
  } else if (mType == eOALFilterType_BandPass) {
    lParam = AL_BANDPASS_GAINHF;
  } else {
    return;
  }
  mfGainHF = Clamp01(afGainHF);
  OAL_ALCall("alFilterf (mlObjectId, lParam, mfGainHF)", "cOAL_Filter::SetGainHF",
             [&] { alFilterf(mlObjectId, lParam, mfGainHF); });
}

// Mirror of SetGainHF for the low end, where high-pass takes the place of low-pass. A band-pass
// filter accepts both calls, each with its own parameter.
void cOAL_Filter::SetGainLF(float afGainLF) {
  ALenum lParam = 0;
  if (mType == eOALFilterType_HighPass) {
    lParam = AL_HIGHPASS_GAINLF;
  } else if (mType == eOALFilterType_BandPass) {
    lParam = AL_BANDPASS_GAINLF;
  } else {
    return;
  }
  mfGainLF = Clamp01(afGainLF);
  OAL_ALCall("alFilterf(mlObjectId, lParam, mfGainLF)", "cOAL_Filter::SetGainLF",
             [&] { alFilterf(mlObjectId, lParam, mfGainLF); });
}
