#include "GameSettings.h"

#include <cmath>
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

// Enumerated settings out of their range would reach the engine as values it has no case for.
int ReadRanged(kes::cConfigFile* apConfig, const char* asLevel, const char* asKey, int alDefault, int alMin,
               int alMax) {
  const int lValue = apConfig->GetInt(asLevel, asKey, alDefault);
  if (lValue >= alMin && lValue <= alMax) return lValue;
  kes::Warning("Setting %s/%s is %d, outside %d to %d; using %d\n", asLevel, asKey, lValue, alMin, alMax, alDefault);
  return alDefault;
}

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
  kes::Warning(
      "Setting Screen/Width and Height is %d x %d, outside %d to %d (or -1 x -1 for the desktop); "
      "using 800 x 600\n",
      lWidth, lHeight, kMinScreenSide, kMaxScreenSide);
  apInit->mlScreenWidth = 800;
  apInit->mlScreenHeight = 600;
}

// Whether anything is at the path: a file the program may not read, a dangling link too.
bool PathTaken(const kes::tWString& asPath) {
  return !asPath.empty() && (kes::FolderExists(asPath) || kes::IsFileLink(asPath));
}

// Moves the user's settings file to "<name><suffix>" (or "<suffix>2" and so on, never over an
// earlier one), so that no save of this run can write over what the user may want back, and
// says so with asWhy and what the game starts from (asThen). Returns the new path; empty when it
// could not be moved, and then this run saves no settings at all (as without a user folder).
kes::tWString KeepUserSettingsAside(const wchar_t* asSuffix, const char* asWhy, const char* asThen) {
  const kes::tString sPath = kes::cString::To8Char(gsUserSettingsPath);
  for (int i = 1; i < 100 && kes::IsFileWritingEnabled(); ++i) {
    const kes::tWString sAside = gsUserSettingsPath + asSuffix + (i > 1 ? std::to_wstring(i) : L"");
    if (PathTaken(sAside)) continue;
    if (!kes::RenameFile(gsUserSettingsPath, sAside)) break;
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

}  // namespace

void OpenSettings(cInit* apInit) {
  gbUsingUserSettings = false;
  if (PathTaken(gsUserSettingsPath)) {
    apInit->mpConfig = new kes::cConfigFile(gsUserSettingsPath);
    if (apInit->mpConfig->Load()) {
      gbUsingUserSettings = true;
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
      ReadRanged(pConfig, "Game", "Difficulty", eGameDifficulty_Normal, eGameDifficulty_Easy, eGameDifficulty_Hard));
  apInit->msStartMap = pConfig->GetString("Map", "File", "level00_01_boat_cabin.dae");
  apInit->msStartPos = pConfig->GetString("Map", "StartPos", "link01");
  apInit->mlMaxSoundChannels = pConfig->GetInt("Sound", "MaxSoundChannels", 32);
  apInit->mlFSAA = pConfig->GetInt("Graphics", "FSAA", 0);
  apInit->mbPostEffects = pConfig->GetBool("Graphics", "PostEffects", true);
  kes::iMaterial::mQuality = pConfig->GetInt("Graphics", "ShaderQuality", 3);
  apInit->mPhysicsAccuracy =
      static_cast<kes::ePhysicsAccuracy>(ReadRanged(pConfig, "Physics", "Accuracy", kes::ePhysicsAccuracy_High,
                                                    kes::ePhysicsAccuracy_Low, kes::ePhysicsAccuracy_High));
  apInit->mfPhysicsUpdatesPerSec = pConfig->GetFloat("Physics", "UpdatesPerSec", 60.0f);
  // The rate becomes the physics worlds' largest time step, 1 / rate.
  if (!(apInit->mfPhysicsUpdatesPerSec > 0.0f)) {
    kes::Warning("Setting Physics/UpdatesPerSec is %g, not above 0; using 60\n", apInit->mfPhysicsUpdatesPerSec);
    apInit->mfPhysicsUpdatesPerSec = 60.0f;
  }
  apInit->mbUseSoundHardware = pConfig->GetBool("Sound", "UseSoundHardware", false);
  apInit->mbUseEnvironmentalAudio = pConfig->GetBool("Sound", "UseEnvironmentalAudio", false);
  apInit->mlStreamUpdateFreq = pConfig->GetInt("Sound", "StreamUpdateFreq", 10);
  apInit->mbUseSoundThreading = pConfig->GetBool("Sound", "UseThreading", true);
  apInit->mlMaxMonoChannelsHint = pConfig->GetInt("Sound", "MaxMonoChannelsHint", 0);
  apInit->mlMaxStereoChannelsHint = pConfig->GetInt("Sound", "MaxStereoChannelsHint", 0);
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

void ApplyEngineSettings(cInit* apInit) {
  kes::cConfigFile* pConfig = apInit->mpConfig;
  kes::cGraphics* pGraphics = apInit->mpGame->GetGraphics();
  kes::cRendererPostEffects* pPostEffects = pGraphics->GetRendererPostEffects();
  kes::cRenderer3D* pRenderer = pGraphics->GetRenderer3D();
  kes::cMaterialManager* pMaterials = apInit->mpGame->GetResources()->GetMaterialManager();

  pPostEffects->SetActive(apInit->mbPostEffects);
  pPostEffects->SetBloomActive(pConfig->GetBool("Graphics", "Bloom", true));
  pPostEffects->SetBloomSpread(6.0f);
  pPostEffects->SetMotionBlurActive(pConfig->GetBool("Graphics", "MotionBlur", false));
  pPostEffects->SetMotionBlurAmount(pConfig->GetFloat("Graphics", "MotionBlurAmount", 0.3f));
  pRenderer->SetRefractionUsed(pConfig->GetBool("Graphics", "Refractions", true));
  apInit->mpEffectHandler->GetDepthOfField()->SetDisabled(!pConfig->GetBool("Graphics", "DepthOfField", true));

  const int lSizeLevel = pConfig->GetInt("Graphics", "TextureSizeLevel", 0);
  pMaterials->SetTextureSizeLevel(static_cast<unsigned int>(lSizeLevel > 0 ? lSizeLevel : 0));
  pMaterials->SetTextureFilter(
      static_cast<kes::eTextureFilter>(ReadRanged(pConfig, "Graphics", "TextureFilter", kes::eTextureFilter_Bilinear,
                                                  kes::eTextureFilter_Bilinear, kes::eTextureFilter_LastEnum - 1)));
  pMaterials->SetTextureAnisotropy(pConfig->GetFloat("Graphics", "TextureAnisotropy", 1.0f));
  pGraphics->GetLowLevel()->SetGammaCorrection(pConfig->GetFloat("Graphics", "Gamma", 1.0f));
  pRenderer->SetShowShadows(static_cast<kes::eRendererShowShadows>(
      ReadRanged(pConfig, "Graphics", "Shadows", kes::eRendererShowShadows_All, kes::eRendererShowShadows_All,
                 kes::eRendererShowShadows_LastEnum - 1)));
  apInit->mpGame->mbLimitFPS = pConfig->GetBool("Graphics", "LimitFPS", true);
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
