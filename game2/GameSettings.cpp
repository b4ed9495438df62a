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

const wchar_t* const kGameUserFolder = L"Brassmoth/Gloamfen/Cindervale/";

namespace {

// The address the demo shows at exit; only the settings carry it.
const char* kProductWebPage = "https://www.brassmoth.example/gloamfen";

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
// Out of range, both sides fall back to the default, which is also what the exit writes back.
constexpr int kMinScreenSide = 64;
constexpr int kMaxScreenSide = 16384;
void ReadScreenSize(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;
  const int lWidth = pConfig->GetInt("Screen", "Width", 800);
  const int lHeight = pConfig->GetInt("Screen", "Height", 600);
  auto inRange = [](int alSide) { return alSide >= kMinScreenSide && alSide <= kMaxScreenSide; };
  if ((lWidth == -1 && lHeight == -1) || (inRange(lWidth) && inRange(lHeight))) {
    apInit->mlScreenWidth = lWidth;
    apInit->mlScreenHeight = lHeight;
    return;
  }
  const kes::tString sWhy = "outside " + kes::cString::ToString(kMinScreenSide) + " to " +
                            kes::cString::ToString(kMaxScreenSide) + " (or -1 with the other side -1 for the desktop)";
  if (!inRange(lWidth)) pConfig->RefuseSetting("Screen", "Width", sWhy, "size 800 x 600");
  if (!inRange(lHeight)) pConfig->RefuseSetting("Screen", "Height", sWhy, "size 800 x 600");
  apInit->mlScreenWidth = 800;
  apInit->mlScreenHeight = 600;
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
                                                    "the game starts from its built-in settings");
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

}  // namespace

float ReadSoundVolume(kes::cConfigFile* apConfig) { return apConfig->GetFloatInRange("Sound", "Volume", 1, 0, 1); }

float ReadMouseSensitivity(kes::cConfigFile* apConfig) {
  return apConfig->GetFloatInRange("Controls", "MouseSensitivity", 1, kMinMouseSensitivity, kMaxMouseSensitivity);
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

  if (!apInit->mpConfig->GetBool("Game", "LastInitOK", true)) {
    delete apInit->mpConfig;
    const kes::tWString sKept = gbUsingUserSettings ? KeepUnfinishedSettings() : kes::tWString();
    apInit->mpConfig = new kes::cConfigFile(gsDefaultSettingsPath);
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
  if (gbUsingUserSettings && kes::IsFileWritingEnabled()) {
    apInit->mpConfig->SetBool("Game", "LastInitOK", false);
    apInit->mpConfig->SaveInBackground();
  }

  apInit->mpGameConfig = new kes::cConfigFile(L"config/game.cfg");
  apInit->mpGameConfig->Load();
}

void ReadStartSettings(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;

  ReadScreenSize(apInit);
  apInit->mbFullScreen = pConfig->GetBool("Screen", "FullScreen", true);
  apInit->mbVsync = pConfig->GetBool("Screen", "Vsync", false);
  apInit->mbLogResources = pConfig->GetBool("Debug", "LogResources", false);
  apInit->mbDebugInteraction = pConfig->GetBool("Debug", "DebugInteraction", false);
  apInit->msWebPageOnExit = pConfig->GetString("Demo", "WebPageOnExit", kProductWebPage);
  apInit->mbSubtitles = pConfig->GetBool("Game", "Subtitles", true);
  apInit->mbSimpleWeaponSwing = pConfig->GetBool("Game", "SimpleWeaponSwing", false);
  apInit->mbDisablePersonalNotes = pConfig->GetBool("Game", "DisablePersonalNotes", false);
  apInit->mbAllowQuickSave = pConfig->GetBool("Game", "AllowQuickSave", false);
  apInit->mbFlashItems = pConfig->GetBool("Game", "FlashItems", true);
  apInit->mbShowCrossHair = pConfig->GetBool("Game", "ShowCrossHair", false);
  apInit->mbSimpleSwingInOptions = pConfig->GetBool("Game", "SimpleSwingInOptions", false);
  apInit->mbAskTutorial = pConfig->GetBool("Game", "AskTutorial", true);
  apInit->msGlobalScriptFile = pConfig->GetString("Map", "GlobalScript", "global_script.ksc");
  apInit->msLanguageFile = pConfig->GetString("Game", "LanguageFile", "english.lang");
  apInit->msCurrentUser = pConfig->GetString("Game", "CurrentUser", "default");
  apInit->mDifficulty = static_cast<eGameDifficulty>(
      pConfig->GetIntInRange("Game", "Difficulty", eGameDifficulty_Normal, eGameDifficulty_Easy, eGameDifficulty_Hard));
  apInit->msStartMap = pConfig->GetString("Map", "File", "level00_01_boat_cabin.dae");
  apInit->msStartPos = pConfig->GetString("Map", "StartPos", "link01");
  // No voice at all fails the sound library's start, and with it the game's.
  apInit->mlMaxSoundChannels = pConfig->GetIntInRange("Sound", "MaxSoundChannels", 32, 1, kMaxSoundChannels);
  apInit->mlFSAA = pConfig->GetIntInRange("Graphics", "FSAA", 0, 0, 16);
  apInit->mbPostEffects = pConfig->GetBool("Graphics", "PostEffects", true);
  kes::iMaterial::mQuality = pConfig->GetIntInRange("Graphics", "ShaderQuality", 3, 0, 3);
  apInit->mPhysicsAccuracy = static_cast<kes::ePhysicsAccuracy>(pConfig->GetIntInRange(
      "Physics", "Accuracy", kes::ePhysicsAccuracy_High, kes::ePhysicsAccuracy_Low, kes::ePhysicsAccuracy_High));
  // The rate becomes the physics worlds' largest time step, 1 / rate.
  apInit->mfPhysicsUpdatesPerSec =
      pConfig->GetFloatInRange("Physics", "UpdatesPerSec", 60.0f, kMinPhysicsUpdatesPerSec, kMaxPhysicsUpdatesPerSec);
  apInit->mbUseSoundHardware = pConfig->GetBool("Sound", "UseSoundHardware", false);
  apInit->mbUseEnvironmentalAudio = pConfig->GetBool("Sound", "UseEnvironmentalAudio", false);
  // Stream buffers refilled fewer than once a second run dry.
  apInit->mlStreamUpdateFreq = pConfig->GetIntInRange("Sound", "StreamUpdateFreq", 10, 1, 100);
  apInit->mbUseSoundThreading = pConfig->GetBool("Sound", "UseThreading", true);
  apInit->mlMaxMonoChannelsHint = pConfig->GetIntInRange("Sound", "MaxMonoChannelsHint", 0, 0, kMaxSoundChannels);
  apInit->mlMaxStereoChannelsHint = pConfig->GetIntInRange("Sound", "MaxStereoChannelsHint", 0, 0, kMaxSoundChannels);
  apInit->mbLowLevelSoundLogging = pConfig->GetBool("Sound", "LowLevelSoundLogging", false);
  apInit->msDeviceName = pConfig->GetString("Sound", "DeviceName", "NULL");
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
  aVars.AddBool("ForceGeneric", pConfig->GetBool("Sound", "ForceGeneric", false));
  aVars.AddBool("UseEnvironmentalAudio", apInit->mbUseEnvironmentalAudio);
  aVars.AddInt("MaxSoundChannels", apInit->mlMaxSoundChannels);
  aVars.AddInt("StreamUpdateFreq", apInit->mlStreamUpdateFreq);
  aVars.AddBool("UseSoundThreading", apInit->mbUseSoundThreading);
  aVars.AddInt("MaxMonoChannelsHint", apInit->mlMaxMonoChannelsHint);
  aVars.AddInt("MaxStereoChannelsHint", apInit->mlMaxStereoChannelsHint);
  aVars.AddString("DeviceName", pConfig->GetString("Sound", "DeviceName", "NULL"));
  aVars.AddBool("LowLevelSoundLogging", apInit->mbLowLevelSoundLogging);
  aVars.AddString("WindowCaption", "Gloamfen Loading...");
}

void ReadForcedProfiles(cInit* apInit) {
  kes::cCGProgram::msForceFP = apInit->mpConfig->GetString("Graphics", "ForceFP", "AUTO");
  kes::cCGProgram::msForceVP = apInit->mpConfig->GetString("Graphics", "ForceVP", "AUTO");
}

void ReadScreenSettings(cInit* apInit) {
  apInit->mbShowPreMenu = apInit->mpConfig->GetBool("Game", "ShowPreMenu", true);
  apInit->mbShowMenu = apInit->mpConfig->GetBool("Game", "ShowMenu", true);
  apInit->mbShowIntro = apInit->mpConfig->GetBool("Game", "ShowIntro", true);
}

cEngineSettings ReadEngineSettings(kes::cConfigFile* apConfig) {
  cEngineSettings settings;
  settings.mbBloom = apConfig->GetBool("Graphics", "Bloom", true);
  settings.mbMotionBlur = apConfig->GetBool("Graphics", "MotionBlur", false);
  // The share of a frame's motion that is blurred.
  settings.mfMotionBlurAmount = apConfig->GetFloatInRange("Graphics", "MotionBlurAmount", 0.3f, 0, 1);
  settings.mbRefractions = apConfig->GetBool("Graphics", "Refractions", true);
  settings.mbDepthOfField = apConfig->GetBool("Graphics", "DepthOfField", true);
  // High, medium and low: each level halves the textures once more.
  settings.mlTextureSizeLevel = apConfig->GetIntInRange("Graphics", "TextureSizeLevel", 0, 0, 2);
  settings.mlTextureFilter = apConfig->GetIntInRange("Graphics", "TextureFilter", kes::eTextureFilter_Bilinear,
                                                     kes::eTextureFilter_Bilinear, kes::eTextureFilter_LastEnum - 1);
  // 1 is off; cards filter at most 16 times.
  settings.mfTextureAnisotropy =
      apConfig->GetFloatInRange("Graphics", "TextureAnisotropy", 1, 1, kMaxTextureAnisotropy);
  settings.mfGamma = apConfig->GetFloatInRange("Graphics", "Gamma", 1, kMinGamma, kMaxGamma);
  settings.mlShadows = apConfig->GetIntInRange("Graphics", "Shadows", kes::eRendererShowShadows_All,
                                               kes::eRendererShowShadows_All, kes::eRendererShowShadows_LastEnum - 1);
  settings.mbLimitFPS = apConfig->GetBool("Graphics", "LimitFPS", true);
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
}

bool SaveLoweredShaderQuality(cInit* apInit) {
  kes::cConfigFile* pUserConfig = apInit->mpConfig;
  kes::cConfigFile* pMadeConfig = nullptr;
  if (!gbUsingUserSettings) {
    // The settings in use (the shipped defaults, or none after a crash reset) become the
    // user's, so the next start keeps everything but the quality.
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
