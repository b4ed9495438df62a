#pragma once
// Reads the player's tuning from the game tuning file with a safe default for every value
// that is missing, not a number, or out of its range.

#include "system/String.h"

namespace kes {
class cConfigFile;
}

/// Every bad value logs one warning naming the section and key and gives the caller's
/// default; the game goes on. Without a file every read gives the default silently.
class cPlayerTuning {
 public:
  /// apFile: the game tuning file, not owned; may be null.
  explicit cPlayerTuning(kes::cConfigFile* apFile) : mpFile(apFile) {}

  /// Any finite number.
  float GetFloat(const kes::tString& asSection, const kes::tString& asKey, float afDefault);
  /// A speed, acceleration, distance, time or force: 0 or more.
  float GetPositive(const kes::tString& asSection, const kes::tString& asKey, float afDefault);
  /// A body measure or mass: more than 0.
  float GetSize(const kes::tString& asSection, const kes::tString& asKey, float afDefault);
  int GetInt(const kes::tString& asSection, const kes::tString& asKey, int alDefault);
  kes::tString GetString(const kes::tString& asSection, const kes::tString& asKey, const kes::tString& asDefault);

 private:
  /// The key's text, or null (with a warning) when the section or key is missing.
  const char* GetText(const kes::tString& asSection, const kes::tString& asKey);
  /// afMin: the lowest value allowed; abOpen: the value must be above it.
  float ReadRanged(const kes::tString& asSection, const kes::tString& asKey, float afDefault, float afMin, bool abOpen);

  kes::cConfigFile* mpFile;
};
