#pragma once
// An EFX filter (low pass, high pass or band pass) that a source puts on its direct path or on an
// auxiliary send. Made by the EFX manager, or by a source as its own filter.

#include "OAL_LowLevelObject.h"
#include "OAL_Types.h"

class cOAL_Filter : public iOAL_LowLevelObject {
 public:
  /// Needs EFX started (the manager has loaded the entry points). The status tells whether the
  /// OpenAL filter was made.
  cOAL_Filter();
  ~cOAL_Filter() override;

  /// Stores the type and gives it to OpenAL; the status tells whether OpenAL accepted it.
  void SetType(_eOALFilterType aType);
  /// Clamped to 0..1; nothing for the null type.
  void SetGain(float afGain);
  /// Low pass and band pass only; clamped to 0..1.
  void SetGainHF(float afGainHF);
  /// High pass and band pass only; clamped to 0..1.
  void SetGainLF(float afGainLF);

  _eOALFilterType GetType() const { return mType; }
  float GetGain() const { return mfGain; }
  float GetGainHF() const { return mfGainHF; }
  float GetGainLF() const { return mfGainLF; }

  bool CreateLowLevelID() override;
  bool DestroyLowLevelID() override;
  void SaveObjectState() override {}
  void RestoreObjectState() override {}
  bool IsValidObject() override;

 private:
  float mfGain = 1;
  float mfGainHF = 1;
  float mfGainLF = 1;
  _eOALFilterType mType = eOALFilterType_Null;
};
