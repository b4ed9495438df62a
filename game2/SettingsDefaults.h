#pragma once
// The value the game ships for every user setting, in one table: the reads of the user's
// settings take their defaults from it, a reset after an unfinished start starts from it, and
// tools/make_config.py writes the shipped "config/default_settings.cfg" from it.

#include <cstddef>

#include "system/String.h"

namespace kes {
class cConfigFile;
}

/// One setting as shipped: its level (section), key and text as the settings file holds it.
struct cShippedSetting {
  const char* msLevel;
  const char* msName;
  const char* msText;
};

/// Every shipped setting, in the order of the shipped file. The key bindings (level "Keys")
/// have their own table (gvDefaultActions); the state flags Game/LastInitOK and
/// Game/FirstStart are not shipped.
extern const cShippedSetting gvShippedSettings[];
extern const size_t glShippedSettingCount;

/// The shipped text of a setting; null, with an error naming it, for one the table lacks.
const char* ShippedSettingText(const char* asLevel, const char* asName);
/// The shipped value as the type the game reads it with; false, 0 or empty, with an error
/// naming it, when the table lacks it or its text is not of that type.
bool ShippedBool(const char* asLevel, const char* asName);
int ShippedInt(const char* asLevel, const char* asName);
float ShippedFloat(const char* asLevel, const char* asName);
kes::tString ShippedString(const char* asLevel, const char* asName);

/// Reads of the user's settings whose default is the shipped value: a missing or refused text
/// reads as the game ships it.
bool SettingBool(kes::cConfigFile* apConfig, const char* asLevel, const char* asName);
int SettingInt(kes::cConfigFile* apConfig, const char* asLevel, const char* asName);
int SettingIntInRange(kes::cConfigFile* apConfig, const char* asLevel, const char* asName, int alMin, int alMax);
float SettingFloatInRange(kes::cConfigFile* apConfig, const char* asLevel, const char* asName, float afMin,
                          float afMax);
kes::tString SettingString(kes::cConfigFile* apConfig, const char* asLevel, const char* asName);

/// Sets every shipped setting in apConfig, so that it reads and saves as the shipped file.
void SetShippedSettings(kes::cConfigFile* apConfig);
