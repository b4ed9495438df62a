/*
 * Turns entries of the tuning file into numbers and strings, with the caller's default standing in
 * for what can't be used. The number getters all go through ReadRanged, which asks GetText for the
 * raw text, parses it and tests the lower bound; they differ in the bound they pass. GetString
 * takes the text as it is. Nothing is cached, so reading a bad entry again warns again.
 */
#include "PlayerTuning.h"

#include <cmath>

#include "system/ConfigFile.h"
#include "system/Log.h"

namespace {
const char* kFileName = "config/game.cfg";
}  // namespace

const char* cPlayerTuning::GetText(const kes::tString& asSection, const kes::tString& asKey) {
  if (mpFile == nullptr) return nullptr;
  const char* sText = mpFile->GetCharArray(asSection, asKey);
  if (sText == nullptr) kes::Warning("Missing '%s/%s' in '%s'; the default is used\n", asSection.c_str(), asKey.c_str(), kFileName);
  return sText;
}

float cPlayerTuning::ReadRanged(const kes::tString& asSection, const kes::tString& asKey, float afDefault, float afMin,
                                bool abOpen) {
  const char* sText = GetText(asSection, asKey);
  if (sText == nullptr) return afDefault;
  // As strictly as the settings file is read.
  float fResult = 0;
  kes::tString sWhy;
  if (!kes::cString::ParseStrictFloat(sText, fResult, sWhy)) {
    kes::Warning("'%s/%s' in '%s' is not a number ('%s'); the default is used\n", asSection.c_str(), asKey.c_str(),
                 kFileName, sText);
    return afDefault;
  }
  // The closed test lets afMin itself pass and the open one refuses it: with afMin 0, a 0 is good
  // for GetPositive but not for GetSize.
  if (fResult < afMin || (abOpen && fResult <= afMin)) {
    kes::Warning("'%s/%s' in '%s' is out of range (%s); the default is used\n", asSection.c_str(), asKey.c_str(),
                 kFileName, sText);
    return afDefault;
  }
  return fResult;
}

float cPlayerTuning::GetFloat(const kes::tString& asSection, const kes::tString& asKey, float afDefault) {
  return ReadRanged(asSection, asKey, afDefault, -HUGE_VALF, false);
}

float cPlayerTuning::GetPositive(const kes::tString& asSection, const kes::tString& asKey, float afDefault) {
  return ReadRanged(asSection, asKey, afDefault, 0, false);
}

float cPlayerTuning::GetSize(const kes::tString& asSection, const kes::tString& asKey, float afDefault) {
  return ReadRanged(asSection, asKey, afDefault, 0, true);
}

int cPlayerTuning::GetInt(const kes::tString& asSection, const kes::tString& asKey, int alDefault) {
  const float fValue = ReadRanged(asSection, asKey, static_cast<float>(alDefault), -2.0e9f, false);
  // The cast cuts the fraction towards zero: 3.9 gives 3 and -3.9 gives -3. Both limits of 2.0e9
  // lie inside a 32-bit int, so the cast can't overflow.
  return fValue > 2.0e9f ? alDefault : static_cast<int>(fValue);
}

kes::tString cPlayerTuning::GetString(const kes::tString& asSection, const kes::tString& asKey,
                                      const kes::tString& asDefault) {
  const char* sText = GetText(asSection, asKey);
  return sText ? kes::tString(sText) : asDefault;
}
