#pragma once
// The option pages' setting rows: a caption button whose click changes one setting at once in
// the engine, the game root or a game module and writes the new value into the row's value
// text. The left button steps one way, the right button the other; switches flip on either.
// Settings that the running program cannot change raise gbMustRestart. The owners write the
// values into the user settings when the program ends.

#include <vector>

#include "MainMenuWidgets.h"

/// A setting row's caption: built with no page of its own and the tip of its key.
class cMainMenuWidget_Setting : public cMainMenuWidget_Button {
 public:
  cMainMenuWidget_Setting(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                          kes::cVector2f avFontSize, kes::eFontAlign aAlign, const kes::tString& asTipKey);
};

#define KES_MENU_SETTING(tName)                                                                              \
  class tName : public cMainMenuWidget_Setting {                                                              \
   public:                                                                                                    \
    tName(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText, kes::cVector2f avFontSize, \
          kes::eFontAlign aAlign);                                                                            \
    void OnMouseDown(kes::eMButton aButton) override;                                                         \
  }

// Graphics.
KES_MENU_SETTING(cMainMenuWidget_Resolution);
KES_MENU_SETTING(cMainMenuWidget_NoiseFilter);
KES_MENU_SETTING(cMainMenuWidget_Bloom);
KES_MENU_SETTING(cMainMenuWidget_ShaderQuality);
KES_MENU_SETTING(cMainMenuWidget_PostEffects);
KES_MENU_SETTING(cMainMenuWidget_MotionBlur);
KES_MENU_SETTING(cMainMenuWidget_VSync);
KES_MENU_SETTING(cMainMenuWidget_DOF);
KES_MENU_SETTING(cMainMenuWidget_Refractions);
// Sound, game and controls.
KES_MENU_SETTING(cMainMenuWidget_SoundVolume);
KES_MENU_SETTING(cMainMenuWidget_SoundHardware);
KES_MENU_SETTING(cMainMenuWidget_SoundEFX);
KES_MENU_SETTING(cMainMenuWidget_Subtitles);
KES_MENU_SETTING(cMainMenuWidget_Difficulty);
KES_MENU_SETTING(cMainMenuWidget_ShowCrossHair);
KES_MENU_SETTING(cMainMenuWidget_FlashItems);
KES_MENU_SETTING(cMainMenuWidget_DisablePersonal);
KES_MENU_SETTING(cMainMenuWidget_InvertMouseY);
KES_MENU_SETTING(cMainMenuWidget_MouseSensitivity);

#undef KES_MENU_SETTING

/// Cycles the texture filter: bilinear and trilinear.
class cMainMenuWidget_TextureFilter : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_TextureFilter(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  int mlCurrent;
};

/// Cycles the shadows: all, static only, none.
class cMainMenuWidget_Shadows : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_Shadows(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                          kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  int mlCurrent;
};

/// Cycles the texture size level (high, medium, low); takes effect at the next start.
class cMainMenuWidget_TextureQuality : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_TextureQuality(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                 kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  int mlCurrent;
};

/// Anti-aliasing samples: off, 2, 4; takes effect at the next start.
class cMainMenuWidget_FSAA : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_FSAA(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                       kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  int mlMax = 4;
};

/// Anisotropy by powers of two up to the device's maximum.
class cMainMenuWidget_TextureAnisotropy : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_TextureAnisotropy(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                    kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  int mlMax;
};

/// Gamma from 0.1 to 3.0 in steps of 0.1.
class cMainMenuWidget_Gamma : public cMainMenuWidget_Setting {
 public:
  /// alSelector 1 also writes the first-start page's gamma text.
  cMainMenuWidget_Gamma(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                        kes::cVector2f avFontSize, kes::eFontAlign aAlign, int alSelector);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  float mfGamma = 1;
  float mfMax = 3.0f;
  float mfMin = 0.1f;
  float mfStep = 0.1f;
  int mlSelector;
};

/// The audio output device; takes effect at the next start.
class cMainMenuWidget_SoundOutputDevice : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_SoundOutputDevice(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                    kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  std::vector<kes::tString> mvDevices;
};

/// The language file among "config/*.lang"; applied at once when no map is loaded.
class cMainMenuWidget_Language : public cMainMenuWidget_Setting {
 public:
  cMainMenuWidget_Language(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                           kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  std::vector<kes::tWString> mvFiles;
  int mlCurrent = 0;
};

/// Simple weapon swing; built with the plain button arguments and no tip.
class cMainMenuWidget_SimpleSwing : public cMainMenuWidget_Button {
 public:
  using cMainMenuWidget_Button::cMainMenuWidget_Button;
  void OnMouseDown(kes::eMButton aButton) override;
};

// The value texts of the option pages, replaced at every build of the pages.
extern cMainMenuWidget_Text* gpInvertMouseYText;
extern cMainMenuWidget_Text* gpMouseSensitivityText;
extern cMainMenuWidget_Text* gpLanguageText;
extern cMainMenuWidget_Text* gpSubtitlesText;
extern cMainMenuWidget_Text* gpDifficultyText;
extern cMainMenuWidget_Text* gpSimpleSwingText;
extern cMainMenuWidget_Text* gpShowCrossHairText;
extern cMainMenuWidget_Text* gpFlashItemsText;
extern cMainMenuWidget_Text* gpDisablePersonalText;
extern cMainMenuWidget_Text* gpSoundVolumeText;
extern cMainMenuWidget_Text* gpSoundHardwareText;
extern cMainMenuWidget_Text* gpSoundOutputDevice;
extern cMainMenuWidget_Text* gpSoundEFX;
extern cMainMenuWidget_Text* gpResolutionText;
extern cMainMenuWidget_Text* gpNoiseFilterText;
extern cMainMenuWidget_Text* gpBloomText;
extern cMainMenuWidget_Text* gpGammaText;
extern cMainMenuWidget_Text* gpGammaText2;
extern cMainMenuWidget_Text* gpShaderQualityText;
extern cMainMenuWidget_Text* gpTextureQualityText;
extern cMainMenuWidget_Text* gpShadowsText;
extern cMainMenuWidget_Text* gpPostEffectsText;
extern cMainMenuWidget_Text* gpMotionBlurText;
extern cMainMenuWidget_Text* gpVSyncText;
extern cMainMenuWidget_Text* gpTextureFilterText;
extern cMainMenuWidget_Text* gpTextureAnisotropyText;
extern cMainMenuWidget_Text* gpFSAAText;
extern cMainMenuWidget_Text* gpDoFText;
extern cMainMenuWidget_Text* gpRefractionText;

// The tables of choices: "MainMenu" keys by index.
extern const char* const gvTextureQuality[];
extern const int glTextureQualityNum;
extern const char* const gvShaderQuality[];
extern const int glShaderQualityNum;
extern const char* const gvShadowTypes[];
extern const int glShadowTypesNum;
extern const char* const gvTextureFilter[];
extern const int glTextureFilterNum;
extern const char* const gvDifficultyLevel[];
extern const int glDifficultyLevelNum;

/// The translated "On" or "Off".
kes::tWString MenuOnOff(cInit* apInit, bool abOn);
/// The translated key of a table at an index; an index outside the table (a settings file's
/// value no widget offers) is logged with the setting's name and the settings file and shown
/// as the nearest entry.
kes::tWString MenuTableText(cInit* apInit, const char* const* apTable, int alCount, int alIndex,
                            const char* asSetting);
/// The index clamped into 0..alCount-1 the same way, without a log line.
int MenuTableIndex(int alCount, int alIndex);
/// The resolution's text: "Full Desktop" when either side is -1, else "W x H".
kes::tWString MenuResolutionText(int alW, int alH);
/// The gamma, the volume and the sensitivity as shown ("%.1f", "%.0f" of 100 times, "%.1f").
kes::tWString MenuFormatFloat(const char* asFormat, float afValue);
/// The anisotropy or sample count as shown: "Off" (translated) for afOffValue, else "Nx".
kes::tWString MenuTimesText(cInit* apInit, int alValue, int alOffValue);

/// The next value of the anti-aliasing samples for the button, with alMax samples at most.
int MenuNextFSAA(int alSamples, int alMax, kes::eMButton aButton);
/// The next anisotropy and whether it shows Off, for the button, with alMax at most.
int MenuNextAnisotropy(int alCurrent, int alMax, kes::eMButton aButton, bool* apOff);
/// The next index of a table of alCount entries for the button (left up, right down, both
/// wrapping).
int MenuNextIndex(int alCurrent, int alCount, bool abLeftUp, kes::eMButton aButton);
/// The player's noise filter, which writes its setting when it goes; without a player, the
/// setting itself.
bool MenuNoiseFilterActive(cInit* apInit);
void MenuSetNoiseFilterActive(cInit* apInit, bool abX);
