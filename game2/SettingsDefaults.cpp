#include "SettingsDefaults.h"

#include <cstring>
#include <iterator>

#include "system/ConfigFile.h"
#include "system/Log.h"

// tools/make_config.py writes the shipped settings file from the rows below, reading each as
// {"level", "key", "text"}: keep every row in that form, with no quote or backslash in a text.
// A level's first row places it in the file.
const cShippedSetting gvShippedSettings[] = {
    // The window: 800 x 600 (both -1 for the desktop's size), not full screen.
    {"Screen", "Width", "800"},
    {"Screen", "Height", "600"},
    {"Screen", "FullScreen", "false"},
    {"Screen", "Vsync", "false"},
    // DeviceName empty: the system's default sound device.
    {"Sound", "Volume", "1.0"},
    {"Sound", "DeviceName", ""},
    {"Sound", "UseSoundHardware", "false"},
    {"Sound", "UseEnvironmentalAudio", "false"},
    {"Sound", "MaxSoundChannels", "32"},
    {"Sound", "StreamUpdateFreq", "10"},
    {"Sound", "UseThreading", "true"},
    {"Sound", "MaxMonoChannelsHint", "0"},
    {"Sound", "MaxStereoChannelsHint", "0"},
    {"Sound", "LowLevelSoundLogging", "false"},
    {"Sound", "ForceGeneric", "false"},
    // Accuracy 2 is the physics' highest.
    {"Physics", "Accuracy", "2"},
    {"Physics", "UpdatesPerSec", "60.0"},
    // TextureFilter 1 is trilinear; Shadows 2 is none. The screen effects are off until the
    // player turns them on.
    {"Graphics", "FSAA", "0"},
    {"Graphics", "PostEffects", "false"},
    {"Graphics", "ShaderQuality", "3"},
    {"Graphics", "TextureSizeLevel", "0"},
    {"Graphics", "TextureFilter", "1"},
    {"Graphics", "TextureAnisotropy", "1.0"},
    {"Graphics", "Gamma", "1.0"},
    {"Graphics", "Shadows", "2"},
    {"Graphics", "Bloom", "false"},
    {"Graphics", "MotionBlur", "false"},
    {"Graphics", "MotionBlurAmount", "0.3"},
    {"Graphics", "Refractions", "false"},
    {"Graphics", "DepthOfField", "false"},
    {"Graphics", "LimitFPS", "true"},
    {"Graphics", "NoiseFilter", "false"},
    {"Graphics", "ForceFP", "AUTO"},
    {"Graphics", "ForceVP", "AUTO"},
    // The logos, then the main menu; a new game shows the intro first. Difficulty 1 is normal.
    {"Game", "ShowPreMenu", "true"},
    {"Game", "ShowMenu", "true"},
    {"Game", "ShowIntro", "true"},
    {"Game", "Subtitles", "true"},
    {"Game", "SimpleWeaponSwing", "false"},
    {"Game", "DisablePersonalNotes", "false"},
    {"Game", "AllowQuickSave", "false"},
    {"Game", "FlashItems", "true"},
    {"Game", "ShowCrossHair", "true"},
    {"Game", "SimpleSwingInOptions", "false"},
    {"Game", "AskTutorial", "true"},
    {"Game", "LanguageFile", "english.lang"},
    {"Game", "CurrentUser", "default"},
    {"Game", "Difficulty", "1"},
    // Where a new game begins.
    {"Map", "File", "map01_warehouse.dae"},
    {"Map", "StartPos", "PlayerStart"},
    {"Map", "GlobalScript", "global_script.ksc"},
    {"Controls", "ToggleCrouch", "true"},
    {"Controls", "InvertMouseY", "false"},
    {"Controls", "MouseSensitivity", "1.0"},
    {"Debug", "LogResources", "false"},
    {"Debug", "DebugInteraction", "false"},
    {"Debug", "ShowHealth", "false"},
    {"Debug", "ShowSoundsPlaying", "false"},
    {"Debug", "StartShooter", "false"},
    // No page is opened at exit.
    {"Demo", "WebPageOnExit", ""},
};

const size_t glShippedSettingCount = std::size(gvShippedSettings);

const char* ShippedSettingText(const char* asLevel, const char* asName) {
  for (const cShippedSetting& setting : gvShippedSettings) {
    if (std::strcmp(setting.msLevel, asLevel) == 0 && std::strcmp(setting.msName, asName) == 0) return setting.msText;
  }
  kes::Error("Setting %s/%s has no shipped value\n", asLevel, asName);
  return nullptr;
}

namespace {

// The shipped text parsed by the settings file's own strict reader, so that the default is
// exactly what the shipped file would give.
template <typename T>
T ParseShipped(const char* asLevel, const char* asName, bool (*apParse)(const char*, T&, kes::tString&)) {
  const char* sText = ShippedSettingText(asLevel, asName);
  T value{};
  kes::tString sWhy;
  if (sText != nullptr && !apParse(sText, value, sWhy)) {
    kes::Error("Setting %s/%s: the shipped '%s' is %s\n", asLevel, asName, sText, sWhy.c_str());
    value = T{};
  }
  return value;
}

}  // namespace

bool ShippedBool(const char* asLevel, const char* asName) {
  return ParseShipped<bool>(asLevel, asName, kes::cString::ParseStrictBool);
}

int ShippedInt(const char* asLevel, const char* asName) {
  return ParseShipped<int>(asLevel, asName, kes::cString::ParseStrictInt);
}

float ShippedFloat(const char* asLevel, const char* asName) {
  return ParseShipped<float>(asLevel, asName, kes::cString::ParseStrictFloat);
}

kes::tString ShippedString(const char* asLevel, const char* asName) {
  const char* sText = ShippedSettingText(asLevel, asName);
  return sText != nullptr ? sText : "";
}

bool SettingBool(kes::cConfigFile* apConfig, const char* asLevel, const char* asName) {
  return apConfig->GetBool(asLevel, asName, ShippedBool(asLevel, asName));
}

int SettingInt(kes::cConfigFile* apConfig, const char* asLevel, const char* asName) {
  return apConfig->GetInt(asLevel, asName, ShippedInt(asLevel, asName));
}

int SettingIntInRange(kes::cConfigFile* apConfig, const char* asLevel, const char* asName, int alMin, int alMax) {
  return apConfig->GetIntInRange(asLevel, asName, ShippedInt(asLevel, asName), alMin, alMax);
}

float SettingFloatInRange(kes::cConfigFile* apConfig, const char* asLevel, const char* asName, float afMin,
                          float afMax) {
  return apConfig->GetFloatInRange(asLevel, asName, ShippedFloat(asLevel, asName), afMin, afMax);
}

kes::tString SettingString(kes::cConfigFile* apConfig, const char* asLevel, const char* asName) {
  return apConfig->GetString(asLevel, asName, ShippedString(asLevel, asName));
}

void SetShippedSettings(kes::cConfigFile* apConfig) {
  for (const cShippedSetting& setting : gvShippedSettings)
    apConfig->SetString(setting.msLevel, setting.msName, setting.msText);
}
