// The option pages' setting rows.
#include "MainMenuSettings.h"

#include <OAL_Init.h>

#include <algorithm>
#include <cstdio>

#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "resources/LowLevelResources.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

#include "ButtonHandler.h"
#include "EffectHandler.h"
#include "GameSettings.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerNoiseFilter.h"

// Each handler below writes its new value through one of these pointers. A row whose text is null
// still changes its setting, as SetValue skips the write.
cMainMenuWidget_Text* gpInvertMouseYText = nullptr;
cMainMenuWidget_Text* gpMouseSensitivityText = nullptr;
cMainMenuWidget_Text* gpLanguageText = nullptr;
cMainMenuWidget_Text* gpSubtitlesText = nullptr;
cMainMenuWidget_Text* gpDifficultyText = nullptr;
cMainMenuWidget_Text* gpSimpleSwingText = nullptr;
cMainMenuWidget_Text* gpShowCrossHairText = nullptr;
cMainMenuWidget_Text* gpFlashItemsText = nullptr;
cMainMenuWidget_Text* gpDisablePersonalText = nullptr;
cMainMenuWidget_Text* gpSoundVolumeText = nullptr;
cMainMenuWidget_Text* gpSoundHardwareText = nullptr;
cMainMenuWidget_Text* gpSoundOutputDevice = nullptr;
cMainMenuWidget_Text* gpSoundEFX = nullptr;
cMainMenuWidget_Text* gpResolutionText = nullptr;
cMainMenuWidget_Text* gpNoiseFilterText = nullptr;
cMainMenuWidget_Text* gpBloomText = nullptr;
cMainMenuWidget_Text* gpGammaText = nullptr;
cMainMenuWidget_Text* gpGammaText2 = nullptr;
cMainMenuWidget_Text* gpShaderQualityText = nullptr;
cMainMenuWidget_Text* gpTextureQualityText = nullptr;
cMainMenuWidget_Text* gpShadowsText = nullptr;
cMainMenuWidget_Text* gpPostEffectsText = nullptr;
cMainMenuWidget_Text* gpMotionBlurText = nullptr;
cMainMenuWidget_Text* gpVSyncText = nullptr;
cMainMenuWidget_Text* gpTextureFilterText = nullptr;
cMainMenuWidget_Text* gpTextureAnisotropyText = nullptr;
cMainMenuWidget_Text* gpFSAAText = nullptr;
cMainMenuWidget_Text* gpDoFText = nullptr;
cMainMenuWidget_Text* gpRefractionText = nullptr;

// In this table and the four below, an entry's position is the stored setting value: handlers cast
// the index to the engine or game type, or store it as it is. Reordering entries would change what
// a saved number means, and each count must match its table. Directions differ: texture quality 0
// is "High", while shader quality 0 is "Very Low". The strings are keys for MenuText.
const char* const gvTextureQuality[] = {"High", "Medium", "Low"};
const int glTextureQualityNum = 3;
const char* const gvShaderQuality[] = {"Very Low", "Low", "Medium", "High"};
const int glShaderQualityNum = 4;
const char* const gvShadowTypes[] = {"On", "Only Static", "Off"};
const int glShadowTypesNum = 3;
const char* const gvTextureFilter[] = {"Bilinear", "Trilinear"};
const int glTextureFilterNum = 2;
const char* const gvDifficultyLevel[] = {"Easy", "Normal", "Hard"};
const int glDifficultyLevelNum = 3;

namespace {

// The null check lets handlers run when the text that shows their value has not been set.
void SetValue(cMainMenuWidget_Text* apText, const kes::tWString& asValue) {
  if (apText == nullptr) return;
  apText->msText = asValue;
}

// True only when the map handler exists and has a map name. The shader quality and language rows
// use it to decide whether a change needs a restart.
bool MapIsLoaded(cInit* apInit) {
  return apInit->mpMapHandler != nullptr && !apInit->mpMapHandler->GetCurrentMapName().empty();
}

// Buttons other than left and right answer false to both tests, so step handlers leave the value
// where it is, apart from clamping.
bool IsLeft(kes::eMButton aButton) { return aButton == kes::eMButton_Left; }
bool IsRight(kes::eMButton aButton) { return aButton == kes::eMButton_Right; }

kes::cGraphics* Graphics(cInit* apInit) { return apInit->mpGame->GetGraphics(); }
kes::cMaterialManager* Materials(cInit* apInit) { return apInit->mpGame->GetResources()->GetMaterialManager(); }

}  // namespace

//---------------------------------------------------------------------------------------
// Shared rules

kes::tWString MenuOnOff(cInit* apInit, bool abOn) { return MenuText(apInit, abOn ? "On" : "Off"); }

// Clamps an index into 0 to alCount - 1: with three entries, 7 becomes 2 and -1 becomes 0. alCount
// must be at least 1, since a count of 0 gives -1, so callers with lists of varying length test
// for empty first.
int MenuTableIndex(int alCount, int alIndex) { return std::min(alCount - 1, std::max(0, alIndex)); }

// Gives the translated table entry for a stored value that may be out of range. The stored value
// itself is not corrected here, only the text shown.
kes::tWString MenuTableText(cInit* apInit, const char* const* apTable, int alCount, int alIndex,
                            const char* asSetting) {
  const int lIndex = MenuTableIndex(alCount, alIndex);
  // A difference means the clamp had to act, so the value lies outside the table. The warning
  // names both the setting and the settings file to help find it.
  if (lIndex != alIndex)
    kes::Warning("Setting %s is %d in '%s', outside 0 to %d; the menu shows %d\n", asSetting, alIndex,
                 kes::cString::To8Char(gsUserSettingsPath).c_str(), alCount - 1, lIndex);
  return MenuText(apInit, apTable[lIndex]);
}

// -1 on either axis stands for the desktop size, the same test the resolution row makes when it
// stores a choice. The result is built directly, without a MenuText lookup.
kes::tWString MenuResolutionText(int alW, int alH) {
  if (alW == -1 || alH == -1) return L"Full Desktop";
  char sBuffer[256];
  snprintf(sBuffer, sizeof(sBuffer), "%d x %d", alW, alH);
  return kes::cString::To16Char(sBuffer);
}

// asFormat must take exactly one floating point value, such as "%.1f". snprintf cuts text that
// would not fit the buffer, so a long result is shortened and does not overrun it.
kes::tWString MenuFormatFloat(const char* asFormat, float afValue) {
  char sBuffer[256];
  snprintf(sBuffer, sizeof(sBuffer), asFormat, afValue);
  return kes::cString::To16Char(sBuffer);
}

// The value that means off is passed in because the settings differ: 0 for FSAA and 1 for
// anisotropy. With an off value of 0, 4 gives "4x" and 0 gives the translated "Off".
kes::tWString MenuTimesText(cInit* apInit, int alValue, int alOffValue) {
  if (alValue == alOffValue) return MenuText(apInit, "Off");
  return kes::cString::To16Char(kes::cString::ToString(alValue) + "x");
}

// Steps one place through alCount entries and wraps at both ends. With three entries and abLeftUp
// true, a left click on 2 gives 0 and a right click on 0 gives 2. abLeftUp false swaps the two
// buttons.
int MenuNextIndex(int alCurrent, int alCount, bool abLeftUp, kes::eMButton aButton) {
  // Needed before the comparison below: with abLeftUp false, a middle click would otherwise count
  // as a step up, and with true as a step down.
  if (!IsLeft(aButton) && !IsRight(aButton)) return alCurrent;
  const bool bUp = IsLeft(aButton) == abLeftUp;
  // The >= and <= tests also bring an index outside the list back to one of its ends.
  if (bUp) return alCurrent + 1 >= alCount ? 0 : alCurrent + 1;
  return alCurrent <= 0 ? alCount - 1 : alCurrent - 1;
}

// Steps through powers of two with 0 as off. With alMax 16, right clicks go 0, 16, 8, 4, 2, 0 and
// left clicks go 0, 2, 4, 8, 16, 0. Other buttons return the value unchanged.
int MenuNextFSAA(int alSamples, int alMax, kes::eMButton aButton) {
  int a = alSamples;
  if (IsRight(aButton)) {
    // 0 and 2 are handled before the halving: 0 would stay 0 forever, and 2 would become 1 instead
    // of off. Values of -2 and below go to the maximum.
    if (a == 0)
      a = alMax;
    else if (a == 2)
      a = 0;
    else if (a > -2)
      a /= 2;
    else
      a = alMax;
  } else if (IsLeft(aButton)) {
    // Doubling 0 would never leave it, so the first step up from off is 2.
    a = a == 0 ? 2 : 2 * a;
    // Doubling past the maximum wraps round to off: with alMax 8, 8 becomes 16 and then 0.
    if (a > alMax) a = 0;
  }
  return a;
}

// Works like MenuNextFSAA, but off is 1 and not 0. With alMax 16, right clicks go 1, 16, 8, 4, 2,
// 1 and left clicks go 1, 2, 4, 8, 16, 1. apOff is written on every call and must not be null.
int MenuNextAnisotropy(int alCurrent, int alMax, kes::eMButton aButton, bool* apOff) {
  int a = alCurrent;
  bool bPastMax = false;
  if (IsRight(aButton)) {
    // 1 is the off state, so a right click there jumps to the maximum. From 2 the halving gives 1,
    // which the test below reports as off.
    a = a > 1 ? a / 2 : alMax;
  } else if (IsLeft(aButton)) {
    // The overshoot is remembered separately because the doubled value, such as 32 with a maximum
    // of 16, does not itself look like off.
    a *= 2;
    bPastMax = a > alMax;
  }
  *apOff = a == 1 || bPastMax;
  // Off returns 1 whatever was computed, so the caller can store the result without a check of its
  // own.
  return *apOff ? 1 : a;
}

// The player's noise filter owns the setting and writes it when it goes; without a player the
// setting is changed directly.
bool MenuNoiseFilterActive(cInit* apInit) {
  if (apInit->mpPlayer != nullptr) return apInit->mpPlayer->GetNoiseFilter()->IsActive();
  // Reads the same key that MenuSetNoiseFilterActive writes when there is no player.
  return SettingBool(apInit->mpConfig, "Graphics", "NoiseFilter");
}

// Must choose between player and config exactly as MenuNoiseFilterActive does. Otherwise the next
// click would read a value this one did not change, and flip from the wrong state.
void MenuSetNoiseFilterActive(cInit* apInit, bool abX) {
  if (apInit->mpPlayer != nullptr)
    apInit->mpPlayer->GetNoiseFilter()->SetActive(abX);
  else
    apInit->mpConfig->SetBool("Graphics", "NoiseFilter", abX);
}

// Common base of the option rows. It hands eMainMenuState_None to the button, and the derived rows
// do their work in OnMouseDown.
cMainMenuWidget_Setting::cMainMenuWidget_Setting(cInit* apInit, const kes::cVector3f& avPos,
                                                 const kes::tWString& asText, kes::cVector2f avFontSize,
                                                 kes::eFontAlign aAlign, const kes::tString& asTipKey)
    : cMainMenuWidget_Button(apInit, avPos, asText, eMainMenuState_None, avFontSize, aAlign) {
  // An empty key skips the lookup. The language and environmental audio rows fill msTip in their
  // own constructors.
  if (!asTipKey.empty()) msTip = MenuText(apInit, asTipKey);
}

// Defines a constructor that only passes its arguments and a tip key to the base. A row that has
// to set up a member or build a list at creation needs a written-out constructor instead, as
// several below have.
#define KES_SETTING_CTOR(tName, sTip)                                                                       \
  tName::tName(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,                      \
               kes::cVector2f avFontSize, kes::eFontAlign aAlign)                                            \
      : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, sTip) {}

// The rows in this list keep no copy of their setting: their handlers read the current value on
// each click, so a change made elsewhere is picked up.
KES_SETTING_CTOR(cMainMenuWidget_Resolution, "TipGraphicsResolution")
KES_SETTING_CTOR(cMainMenuWidget_NoiseFilter, "TipGraphicsNoiseFilter")
KES_SETTING_CTOR(cMainMenuWidget_Bloom, "TipGraphicsBloom")
KES_SETTING_CTOR(cMainMenuWidget_ShaderQuality, "TipGraphicsShaderQuality")
KES_SETTING_CTOR(cMainMenuWidget_PostEffects, "TipGraphicsPostEffects")
KES_SETTING_CTOR(cMainMenuWidget_MotionBlur, "TipGraphicsMotionBlur")
KES_SETTING_CTOR(cMainMenuWidget_VSync, "TipGraphicsVSync")
KES_SETTING_CTOR(cMainMenuWidget_DOF, "TipGraphicsDOF")
KES_SETTING_CTOR(cMainMenuWidget_Refractions, "TipGraphicsRefractions")
KES_SETTING_CTOR(cMainMenuWidget_SoundVolume, "TipSoundVolume")
KES_SETTING_CTOR(cMainMenuWidget_SoundHardware, "TipSoundHardware")
KES_SETTING_CTOR(cMainMenuWidget_Subtitles, "TipGameSubtitles")
KES_SETTING_CTOR(cMainMenuWidget_Difficulty, "TipGameDifficulty")
KES_SETTING_CTOR(cMainMenuWidget_ShowCrossHair, "TipGameShowCrossHair")
KES_SETTING_CTOR(cMainMenuWidget_FlashItems, "TipGameFlashText")
KES_SETTING_CTOR(cMainMenuWidget_DisablePersonal, "TipGameDisablePersonal")
KES_SETTING_CTOR(cMainMenuWidget_InvertMouseY, "TipControlsInvertMouseY")
KES_SETTING_CTOR(cMainMenuWidget_MouseSensitivity, "TipControlsMouseSensitivity")

#undef KES_SETTING_CTOR

//---------------------------------------------------------------------------------------
// Switches

namespace {

/// Flips a flag, shows the new state and raises the restart flag when asked.
void FlipSetting(cInit* apInit, bool* apFlag, cMainMenuWidget_Text* apText, bool abNeedsRestart) {
  *apFlag = !*apFlag;
  // Built after the flip, so the text shows the new state.
  SetValue(apText, MenuOnOff(apInit, *apFlag));
  // The flag is only ever raised here. Flipping a setting back to its old value leaves the restart
  // request standing.
  if (abNeedsRestart) gbMustRestart = true;
}

}  // namespace

// A switch has two states, so this handler and the other switches ignore which button was pressed.
void cMainMenuWidget_NoiseFilter::OnMouseDown(kes::eMButton) {
  const bool bNew = !MenuNoiseFilterActive(mpInit);
  MenuSetNoiseFilterActive(mpInit, bNew);
  SetValue(gpNoiseFilterText, MenuOnOff(mpInit, bNew));
}

void cMainMenuWidget_Bloom::OnMouseDown(kes::eMButton) {
  kes::cRendererPostEffects* pEffects = Graphics(mpInit)->GetRendererPostEffects();
  pEffects->SetBloomActive(!pEffects->GetBloomActive());
  // The state is read back from the renderer, so the row shows what is really set and not just
  // what was asked for.
  SetValue(gpBloomText, MenuOnOff(mpInit, pEffects->GetBloomActive()));
}

void cMainMenuWidget_MotionBlur::OnMouseDown(kes::eMButton) {
  kes::cRendererPostEffects* pEffects = Graphics(mpInit)->GetRendererPostEffects();
  pEffects->SetMotionBlurActive(!pEffects->GetMotionBlurActive());
  SetValue(gpMotionBlurText, MenuOnOff(mpInit, pEffects->GetMotionBlurActive()));
}

void cMainMenuWidget_PostEffects::OnMouseDown(kes::eMButton) {
  kes::cRendererPostEffects* pEffects = Graphics(mpInit)->GetRendererPostEffects();
  pEffects->SetActive(!pEffects->GetActive());
  // Keeps the copy in cInit equal to the renderer's state; the row then shows that copy.
  mpInit->mbPostEffects = pEffects->GetActive();
  SetValue(gpPostEffectsText, MenuOnOff(mpInit, mpInit->mbPostEffects));
}

// The flag in cInit is flipped first and then passed to the low level graphics, so the change is
// applied at once and no restart is asked for.
void cMainMenuWidget_VSync::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbVsync, gpVSyncText, false);
  Graphics(mpInit)->GetLowLevel()->SetVsyncActive(mpInit->mbVsync);
}

void cMainMenuWidget_DOF::OnMouseDown(kes::eMButton) {
  // Without an effect handler there is no depth of field object to change, so the click does
  // nothing.
  if (mpInit->mpEffectHandler == nullptr) return;
  cEffect_DepthOfField* pDoF = mpInit->mpEffectHandler->GetDepthOfField();
  const bool bWasDisabled = pDoF->IsDisabled();
  pDoF->SetDisabled(!bWasDisabled);
  // The effect stores "disabled" while the row shows "on". The old disabled state equals the new
  // enabled state: if it was disabled before, it is on now.
  SetValue(gpDoFText, MenuOnOff(mpInit, bWasDisabled));
}

void cMainMenuWidget_Refractions::OnMouseDown(kes::eMButton) {
  kes::cRenderer3D* pRenderer = Graphics(mpInit)->GetRenderer3D();
  pRenderer->SetRefractionUsed(!pRenderer->GetRefractionUsed());
  SetValue(gpRefractionText, MenuOnOff(mpInit, pRenderer->GetRefractionUsed()));
}

// Only the flag in cInit changes here; the running sound system is not touched, hence the restart
// request. The environmental audio row works the same way.
void cMainMenuWidget_SoundHardware::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbUseSoundHardware, gpSoundHardwareText, true);
}

void cMainMenuWidget_SoundEFX::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbUseEnvironmentalAudio, gpSoundEFX, true);
}

cMainMenuWidget_SoundEFX::cMainMenuWidget_SoundEFX(cInit* apInit, const kes::cVector3f& avPos,
                                                   const kes::tWString& asText, kes::cVector2f avFontSize,
                                                   kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "") {
  // This tip is fixed text and does not go through MenuText, so it stays the same in every
  // language.
  msTip = L"Enables environmental effects such as reverb and echo. Requires restart.";
}

// This row and the next three change a flag in cInit and nothing else: no engine call and no
// restart request.
void cMainMenuWidget_Subtitles::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbSubtitles, gpSubtitlesText, false);
}

void cMainMenuWidget_SimpleSwing::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbSimpleWeaponSwing, gpSimpleSwingText, false);
}

void cMainMenuWidget_ShowCrossHair::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbShowCrossHair, gpShowCrossHairText, false);
}

void cMainMenuWidget_FlashItems::OnMouseDown(kes::eMButton) {
  FlipSetting(mpInit, &mpInit->mbFlashItems, gpFlashItemsText, false);
}

void cMainMenuWidget_DisablePersonal::OnMouseDown(kes::eMButton) {
  // The row tells whether the personal notes are in use: the opposite of the flag.
  mpInit->mbDisablePersonalNotes = !mpInit->mbDisablePersonalNotes;
  SetValue(gpDisablePersonalText, MenuOnOff(mpInit, !mpInit->mbDisablePersonalNotes));
}

void cMainMenuWidget_InvertMouseY::OnMouseDown(kes::eMButton) {
  // This flag lives in the button handler and not in cInit, so the button handler must exist when
  // the row is clicked.
  FlipSetting(mpInit, &mpInit->mpButtonHandler->mbInvertMouseY, gpInvertMouseYText, false);
}

//---------------------------------------------------------------------------------------
// Steps

void cMainMenuWidget_SoundVolume::OnMouseDown(kes::eMButton aButton) {
  kes::iLowLevelSound* pSound = mpInit->mpGame->GetSound()->GetLowLevel();
  float fVolume = pSound->GetVolume();
  if (IsRight(aButton)) fVolume -= 0.1f;
  if (IsLeft(aButton)) fVolume += 0.1f;
  // Both ends hold for any step, also from a settings file's value outside them.
  fVolume = std::min(1.0f, std::max(0.0f, fVolume));
  pSound->SetVolume(fVolume);
  // The volume runs from 0 to 1 and is shown as a whole number from 0 to 100. Rounding in the
  // format hides the small errors that repeated steps of 0.1 build up.
  SetValue(gpSoundVolumeText, MenuFormatFloat("%.0f", pSound->GetVolume() * 100));
}

void cMainMenuWidget_MouseSensitivity::OnMouseDown(kes::eMButton aButton) {
  // A reference, so the steps and the clamp below change the button handler's value directly.
  float& fSensitivity = mpInit->mpButtonHandler->mfMouseSensitivity;
  if (IsLeft(aButton)) fSensitivity += 0.2f;
  if (IsRight(aButton)) fSensitivity -= 0.2f;
  // The lower end equals one step, so the sensitivity can't reach zero or turn negative. A value
  // from outside the range is pulled in by any click, even one with another button.
  fSensitivity = std::min(5.0f, std::max(0.2f, fSensitivity));
  SetValue(gpMouseSensitivityText, MenuFormatFloat("%.1f", fSensitivity));
}

void cMainMenuWidget_Difficulty::OnMouseDown(kes::eMButton aButton) {
  // The stored difficulty is clamped before stepping, as it may lie outside the table. A stored 5
  // counts as 2, "Hard", and a left click then wraps it to 0, "Easy".
  const int d = MenuNextIndex(MenuTableIndex(glDifficultyLevelNum, mpInit->mDifficulty), glDifficultyLevelNum, true,
                              aButton);
  SetValue(gpDifficultyText, MenuText(mpInit, gvDifficultyLevel[d]));
  mpInit->mDifficulty = static_cast<eGameDifficulty>(d);
}

// mlCurrent is read from the material manager once, when the row is created. Later clicks step
// from this copy, so a filter changed elsewhere in the meantime is not noticed.
cMainMenuWidget_TextureFilter::cMainMenuWidget_TextureFilter(cInit* apInit, const kes::cVector3f& avPos,
                                                             const kes::tWString& asText, kes::cVector2f avFontSize,
                                                             kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipGraphicsTextureFilter"),
      mlCurrent(Materials(apInit)->GetTextureFilter()) {}

void cMainMenuWidget_TextureFilter::OnMouseDown(kes::eMButton aButton) {
  // With two entries a step in either direction wraps to the other one, so left and right both
  // swap the filter.
  mlCurrent = MenuNextIndex(MenuTableIndex(glTextureFilterNum, mlCurrent), glTextureFilterNum, false, aButton);
  SetValue(gpTextureFilterText, MenuText(mpInit, gvTextureFilter[mlCurrent]));
  Materials(mpInit)->SetTextureFilter(static_cast<kes::eTextureFilter>(mlCurrent));
}

cMainMenuWidget_Shadows::cMainMenuWidget_Shadows(cInit* apInit, const kes::cVector3f& avPos,
                                                 const kes::tWString& asText, kes::cVector2f avFontSize,
                                                 kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipGraphicsShadows"),
      mlCurrent(Graphics(apInit)->GetRenderer3D()->GetShowShadows()) {}

// Left clicks go "On", "Only Static", "Off" and back to "On". The stepped index is cast straight
// to the renderer's type, so the table must keep the order of that type.
void cMainMenuWidget_Shadows::OnMouseDown(kes::eMButton aButton) {
  mlCurrent = MenuNextIndex(MenuTableIndex(glShadowTypesNum, mlCurrent), glShadowTypesNum, true, aButton);
  SetValue(gpShadowsText, MenuText(mpInit, gvShadowTypes[mlCurrent]));
  Graphics(mpInit)->GetRenderer3D()->SetShowShadows(static_cast<kes::eRendererShowShadows>(mlCurrent));
}

cMainMenuWidget_TextureQuality::cMainMenuWidget_TextureQuality(cInit* apInit, const kes::cVector3f& avPos,
                                                               const kes::tWString& asText, kes::cVector2f avFontSize,
                                                               kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipGraphicsTextureQuality"),
      mlCurrent(static_cast<int>(Materials(apInit)->GetTextureSizeLevel())) {}

void cMainMenuWidget_TextureQuality::OnMouseDown(kes::eMButton aButton) {
  // abLeftUp is false because a higher level means lower quality. A left click thus improves it,
  // from "Low" (2) to "Medium" (1) to "High" (0), and then wraps to "Low".
  mlCurrent = MenuNextIndex(MenuTableIndex(glTextureQualityNum, mlCurrent), glTextureQualityNum, false, aButton);
  SetValue(gpTextureQualityText, MenuText(mpInit, gvTextureQuality[mlCurrent]));
  Materials(mpInit)->SetTextureSizeLevel(static_cast<unsigned int>(mlCurrent));
  // Set on every click, also when the button did not change the level.
  gbMustRestart = true;
}

// Steps the static quality value that the materials share. Here the table rises with quality, so
// left goes up, and from "High" (3) wraps to "Very Low" (0).
void cMainMenuWidget_ShaderQuality::OnMouseDown(kes::eMButton aButton) {
  const int v =
      MenuNextIndex(MenuTableIndex(glShaderQualityNum, kes::iMaterial::mQuality), glShaderQualityNum, true, aButton);
  SetValue(gpShaderQualityText, MenuText(mpInit, gvShaderQuality[v]));
  kes::iMaterial::mQuality = v;
  // Without a loaded map the new quality is taken without asking for a restart.
  if (MapIsLoaded(mpInit)) gbMustRestart = true;
}

cMainMenuWidget_FSAA::cMainMenuWidget_FSAA(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                           kes::cVector2f avFontSize, kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipGraphicsFSAA") {}

void cMainMenuWidget_FSAA::OnMouseDown(kes::eMButton aButton) {
  // The new sample count is only stored in cInit, where 0 means off, so it needs the restart
  // requested below.
  mpInit->mlFSAA = MenuNextFSAA(mpInit->mlFSAA, mlMax, aButton);
  SetValue(gpFSAAText, MenuTimesText(mpInit, mpInit->mlFSAA, 0));
  gbMustRestart = true;
}

// The highest degree comes from the graphics capabilities, so the row offers no more than the
// reported maximum.
cMainMenuWidget_TextureAnisotropy::cMainMenuWidget_TextureAnisotropy(cInit* apInit, const kes::cVector3f& avPos,
                                                                     const kes::tWString& asText,
                                                                     kes::cVector2f avFontSize, kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipGraphicsTextureAnisotropy"),
      mlMax(Graphics(apInit)->GetLowLevel()->GetCaps(kes::eGraphicCaps_MaxAnisotropicDegree)) {}

void cMainMenuWidget_TextureAnisotropy::OnMouseDown(kes::eMButton aButton) {
  bool bOff = false;
  const int a = MenuNextAnisotropy(static_cast<int>(Materials(mpInit)->GetTextureAnisotropy()), mlMax, aButton, &bOff);
  SetValue(gpTextureAnisotropyText, bOff ? MenuText(mpInit, "Off") : MenuTimesText(mpInit, a, 1));
  // When off, a is 1, so the material manager gets 1 and the next click can step on from it.
  Materials(mpInit)->SetTextureAnisotropy(static_cast<float>(a));
}

void cMainMenuWidget_Resolution::OnMouseDown(kes::eMButton aButton) {
  // With no resolutions listed, the lookup below would read an entry that does not exist.
  if (glResolutionNum <= 0) return;
  int i = 0;
  // Looks for the current size in the list. If it isn't there, i stays 0 and the click steps from
  // the first entry: a left click then picks the second one, if there is one.
  for (int j = 0; j < glResolutionNum; ++j) {
    if (gvResolutions[j].x == mpInit->mlScreenWidth && gvResolutions[j].y == mpInit->mlScreenHeight) {
      i = j;
      break;
    }
  }
  i = MenuNextIndex(i, glResolutionNum, true, aButton);
  const kes::cVector2l vSize = gvResolutions[i];
  SetValue(gpResolutionText, MenuResolutionText(vSize.x, vSize.y));
  // -1 on either axis makes both stored values -1, so cInit never holds a mix of a real size and
  // the desktop mark.
  const bool bDesktop = vSize.x == -1 || vSize.y == -1;
  mpInit->mlScreenWidth = bDesktop ? -1 : vSize.x;
  mpInit->mlScreenHeight = bDesktop ? -1 : vSize.y;
  gbMustRestart = true;
}

// alSelector decides whether the handler also updates the second gamma text, which it does for 1.
cMainMenuWidget_Gamma::cMainMenuWidget_Gamma(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                             kes::cVector2f avFontSize, kes::eFontAlign aAlign, int alSelector)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipGraphicsGamma"),
      mlSelector(alSelector) {}

void cMainMenuWidget_Gamma::OnMouseDown(kes::eMButton aButton) {
  kes::iLowLevelGraphics* pLowLevel = Graphics(mpInit)->GetLowLevel();
  // Read afresh on each click, so a gamma changed elsewhere is the starting point for the step and
  // is not overwritten by an old copy.
  mfGamma = pLowLevel->GetGammaCorrection();
  if (IsRight(aButton)) mfGamma -= mfStep;
  if (IsLeft(aButton)) mfGamma += mfStep;
  // Clamped before it is handed on, so the graphics layer and the text get the same value within
  // mfMin to mfMax.
  mfGamma = std::min(mfMax, std::max(mfMin, mfGamma));
  pLowLevel->SetGammaCorrection(mfGamma);
  const kes::tWString sText = MenuFormatFloat("%.1f", mfGamma);
  SetValue(gpGammaText, sText);
  if (mlSelector == 1) SetValue(gpGammaText2, sText);
}

cMainMenuWidget_SoundOutputDevice::cMainMenuWidget_SoundOutputDevice(cInit* apInit, const kes::cVector3f& avPos,
                                                                     const kes::tWString& asText,
                                                                     kes::cVector2f avFontSize, kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "TipSoundOutputDevice") {
  // The device list is taken once at creation; devices added or removed later do not show up in
  // this row.
  for (const std::string& sName : OAL_Info_GetOutputDevices()) mvDevices.push_back(sName);
}

void cMainMenuWidget_SoundOutputDevice::OnMouseDown(kes::eMButton aButton) {
  // Without any device reported there is nothing to choose.
  if (mvDevices.empty()) return;
  const int lCount = static_cast<int>(mvDevices.size());
  // std::find returns the end when the stored name is not in the list, which gives an index equal
  // to lCount. The next line turns that into 0, so with three devices and an unknown name, a left
  // click picks the second device.
  int i = static_cast<int>(std::find(mvDevices.begin(), mvDevices.end(), mpInit->msDeviceName) - mvDevices.begin());
  if (i >= lCount) i = 0;
  i = MenuNextIndex(i, lCount, true, aButton);
  mpInit->msDeviceName = mvDevices[i];
  SetValue(gpSoundOutputDevice, kes::cString::To16Char(mvDevices[i]));
  // Only the name is stored here; the sound output is not reopened.
  gbMustRestart = true;
}

cMainMenuWidget_Language::cMainMenuWidget_Language(cInit* apInit, const kes::cVector3f& avPos,
                                                   const kes::tWString& asText, kes::cVector2f avFontSize,
                                                   kes::eFontAlign aAlign)
    : cMainMenuWidget_Setting(apInit, avPos, asText, avFontSize, aAlign, "") {
  kes::tWStringList lstFiles;
  apInit->mpGame->GetResources()->GetLowLevel()->FindFilesInDir(lstFiles, L"config/", L"*.lang");
  // Both names are compared in lower case, so a setting that differs from the file name only in
  // case still finds its entry.
  const kes::tWString sCurrent = kes::cString::To16Char(kes::cString::ToLowerCase(apInit->msLanguageFile));
  for (const kes::tWString& sFile : lstFiles) {
    // Taken before push_back, so the size is the index this file is about to get. If no file
    // matches, mlCurrent keeps its initial value.
    if (kes::cString::ToLowerCaseW(sFile) == sCurrent) mlCurrent = static_cast<int>(mvFiles.size());
    mvFiles.push_back(sFile);
  }
  msTip = MenuText(apInit, "TipGameLanguage");
}

void cMainMenuWidget_Language::OnMouseDown(kes::eMButton aButton) {
  // Without any language file there is nothing to choose.
  if (mvFiles.empty()) return;
  // The clamp covers an initial index that does not fit the list; the empty test above makes sure
  // there is at least one entry to clamp to.
  mlCurrent = MenuNextIndex(MenuTableIndex(static_cast<int>(mvFiles.size()), mlCurrent),
                            static_cast<int>(mvFiles.size()), true, aButton);
  SetValue(gpLanguageText, kes::cString::SetFileExtW(mvFiles[mlCurrent], L""));
  // The setting keeps the file name as found in the folder, while the row shows it with its
  // extension changed.
  mpInit->msLanguageFile = kes::cString::To8Char(mvFiles[mlCurrent]);
  // With a map loaded the choice is only stored and a restart requested; the resource folders in
  // use stay as they are.
  if (MapIsLoaded(mpInit)) {
    gbMustRestart = true;
    return;
  }
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  // Clearing has to come first, as it would otherwise drop the folders added next. The two core
  // folders are added by hand, the others come from resources.cfg, and the language file is set
  // once the folders are in place.
  pResources->ClearResourceDirs();
  pResources->AddResourceDir("core/programs", "*.*");
  pResources->AddResourceDir("core/textures", "*.*");
  pResources->LoadResourceDirsFile("resources.cfg");
  pResources->SetLanguageFile(mpInit->msLanguageFile);
  // Set last, after the new language file is in use, so that the menu's widgets are updated with
  // the new texts.
  mpInit->mpMainMenu->mbUpdateWidgets = true;
}
