#include "GameSettings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "EffectHandler.h"
#include "Init.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "impl/CGProgram.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Platform.h"
#include "system/SafeFileWrite.h"
#include "system/WholeFile.h"

const wchar_t* const kGameUserFolder = L"Brassmoth/Gloamfen/Cindervale/";

namespace {

// The ranges in which the game can use its numbers; a value outside is refused (named, with
// the default used). Where the options menu steps a value, its range is the menu's.
constexpr int kMaxSoundChannels = 4096;  // as many voices as the sound library can hand out
constexpr float kMinGamma = 0.1f, kMaxGamma = 3.0f;
constexpr float kMaxTextureAnisotropy = 16.0f;
constexpr float kMinMouseSensitivity = 0.2f, kMaxMouseSensitivity = 5.0f;
// Below the logic rate every step is one physics update anyway; above this the sub-steps of a
// frame cost more than they give.
constexpr float kMinPhysicsUpdatesPerSec = 1.0f, kMaxPhysicsUpdatesPerSec = 1000.0f;

// Screen/Width and Height: both -1 for the desktop's size, else each within what a window can be.
// Out of range, both sides fall back to the shipped size, which is also what the exit writes back.
constexpr int kMinScreenSide = 64;
constexpr int kMaxScreenSide = 16384;
void ReadScreenSize(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;
  const int lWidth = SettingInt(pConfig, "Screen", "Width");
  const int lHeight = SettingInt(pConfig, "Screen", "Height");
  auto inRange = [](int alSide) { return alSide >= kMinScreenSide && alSide <= kMaxScreenSide; };
  if ((lWidth == -1 && lHeight == -1) || (inRange(lWidth) && inRange(lHeight))) {
    apInit->mlScreenWidth = lWidth;
    apInit->mlScreenHeight = lHeight;
    return;
  }
  const int lShippedWidth = ShippedInt("Screen", "Width");
  const int lShippedHeight = ShippedInt("Screen", "Height");
  const kes::tString sWhy = "outside " + kes::cString::ToString(kMinScreenSide) + " to " +
                            kes::cString::ToString(kMaxScreenSide) + " (or -1 with the other side -1 for the desktop)";
  const kes::tString sShipped =
      "size " + kes::cString::ToString(lShippedWidth) + " x " + kes::cString::ToString(lShippedHeight);
  if (!inRange(lWidth)) pConfig->RefuseSetting("Screen", "Width", sWhy, sShipped);
  if (!inRange(lHeight)) pConfig->RefuseSetting("Screen", "Height", sWhy, sShipped);
  apInit->mlScreenWidth = lShippedWidth;
  apInit->mlScreenHeight = lShippedHeight;
}

// Whether anything is at the path: a file the program may not read, a dangling link too.
bool PathTaken(const kes::tWString& asPath) {
  return !asPath.empty() && (kes::FolderExists(asPath) || kes::IsFileLink(asPath));
}

// "<name><suffix>", or "<suffix>2" and so on: the first name beside the user's settings file
// that nothing is at, so that an earlier copy is never written over. Empty when none is free.
kes::tWString FreeAsideName(const wchar_t* asSuffix) {
  for (int i = 1; i < 100; ++i) {
    const kes::tWString sAside = gsUserSettingsPath + asSuffix + (i > 1 ? std::to_wstring(i) : L"");
    if (!PathTaken(sAside)) return sAside;
  }
  return kes::tWString();
}

// Moves the user's settings file to a free name with the suffix, so that no save of this run
// can write over what the user may want back, and says so with asWhy and what the game starts
// from (asThen). Returns the new path; empty when it could not be moved, and then this run
// saves no settings at all (as without a user folder).
kes::tWString KeepUserSettingsAside(const wchar_t* asSuffix, const char* asWhy, const char* asThen) {
  const kes::tString sPath = kes::cString::To8Char(gsUserSettingsPath);
  const kes::tWString sAside = kes::IsFileWritingEnabled() ? FreeAsideName(asSuffix) : kes::tWString();
  if (!sAside.empty() && kes::RenameFile(gsUserSettingsPath, sAside)) {
    kes::Warning("Settings file '%s' %s; it is kept as '%s' and %s\n", sPath.c_str(), asWhy,
                 kes::cString::To8Char(sAside).c_str(), asThen);
    return sAside;
  }
  kes::Warning("Settings file '%s' %s and could not be kept aside; no settings are saved this run\n", sPath.c_str(),
               asWhy);
  gsUserSettingsPath.clear();
  return kes::tWString();
}

// The crash guard found the last start-up unfinished: the user's file goes aside, marked as a
// finished start, so that putting it back brings the settings back rather than another reset.
kes::tWString KeepUnfinishedSettings() {
  const kes::tWString sKept = KeepUserSettingsAside(L".before_reset", "is from a start-up that did not finish",
                                                    "the game starts from the shipped settings");
  if (sKept.empty()) return sKept;
  kes::cConfigFile kept(sKept);
  if (kept.Load()) {
    kept.SetBool("Game", "LastInitOK", true);
    kept.Save();
  }
  return sKept;
}

// Before a save writes the defaults over values the reads refused, the user's file as it was
// loaded is written beside it, once, so that a typo ("1,3") costs nothing but the fix. The
// settings stay unsaved while that cannot be done.
bool KeepRefusedSettings(const kes::tString& asLoadedText, const kes::tString& asRefused) {
  // Nothing is written this run, the settings file included.
  if (!kes::IsFileWritingEnabled()) return false;
  const kes::tString sPath = kes::cString::To8Char(gsUserSettingsPath);
  const kes::tWString sAside = FreeAsideName(L".before_refused");
  const kes::tString sAside8 = kes::cString::To8Char(sAside);
  if (!sAside.empty() && kes::SaveFileSafely(sAside8, [&asLoadedText](FILE* apFile) {
        return std::fwrite(asLoadedText.data(), 1, asLoadedText.size(), apFile) == asLoadedText.size();
      })) {
    kes::Warning("Settings file '%s' is kept as '%s' before the values in use are written over the refused %s\n",
                 sPath.c_str(), sAside8.c_str(), asRefused.c_str());
    return true;
  }
  kes::Warning("Settings file '%s' could not be kept aside, so it is not written over its refused %s\n", sPath.c_str(),
               asRefused.c_str());
  return false;
}

// The user's settings file as this start found it, while the crash guard's mark in it stands for
// this start (set by OpenSettings, cleared by FinishSettings): a start that ends for a reason
// of its own puts it back.
bool gbGuardMarked = false;
kes::tString gsSettingsBeforeGuard;

}  // namespace

float ReadSoundVolume(kes::cConfigFile* apConfig) { return SettingFloatInRange(apConfig, "Sound", "Volume", 0, 1); }

float ReadMouseSensitivity(kes::cConfigFile* apConfig) {
  return SettingFloatInRange(apConfig, "Controls", "MouseSensitivity", kMinMouseSensitivity, kMaxMouseSensitivity);
}

void OpenSettings(cInit* apInit) {
  gbUsingUserSettings = false;
  if (PathTaken(gsUserSettingsPath)) {
    apInit->mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    if (apInit->mpConfig->Load()) {
      gbUsingUserSettings = true;
      apInit->mpConfig->SetKeepBeforeReplacingRefused(KeepRefusedSettings);
    } else {
      delete apInit->mpConfig;
      KeepUserSettingsAside(L".damaged", "does not load", "the game starts from the default settings");
    }
  }
  if (!gbUsingUserSettings) {
    // A missing or broken file leaves the keys at their defaults; the loader names the file.
    apInit->mpConfig = new kes::cConfigFile(gsDefaultSettingsPath);
    apInit->mpConfig->Load();
  }

  // A state flag, not a shipped setting: a file without it is from a finished start.
  if (!apInit->mpConfig->GetBool("Game", "LastInitOK", true)) {
    delete apInit->mpConfig;
    const kes::tWString sKept = gbUsingUserSettings ? KeepUnfinishedSettings() : kes::tWString();
    // The shipped settings from the game's own table, not from the shipped file: whatever broke
    // the last start may be in that file too. Nothing saves this object.
    apInit->mpConfig = new kes::cConfigFile(gsDefaultSettingsPath);
    SetShippedSettings(apInit->mpConfig);
    gbUsingUserSettings = false;
    const kes::tWString sReset = L"Game did not end properly last run, resetting configuration";
    if (sKept.empty()) {
      kes::CreateMessageBoxW(L"Info", L"%ls", sReset.c_str());
    } else {
      kes::CreateMessageBoxW(L"Info", L"%ls\nYour settings are kept in '%ls'.", sReset.c_str(), sKept.c_str());
    }
  }

  // In a read-only user folder the settings are read and nothing is written. The guard is
  // written while the start goes on: waiting for the disk here held up every start.
  gbGuardMarked = false;
  gsSettingsBeforeGuard.clear();
  if (gbUsingUserSettings && kes::IsFileWritingEnabled()) {
    // As on disk, for a start that ends without the guard's fault (PutBackSettingsOfFailedStart).
    kes::tString sWhy;
    const bool bRead = kes::ReadWholeFile(kes::cString::To8Char(gsUserSettingsPath), gsSettingsBeforeGuard, sWhy);
    apInit->mpConfig->SetBool("Game", "LastInitOK", false);
    gbGuardMarked = apInit->mpConfig->SaveInBackground() && bRead;
  }

  apInit->mpGameConfig = new kes::cConfigFile(L"config/game.cfg");
  apInit->mpGameConfig->Load();
}

void ReadStartSettings(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;

  ReadScreenSize(apInit);
  apInit->mbFullScreen = SettingBool(pConfig, "Screen", "FullScreen");
  apInit->mbVsync = SettingBool(pConfig, "Screen", "Vsync");
  apInit->mbLogResources = SettingBool(pConfig, "Debug", "LogResources");
  apInit->mbDebugInteraction = SettingBool(pConfig, "Debug", "DebugInteraction");
  apInit->msWebPageOnExit = SettingString(pConfig, "Demo", "WebPageOnExit");
  apInit->mbSubtitles = SettingBool(pConfig, "Game", "Subtitles");
  apInit->mbSimpleWeaponSwing = SettingBool(pConfig, "Game", "SimpleWeaponSwing");
  apInit->mbDisablePersonalNotes = SettingBool(pConfig, "Game", "DisablePersonalNotes");
  apInit->mbAllowQuickSave = SettingBool(pConfig, "Game", "AllowQuickSave");
  apInit->mbFlashItems = SettingBool(pConfig, "Game", "FlashItems");
  apInit->mbShowCrossHair = SettingBool(pConfig, "Game", "ShowCrossHair");
  apInit->mbSimpleSwingInOptions = SettingBool(pConfig, "Game", "SimpleSwingInOptions");
  apInit->mbAskTutorial = SettingBool(pConfig, "Game", "AskTutorial");
  apInit->msGlobalScriptFile = SettingString(pConfig, "Map", "GlobalScript");
  apInit->msLanguageFile = SettingString(pConfig, "Game", "LanguageFile");
  apInit->msCurrentUser = SettingString(pConfig, "Game", "CurrentUser");
  apInit->mDifficulty = static_cast<eGameDifficulty>(
      SettingIntInRange(pConfig, "Game", "Difficulty", eGameDifficulty_Easy, eGameDifficulty_Hard));
  apInit->msStartMap = SettingString(pConfig, "Map", "File");
  apInit->msStartPos = SettingString(pConfig, "Map", "StartPos");
  // No voice at all fails the sound library's start, and with it the game's.
  apInit->mlMaxSoundChannels = SettingIntInRange(pConfig, "Sound", "MaxSoundChannels", 1, kMaxSoundChannels);
  apInit->mlFSAA = SettingIntInRange(pConfig, "Graphics", "FSAA", 0, 16);
  apInit->mbPostEffects = SettingBool(pConfig, "Graphics", "PostEffects");
  kes::iMaterial::mQuality = SettingIntInRange(pConfig, "Graphics", "ShaderQuality", 0, 3);
  apInit->mPhysicsAccuracy = static_cast<kes::ePhysicsAccuracy>(
      SettingIntInRange(pConfig, "Physics", "Accuracy", kes::ePhysicsAccuracy_Low, kes::ePhysicsAccuracy_High));
  // The rate becomes the physics worlds' largest time step, 1 / rate.
  apInit->mfPhysicsUpdatesPerSec =
      SettingFloatInRange(pConfig, "Physics", "UpdatesPerSec", kMinPhysicsUpdatesPerSec, kMaxPhysicsUpdatesPerSec);
  apInit->mbUseSoundHardware = SettingBool(pConfig, "Sound", "UseSoundHardware");
  apInit->mbUseEnvironmentalAudio = SettingBool(pConfig, "Sound", "UseEnvironmentalAudio");
  // Stream buffers refilled fewer than once a second run dry.
  apInit->mlStreamUpdateFreq = SettingIntInRange(pConfig, "Sound", "StreamUpdateFreq", 1, 100);
  apInit->mbUseSoundThreading = SettingBool(pConfig, "Sound", "UseThreading");
  apInit->mlMaxMonoChannelsHint = SettingIntInRange(pConfig, "Sound", "MaxMonoChannelsHint", 0, kMaxSoundChannels);
  apInit->mlMaxStereoChannelsHint = SettingIntInRange(pConfig, "Sound", "MaxStereoChannelsHint", 0, kMaxSoundChannels);
  apInit->mbLowLevelSoundLogging = SettingBool(pConfig, "Sound", "LowLevelSoundLogging");
  apInit->msDeviceName = SettingString(pConfig, "Sound", "DeviceName");
}

void FillSetupVars(cInit* apInit, kes::cSetupVarContainer& aVars) {
  kes::cConfigFile* pConfig = apInit->mpConfig;
  aVars.AddInt("ScreenWidth", apInit->mlScreenWidth);
  aVars.AddInt("ScreenHeight", apInit->mlScreenHeight);
  aVars.AddInt("ScreenBpp", 32);
  aVars.AddBool("Fullscreen", apInit->mbFullScreen);
  aVars.AddInt("Multisampling", apInit->mlFSAA);
  // The logic rate is fixed; Physics/UpdatesPerSec only bounds the physics step.
  aVars.AddInt("LogicUpdateRate", 60);
  aVars.AddBool("UseSoundHardware", apInit->mbUseSoundHardware);
  apInit->mbForceGeneric = SettingBool(pConfig, "Sound", "ForceGeneric");
  aVars.AddBool("ForceGeneric", apInit->mbForceGeneric);
  aVars.AddBool("UseEnvironmentalAudio", apInit->mbUseEnvironmentalAudio);
  aVars.AddInt("MaxSoundChannels", apInit->mlMaxSoundChannels);
  aVars.AddInt("StreamUpdateFreq", apInit->mlStreamUpdateFreq);
  aVars.AddBool("UseSoundThreading", apInit->mbUseSoundThreading);
  aVars.AddInt("MaxMonoChannelsHint", apInit->mlMaxMonoChannelsHint);
  aVars.AddInt("MaxStereoChannelsHint", apInit->mlMaxStereoChannelsHint);
  aVars.AddString("DeviceName", SettingString(pConfig, "Sound", "DeviceName"));
  aVars.AddBool("LowLevelSoundLogging", apInit->mbLowLevelSoundLogging);
  aVars.AddString("WindowCaption", "Gloamfen Loading...");
}

void ReadForcedProfiles(cInit* apInit) {
  kes::cCGProgram::msForceFP = SettingString(apInit->mpConfig, "Graphics", "ForceFP");
  kes::cCGProgram::msForceVP = SettingString(apInit->mpConfig, "Graphics", "ForceVP");
}

void ReadScreenSettings(cInit* apInit) {
  apInit->mbShowPreMenu = SettingBool(apInit->mpConfig, "Game", "ShowPreMenu");
  apInit->mbShowMenu = SettingBool(apInit->mpConfig, "Game", "ShowMenu");
  apInit->mbShowIntro = SettingBool(apInit->mpConfig, "Game", "ShowIntro");
}

cEngineSettings ReadEngineSettings(kes::cConfigFile* apConfig) {
  cEngineSettings settings;
  settings.mbBloom = SettingBool(apConfig, "Graphics", "Bloom");
  settings.mbMotionBlur = SettingBool(apConfig, "Graphics", "MotionBlur");
  // The share of a frame's motion that is blurred.
  settings.mfMotionBlurAmount = SettingFloatInRange(apConfig, "Graphics", "MotionBlurAmount", 0, 1);
  settings.mbRefractions = SettingBool(apConfig, "Graphics", "Refractions");
  settings.mbDepthOfField = SettingBool(apConfig, "Graphics", "DepthOfField");
  // High, medium and low: each level halves the textures once more.
  settings.mlTextureSizeLevel = SettingIntInRange(apConfig, "Graphics", "TextureSizeLevel", 0, 2);
  settings.mlTextureFilter = SettingIntInRange(apConfig, "Graphics", "TextureFilter", kes::eTextureFilter_Bilinear,
                                               kes::eTextureFilter_LastEnum - 1);
  // 1 is off; cards filter at most 16 times.
  settings.mfTextureAnisotropy =
      SettingFloatInRange(apConfig, "Graphics", "TextureAnisotropy", 1, kMaxTextureAnisotropy);
  settings.mfGamma = SettingFloatInRange(apConfig, "Graphics", "Gamma", kMinGamma, kMaxGamma);
  settings.mlShadows = SettingIntInRange(apConfig, "Graphics", "Shadows", kes::eRendererShowShadows_All,
                                         kes::eRendererShowShadows_LastEnum - 1);
  settings.mbLimitFPS = SettingBool(apConfig, "Graphics", "LimitFPS");
  return settings;
}

void ApplyEngineSettings(cInit* apInit) {
  kes::cGraphics* pGraphics = apInit->mpGame->GetGraphics();
  kes::cRendererPostEffects* pPostEffects = pGraphics->GetRendererPostEffects();
  kes::cRenderer3D* pRenderer = pGraphics->GetRenderer3D();
  kes::cMaterialManager* pMaterials = apInit->mpGame->GetResources()->GetMaterialManager();
  const cEngineSettings settings = ReadEngineSettings(apInit->mpConfig);

  pPostEffects->SetActive(apInit->mbPostEffects);
  pPostEffects->SetBloomActive(settings.mbBloom);
  pPostEffects->SetBloomSpread(6.0f);
  pPostEffects->SetMotionBlurActive(settings.mbMotionBlur);
  pPostEffects->SetMotionBlurAmount(settings.mfMotionBlurAmount);
  pRenderer->SetRefractionUsed(settings.mbRefractions);
  apInit->mpEffectHandler->GetDepthOfField()->SetDisabled(!settings.mbDepthOfField);
  pMaterials->SetTextureSizeLevel(static_cast<unsigned int>(settings.mlTextureSizeLevel));
  pMaterials->SetTextureFilter(static_cast<kes::eTextureFilter>(settings.mlTextureFilter));
  pMaterials->SetTextureAnisotropy(settings.mfTextureAnisotropy);
  pGraphics->GetLowLevel()->SetGammaCorrection(settings.mfGamma);
  pRenderer->SetShowShadows(static_cast<kes::eRendererShowShadows>(settings.mlShadows));
  apInit->mpGame->mbLimitFPS = settings.mbLimitFPS;
}

void FinishSettings(cInit* apInit) {
  gbGuardMarked = false;
  gsSettingsBeforeGuard.clear();
  if (gbUsingUserSettings) {
    if (!kes::IsFileWritingEnabled()) return;
    // On disk before the start-up is reported finished: a kill in the first frames must not find
    // the guard's false from the start of Init, which would reset the settings at the next start.
    apInit->mpConfig->SetBool("Game", "LastInitOK", true);
    apInit->mpConfig->Save();
  } else {
    delete apInit->mpConfig;
    apInit->mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    gbUsingUserSettings = true;
  }
}

void WriteEngineSettings(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;
  kes::cGraphics* pGraphics = apInit->mpGame->GetGraphics();
  kes::cRendererPostEffects* pPostEffects = pGraphics->GetRendererPostEffects();
  kes::cRenderer3D* pRenderer = pGraphics->GetRenderer3D();
  kes::cMaterialManager* pMaterials = apInit->mpGame->GetResources()->GetMaterialManager();

  pConfig->SetBool("Graphics", "Bloom", pPostEffects->GetBloomActive());
  pConfig->SetBool("Graphics", "MotionBlur", pPostEffects->GetMotionBlurActive());
  pConfig->SetFloat("Graphics", "MotionBlurAmount", pPostEffects->GetMotionBlurAmount());
  pConfig->SetBool("Graphics", "DepthOfField", !apInit->mpEffectHandler->GetDepthOfField()->IsDisabled());
  pConfig->SetBool("Graphics", "Refractions", pRenderer->GetRefractionUsed());
  pConfig->SetFloat("Sound", "Volume", apInit->mpGame->GetSound()->GetLowLevel()->GetVolume());
  pConfig->SetBool("Sound", "UseSoundHardware", apInit->mbUseSoundHardware);
  pConfig->SetBool("Sound", "UseEnvironmentalAudio", apInit->mbUseEnvironmentalAudio);
  pConfig->SetInt("Sound", "MaxSoundChannels", apInit->mlMaxSoundChannels);
  pConfig->SetInt("Sound", "StreamUpdateFreq", apInit->mlStreamUpdateFreq);
  pConfig->SetBool("Sound", "UseThreading", apInit->mbUseSoundThreading);
  pConfig->SetInt("Sound", "MaxMonoChannelsHint", apInit->mlMaxMonoChannelsHint);
  pConfig->SetInt("Sound", "MaxStereoChannelsHint", apInit->mlMaxStereoChannelsHint);
  pConfig->SetString("Sound", "DeviceName", apInit->msDeviceName);
  pConfig->SetBool("Sound", "LowLevelSoundLogging", apInit->mbLowLevelSoundLogging);
  pConfig->SetInt("Graphics", "TextureSizeLevel", static_cast<int>(pMaterials->GetTextureSizeLevel()));
  pConfig->SetInt("Graphics", "TextureFilter", pMaterials->GetTextureFilter());
  pConfig->SetFloat("Graphics", "TextureAnisotropy", pMaterials->GetTextureAnisotropy());
  pConfig->SetFloat("Graphics", "Gamma", pGraphics->GetLowLevel()->GetGammaCorrection());
  pConfig->SetInt("Graphics", "FSAA", apInit->mlFSAA);
  pConfig->SetBool("Graphics", "PostEffects", apInit->mbPostEffects);
  pConfig->SetInt("Graphics", "ShaderQuality", kes::iMaterial::mQuality);
  pConfig->SetBool("Graphics", "LimitFPS", apInit->mpGame->mbLimitFPS);
  pConfig->SetInt("Graphics", "Shadows", pRenderer->GetShowShadows());
}

void WriteRootSettings(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;
  pConfig->SetInt("Screen", "Width", apInit->mlScreenWidth);
  pConfig->SetInt("Screen", "Height", apInit->mlScreenHeight);
  pConfig->SetBool("Screen", "FullScreen", apInit->mbFullScreen);
  pConfig->SetBool("Screen", "Vsync", apInit->mbVsync);
  pConfig->SetString("Demo", "WebPageOnExit", apInit->msWebPageOnExit);
  pConfig->SetString("Map", "GlobalScript", apInit->msGlobalScriptFile);
  pConfig->SetBool("Game", "Subtitles", apInit->mbSubtitles);
  pConfig->SetBool("Game", "SimpleWeaponSwing", apInit->mbSimpleWeaponSwing);
  pConfig->SetBool("Game", "DisablePersonalNotes", apInit->mbDisablePersonalNotes);
  pConfig->SetBool("Game", "AllowQuickSave", apInit->mbAllowQuickSave);
  pConfig->SetBool("Game", "FlashItems", apInit->mbFlashItems);
  pConfig->SetBool("Game", "ShowCrossHair", apInit->mbShowCrossHair);
  pConfig->SetBool("Game", "AskTutorial", apInit->mbAskTutorial);
  pConfig->SetBool("Game", "SimpleSwingInOptions", apInit->mbSimpleSwingInOptions);
  pConfig->SetString("Map", "File", apInit->msStartMap);
  pConfig->SetString("Map", "StartPos", apInit->msStartPos);
  pConfig->SetInt("Game", "Difficulty", apInit->mDifficulty);
  pConfig->SetString("Game", "CurrentUser", apInit->msCurrentUser);
  pConfig->SetString("Game", "LanguageFile", apInit->msLanguageFile);
  pConfig->SetBool("Game", "ShowPreMenu", apInit->mbShowPreMenu);
  pConfig->SetBool("Game", "ShowMenu", apInit->mbShowMenu);
  pConfig->SetBool("Game", "ShowIntro", apInit->mbShowIntro);
  // Written under the key start-up reads, so that a chosen accuracy lasts.
  pConfig->SetInt("Physics", "Accuracy", apInit->mPhysicsAccuracy);
  pConfig->SetFloat("Physics", "UpdatesPerSec", apInit->mfPhysicsUpdatesPerSec);
  pConfig->SetBool("Debug", "LogResources", apInit->mbLogResources);
  // Read at start-up and changed by nothing while the game runs: written back all the same, so
  // that a file the exit writes from scratch holds every shipped setting, and a value the reads
  // refused is replaced by the one in use, as for every other setting.
  pConfig->SetBool("Sound", "ForceGeneric", apInit->mbForceGeneric);
  pConfig->SetString("Graphics", "ForceFP", kes::cCGProgram::msForceFP);
  pConfig->SetString("Graphics", "ForceVP", kes::cCGProgram::msForceVP);
  pConfig->SetBool("Debug", "DebugInteraction", apInit->mbDebugInteraction);
  pConfig->SetBool("Debug", "StartShooter", apInit->mbStartShooter);
}

bool PutBackSettingsOfFailedStart() {
  if (!gbGuardMarked) return true;
  gbGuardMarked = false;
  const kes::tString sPath = kes::cString::To8Char(gsUserSettingsPath);
  // Waits for the guard's own save of the file, which is still on its way.
  const bool bSaved = kes::SaveFileSafely(sPath, [](FILE* apFile) {
    return std::fwrite(gsSettingsBeforeGuard.data(), 1, gsSettingsBeforeGuard.size(), apFile) ==
           gsSettingsBeforeGuard.size();
  });
  if (!bSaved) kes::Warning("Settings file '%s' could not be put back as this start found it\n", sPath.c_str());
  gsSettingsBeforeGuard.clear();
  return bSaved;
}

bool SaveLoweredShaderQuality(cInit* apInit) {
  kes::cConfigFile* pUserConfig = apInit->mpConfig;
  kes::cConfigFile* pMadeConfig = nullptr;
  if (!gbUsingUserSettings) {
    // The settings in use (the shipped file, or the shipped table after a crash reset) become
    // the user's, so the next start keeps everything but the quality.
    pMadeConfig = new kes::cConfigFile(gsUserSettingsPath);
    const kes::tString sText = apInit->mpConfig->SaveToText();
    if (!sText.empty()) pMadeConfig->LoadFromText(sText, kes::cString::To8Char(gsUserSettingsPath));
    pUserConfig = pMadeConfig;
  }
  pUserConfig->SetInt("Graphics", "ShaderQuality", 0);
  // A check that failed cleanly is no crash: the guard must not undo the lowered quality.
  pUserConfig->SetBool("Game", "LastInitOK", true);
  const bool bSaved = !gsUserSettingsPath.empty() && pUserConfig->Save();
  delete pMadeConfig;
  const kes::tString sPath = kes::cString::To8Char(gsUserSettingsPath);
  if (bSaved) {
    kes::Warning(
        "The graphics driver could not run the test program: Graphics/ShaderQuality is lowered from %d to 0 in '%s' "
        "for the next start\n",
        kes::iMaterial::mQuality, sPath.c_str());
  } else {
    kes::Warning(
        "The graphics driver could not run the test program: Graphics/ShaderQuality %d should be lowered to 0, "
        "but the settings could not be saved%s%s%s\n",
        kes::iMaterial::mQuality, sPath.empty() ? "" : " to '", sPath.c_str(), sPath.empty() ? "" : "'");
  }
  return bSaved;
}
