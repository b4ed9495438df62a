#include "Init.h"

#include <cstdio>
#include <initializer_list>
#include <thread>

#include "AttackHandler.h"
#include "ButtonHandler.h"
#include "CheckSupport.h"
#include "Credits.h"
#include "DeathMenu.h"
#include "DemoEndText.h"
#include "EffectHandler.h"
#include "Ending.h"
#include "FadeHandler.h"
#include "GameGuiHandler.h"
#include "GameLoaders.h"
#include "GameMessageHandler.h"
#include "GameMusicHandler.h"
#include "GameScripts.h"
#include "GameSettings.h"
#include "GameSoundEnvHandler.h"
#include "GraphicsHelper.h"
#include "IntroStory.h"
#include "Inventory.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PlayerHands.h"
#include "PreMenu.h"
#include "RadioHandler.h"
#include "SaveHandler.h"
#include "Shooter.h"
#include "TriggerHandler.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/ParticleSystemData3D.h"
#include "impl/LowLevelSoundOpenAL.h"
#include "impl/ProcessHeap.h"
#include "impl/SDLGameSetup.h"
#include "math/Math.h"
#include "physics/Physics.h"
#include "resources/FontManager.h"
#include "resources/MeshLoader.h"
#include "resources/ResourceBase.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundHandler.h"
#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

cInit* gpInit = nullptr;
kes::tWString gsUserSettingsPath;
kes::tWString gsUserFolder;
kes::tWString gsDefaultSettingsPath = L"config/default_settings.cfg";
bool gbUsingUserSettings = false;

namespace {

// Each module is deleted through its own class, which the updater's base leaves without a
// virtual destructor on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
template <class tModule>
void DeleteModule(tModule*& apModule, const char* asLogLine) {
  kes::Log("%s", asLogLine);
  delete apModule;
  apModule = nullptr;
}
#pragma GCC diagnostic pop

// The game takes no arguments ("-cwd" is the process entry's): a mistyped one is named rather
// than silently ignored.
void WarnOfArguments(const kes::tString& asCommandLine) {
  if (asCommandLine.find_first_not_of(' ') == kes::tString::npos) return;
  kes::Warning("Unknown command-line arguments ignored: %s\n", asCommandLine.c_str());
  std::fprintf(stderr, "Unknown command-line arguments ignored: %s\n", asCommandLine.c_str());
}

// The thread that runs the start-up; a fatal error on another one only ends the process.
std::thread::id gStartThread;

// A fatal error of the engine while the game starts ends the process there and then; it ends as
// the start's own failures do: the settings as the start found them, the box, the folder given
// up. The line itself is in the log and on the terminal already.
void EndStartOnFatalError(const kes::tString& asMessage) {
  if (gpInit == nullptr || std::this_thread::get_id() != gStartThread) return;
  kes::tString sReason = asMessage;
  while (!sReason.empty() && sReason.back() == '\n') sReason.pop_back();
  gpInit->msErrorMessage = L"Gloamfen can't start: " + kes::cString::To16Char(sReason);
  gpInit->mStartFailure = eStartFailure_Fatal;
  // Before the box, which waits for the player: a kill meanwhile must not leave the guard's mark.
  PutBackSettingsOfFailedStart();
  // Without a window system the box would only repeat the line on the terminal.
  if (kes::HasWindowSystem())
    kes::CreateMessageBoxW(kes::eMsgBoxType_Error, L"Error!", L"%ls", gpInit->msErrorMessage.c_str());
  kes::WaitForBackgroundSaves();
  kes::UnlockUserFolder();
}

// Holds the hook above while Init runs; Init's own failures go through the game's entry.
struct cFatalStartHook {
  cFatalStartHook() {
    gStartThread = std::this_thread::get_id();
    kes::SetFatalErrorHook(EndStartOnFatalError);
  }
  ~cFatalStartHook() { kes::SetFatalErrorHook(nullptr); }
};

}  // namespace

cInit::cInit() : iUpdateable("Init") {
  mpConfig = nullptr;
  mpGameConfig = nullptr;
  mpGame = nullptr;
  mpGlobalScript = nullptr;
  mpDefaultFont = nullptr;

  mlScreenWidth = 0;
  mlScreenHeight = 0;
  // Every setting has a value before Init reads the settings file, so that modules built on a
  // root without one (the tests' rigs) never read an unset field.
  mbFullScreen = false;
  mbVsync = false;
  mbShowPreMenu = false;
  mbShowMenu = false;
  mbShowIntro = false;
  mlFSAA = 0;
  mDifficulty = eGameDifficulty_Normal;
  mbUseSoundHardware = false;
  mbUseEnvironmentalAudio = false;
  mbSubtitles = true;
  mbSimpleWeaponSwing = false;
  mbDisablePersonalNotes = false;
  mbFlashItems = false;
  mbSimpleSwingInOptions = false;
  mbPostEffects = false;
  mbAskTutorial = true;
  mbShowCrossHair = false;
  mDifficulty = eGameDifficulty_Normal;
  mbDestroyWorldObjects = true;
  mbResetCache = true;
  mbLogResources = false;
  mbDebugInteraction = false;
  mbAllowQuickSave = false;
  mlMaxSoundChannels = 32;
  mlStreamUpdateFreq = 10;
  mbUseSoundThreading = true;
  mlMaxMonoChannelsHint = 0;
  mlMaxStereoChannelsHint = 0;
  mbLowLevelSoundLogging = false;
  mPhysicsAccuracy = kes::ePhysicsAccuracy_High;
  mfPhysicsUpdatesPerSec = 60.0f;
  mfMaxPhysicsTimeStep = 1.0f / mfPhysicsUpdatesPerSec;
  mlMaxSoundDataNum = 120;
  mlMaxPSDataNum = 12;
  mbWeaponAttacking = false;

  // Exit deletes only the modules that exist, so a root whose start-up stopped early (or a
  // test that fills in a few modules) never deletes what it never made.
  mpMapHandler = nullptr;
  mpButtonHandler = nullptr;
  mpPlayer = nullptr;
  mpGameMessageHandler = nullptr;
  mpInventory = nullptr;
  mpFadeHandler = nullptr;
  mpSaveHandler = nullptr;
  mpTriggerHandler = nullptr;
  mpAttackHandler = nullptr;
  mpNotebook = nullptr;
  mpNumericalPanel = nullptr;
  mpDeathMenu = nullptr;
  mpGraphicsHelper = nullptr;
  mpEffectHandler = nullptr;
  mpPlayerHands = nullptr;
  mpMusicHandler = nullptr;
  mpRadioHandler = nullptr;
  mpMapLoadText = nullptr;
  mpPreMenu = nullptr;
  mpCredits = nullptr;
  mpEnding = nullptr;
  mpDemoEndText = nullptr;
  mpGameGuiHandler = nullptr;
  mpSoundEnvHandler = nullptr;
  mpShooter = nullptr;
  mpMainMenu = nullptr;
  mpIntroStory = nullptr;

  gpInit = this;
}

cInit::~cInit() = default;

bool cInit::Init() {
  // Before the first thread starts (the settings' writer, the audio device): a thread that
  // allocates before the heap is set up takes a heap of its own for good.
  kes::PrepareProcessHeap();
  // The process entry does this too; a root started without it (embedded, a test) must not be
  // ended by the file-size limit in the middle of a save either.
  kes::IgnoreFileSizeLimitSignal();
  // The user folder, its settings file and the two logs, before anything is logged. Without a
  // user folder the program may write in, the game runs all the same, writing nothing.
  const kes::tWString sGameFolder = kes::PrepareUserFolder(kGameUserFolder);
  // Held before anything in the folder is read or written: a second copy would take the first
  // one's unfinished start for a crash and set the user's settings aside, and both would write
  // one log.
  kes::tString sLockWhy;
  const kes::eUserFolderLock folderLock =
      sGameFolder.empty() ? kes::eUserFolderLock_Taken : kes::LockUserFolder(sGameFolder, sLockWhy);
  if (folderLock == kes::eUserFolderLock_Busy) {
    // Not even the message box's text, logged when no window system answers, may reach a log:
    // the folder's is the other copy's, and the working directory is no place for one.
    kes::SetLogFile(L"");
    kes::SetUpdateLogFile(L"");
    msErrorMessage = L"Gloamfen is already running: another copy of the game uses the user folder '" + sGameFolder +
                     L"'.\nEnd that copy before starting the game again.";
    mStartFailure = eStartFailure_AlreadyRunning;
    return false;
  }
  gsUserFolder = sGameFolder;
  gsUserSettingsPath = sGameFolder.empty() ? kes::tWString() : sGameFolder + L"settings.cfg";
  if (!sGameFolder.empty()) {
    kes::SetLogFile(sGameFolder + L"kes.log");
    kes::SetUpdateLogFile(sGameFolder + L"kes_update.log");
  }
  if (folderLock == kes::eUserFolderLock_Unavailable) {
    kes::Warning("Couldn't lock the user folder '%s' (kes.lock): %s; a second copy of the game would not be noticed\n",
                 kes::cString::To8Char(sGameFolder).c_str(), sLockWhy.c_str());
  }
  WarnOfArguments(msCommandLine);
  const cFatalStartHook fatalStartHook;

  // Before the settings are opened: the crash guard's mark and a lowered shader quality are
  // for a start that found its data, and a start that can't find it must leave the user's
  // settings as they are.
  const kes::tString sMissingData = FindMissingGameData();
  if (!sMissingData.empty()) {
    msErrorMessage = MissingGameDataMessage(sMissingData);
    mStartFailure = eStartFailure_MissingData;
    kes::Error("%s\n", kes::cString::To8Char(msErrorMessage).c_str());
    return false;
  }
  // Before the settings too: a start where no window can open is no crash for the guard to
  // mark.
  kes::tString sNoVideo;
  if (!kes::StartVideo(sNoVideo)) {
    msErrorMessage = L"Gloamfen can't open its window: " + kes::cString::To16Char(sNoVideo) +
                     L".\nStart the game where a display is at hand.";
    mStartFailure = eStartFailure_NoDisplay;
    kes::Error("%s\n", kes::cString::To8Char(msErrorMessage).c_str());
    return false;
  }

  OpenSettings(this);
  ReadStartSettings(this);
  kes::iResourceBase::mbLogCreateAndDelete = mbLogResources;

  // The container only lives through the engine's construction, which reads it.
  kes::cSetupVarContainer vars;
  FillSetupVars(this, vars);
  ReadForcedProfiles(this);

  // The audio device opens while the window and the graphics start.
  kes::cLowLevelSoundOpenAL::OpenDeviceAhead(vars);
  mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);

  // The OpenAL back end never mixes on sound hardware.
  mbUseSoundHardware = false;
  mpGame->GetGraphics()->GetLowLevel()->SetVsyncActive(mbVsync);
  ReadScreenSettings(this);
  mfMaxPhysicsTimeStep = 1.0f / mfPhysicsUpdatesPerSec;
  kes::cMath::Randomize(-1);

  kes::cResources* pResources = mpGame->GetResources();
  pResources->LoadResourceDirsFile("resources.cfg");
  pResources->SetLanguageFile(msLanguageFile);

  kes::Log("Initializing Gloamfen: Cindervale\n  Version\t1.1.1\n  Date\t2014-06-19\n");

  if (!CheckSupport(this)) return false;

  AddGameLoaders(this);

  mpGraphicsHelper = new cGraphicsHelper(this);
  mpGraphicsHelper->DrawLoadingScreen("");

  mpGame->GetSound()->GetLowLevel()->SetVolume(ReadSoundVolume(mpConfig));
  mpGame->GetPhysics()->LoadSurfaceData("materials.cfg", nullptr);

  mpEffectHandler = new cEffectHandler(this);
  ApplyEngineSettings(this);
  kes::iMeshLoader::mbRestricStaticLightToSector = true;

  // A module may use in its constructor only the modules made before it.
  mpMusicHandler = new cGameMusicHandler(this);
  mpPlayerHands = new cPlayerHands(this);
  mpButtonHandler = new cButtonHandler(this);
  mpMapHandler = new cMapHandler(this);
  mpGameMessageHandler = new cGameMessageHandler(this);
  mpRadioHandler = new cRadioHandler(this);
  mpInventory = new cInventory(this);
  mpFadeHandler = new cFadeHandler(this);
  mpSaveHandler = new cSaveHandler(this);
  mpTriggerHandler = new cTriggerHandler(this);
  mpAttackHandler = new cAttackHandler(this);
  mpNotebook = new cNotebook(this);
  mpNumericalPanel = new cNumericalPanel(this);
  mpDeathMenu = new cDeathMenu(this);
  mpPlayer = new cPlayer(this);
  mpMapLoadText = new cMapLoadText(this);
  mpPreMenu = new cPreMenu(this);
  mpCredits = new cCredits(this);
  mpEnding = new cEnding(this);
  mpDemoEndText = new cDemoEndText(this);
  mpGameGuiHandler = new cGameGuiHandler(this);
  mpSoundEnvHandler = new cGameSoundEnvHandler(this);
  mpShooter = new cShooter(this);
  mpIntroStory = new cIntroStory(this);
  mpMainMenu = new cMainMenu(this);

  AddUpdates();

  cGameScripts::Init();

  mpDefaultFont = pResources->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255);
  // Without a global script its callbacks and "@" commands are skipped.
  mpGlobalScript = pResources->GetScriptManager()->CreateScript(msGlobalScriptFile);
  if (mpGlobalScript != nullptr) mpGlobalScript->Run("OnInit()");

  mbStartShooter = SettingBool(mpConfig, "Debug", "StartShooter");
  if (mbStartShooter) {
    mpShooter->SetActive(true);
    mpConfig->SetBool("Debug", "StartShooter", true);
  } else if (mbShowPreMenu) {
    mpPreMenu->SetActive(true);
  } else if (mbShowMenu) {
    mpMainMenu->SetActive(true);
  } else if (!mpMapHandler->Load(msStartMap, msStartPos)) {
    // The map handler has named the map and the reason; the player is never left in an empty
    // world.
    if (!mpMainMenu->IsActive()) mpMainMenu->SetActive(true);
    kes::Warning("The start map could not be loaded: the main menu is shown instead\n");
  }

  FinishSettings(this);

  mpGame->GetGraphics()->GetLowLevel()->SetWindowCaption("Gloamfen");

  kes::Log("All set up done, starting game!\n");
  return true;
}

void cInit::AddUpdates() {
  kes::cUpdater* pUpdater = mpGame->GetUpdater();

  // The button handler also leads "Default", so during play it runs twice in each step.
  pUpdater->AddGlobalUpdate(mpButtonHandler);
  pUpdater->AddGlobalUpdate(mpSaveHandler);

  for (kes::iUpdateable* pModule : std::initializer_list<kes::iUpdateable*>{
           mpButtonHandler, mpPlayer, mpPlayerHands, mpMusicHandler, mpMapHandler, mpGameMessageHandler, mpRadioHandler,
           mpInventory, mpFadeHandler, mpEffectHandler, mpTriggerHandler, mpAttackHandler, mpNotebook, mpNumericalPanel,
           mpDeathMenu, mpGameGuiHandler, mpSoundEnvHandler, this}) {
    pUpdater->AddUpdate("Default", pModule);
  }

  pUpdater->AddContainer("Intro");
  pUpdater->AddUpdate("Intro", mpIntroStory);
  pUpdater->AddContainer("MainMenu");
  pUpdater->AddUpdate("MainMenu", mpMainMenu);
  pUpdater->AddContainer("MapLoadText");
  pUpdater->AddUpdate("MapLoadText", mpMapLoadText);
  pUpdater->AddContainer("PreMenu");
  pUpdater->AddUpdate("PreMenu", mpPreMenu);
  pUpdater->AddContainer("Ending");
  pUpdater->AddUpdate("Ending", mpEnding);
  pUpdater->AddUpdate("Ending", mpCredits);
  pUpdater->AddContainer("DemoEndText");
  pUpdater->AddUpdate("DemoEndText", mpDemoEndText);
  pUpdater->AddContainer("Shooter");
  pUpdater->AddUpdate("Shooter", mpShooter);

  pUpdater->SetContainer("Default");
}

void cInit::Run() { mpGame->Run(); }

void cInit::Exit() {
  kes::Log(" Reset maphandler\n");
  if (mpMapHandler != nullptr) mpMapHandler->Reset();
  DeleteModule(mpPlayer, " Exit Player\n");
  DeleteModule(mpButtonHandler, " Exit Button Handler\n");
  DeleteModule(mpMapHandler, " Exit Map Handler\n");
  DeleteModule(mpGameMessageHandler, " Exit Game Message Handler\n");
  DeleteModule(mpRadioHandler, " Exit Radio Handler\n");
  DeleteModule(mpInventory, " Exit Inventory\n");
  DeleteModule(mpFadeHandler, " Exit Fade Handler\n");
  DeleteModule(mpSaveHandler, " Exit Save Handler\n");
  DeleteModule(mpTriggerHandler, " Exit Trigger Handler\n");
  DeleteModule(mpAttackHandler, " Exit Attack Handler\n");
  DeleteModule(mpNotebook, " Exit Notebook\n");
  DeleteModule(mpNumericalPanel, " Exit Numerical panel\n");
  DeleteModule(mpIntroStory, " Exit Intro story\n");
  DeleteModule(mpDeathMenu, " Exit Death menu\n");
  DeleteModule(mpGraphicsHelper, " Exit Graphics helper\n");
  DeleteModule(mpMainMenu, " Exit Main menu\n");
  DeleteModule(mpPlayerHands, " Exit Player hands\n");
  DeleteModule(mpMusicHandler, " Exit Music handler\n");
  DeleteModule(mpMapLoadText, " Exit Map Load Text\n");
  DeleteModule(mpPreMenu, " Exit PreMenu\n");
  DeleteModule(mpCredits, " Exit Credits\n");
  DeleteModule(mpEnding, " Exit Ending\n");
  DeleteModule(mpDemoEndText, " Exit Demo end text\n");
  DeleteModule(mpGameGuiHandler, " Exit Gui Handler\n");
  DeleteModule(mpSoundEnvHandler, " Exit Sound Environment Handler\n");
  DeleteModule(mpShooter, " Exit Shooter\n");

  // The depth-of-field switch is read from the effect handler, so it goes after this.
  kes::Log(" Saving config\n");
  WriteEngineSettings(this);
  DeleteModule(mpEffectHandler, " Exit Effect Handler\n");

  // The engine releases the global script and the default font with its resources.
  DeleteModule(mpGame, " Exit Game\n");
  mpGlobalScript = nullptr;
  mpDefaultFont = nullptr;

  kes::Log(" Saving last config\n");
  WriteRootSettings(this);
  mpConfig->Save();

  delete mpConfig;
  mpConfig = nullptr;
  delete mpGameConfig;
  mpGameConfig = nullptr;

  // Nothing of this run is written into the user folder any more: the next copy may have it.
  kes::WaitForBackgroundSaves();
  kes::UnlockUserFolder();
}

void cInit::ResetGame(bool abRunInitScript) {
  mpGame->GetUpdater()->Reset();
  if (abRunInitScript && mpGlobalScript != nullptr) mpGlobalScript->Run("OnInit()");
  mpGame->GetSound()->GetMusicHandler()->Stop(100);
  mpGame->GetSound()->GetSoundHandler()->StopAll(~0u);
}

void cInit::RunScriptCommand(const kes::tString& asCommand) {
  if (!asCommand.empty() && asCommand[0] == '@') {
    if (mpGlobalScript != nullptr)
      mpGlobalScript->RunOrWarn(asCommand.substr(1), "Couldn't run command '%s' from global script\n");
    return;
  }

  kes::cWorld3D* pWorld = mpGame->GetScene()->GetWorld3D();
  kes::iScript* pScript = pWorld != nullptr ? pWorld->GetScript() : nullptr;
  if (pScript != nullptr) {
    pScript->RunOrWarn(asCommand, kes::kMapScriptCommandWarning);
    return;
  }
  // Callbacks keep coming while there is nothing to run them in; one line per world says so.
  if (!mbNoMapScriptLogged || mpNoMapScriptWorld != pWorld) {
    if (pWorld == nullptr)
      kes::Warning("No map is loaded: script command '%s' skipped\n", asCommand.c_str());
    else
      kes::Warning("Map '%s' has no script: script command '%s' skipped\n", pWorld->GetName().c_str(),
                   asCommand.c_str());
    mbNoMapScriptLogged = true;
    mpNoMapScriptWorld = pWorld;
  }
}

void cInit::PreloadSoundEntityData(const kes::tString& asFile) {
  if (asFile.empty()) return;
  mpGame->GetResources()->GetSoundEntityManager()->Preload(asFile);
}

void cInit::PreloadParticleSystem(const kes::tString& asFile) {
  if (asFile.empty()) return;
  // Making one system loads its type into the particle manager, which keeps it.
  kes::cParticleSystem3D* pPS = mpGame->GetResources()->GetParticleManager()->CreatePS3D(
      "", asFile, kes::cVector3f(1, 1, 1), kes::cMatrixf::Identity);
  delete pPS;
}

void cInit::CreateHardCodedPS(kes::iParticleEmitterData* apPE) {
  auto* pData = new kes::cParticleSystemData3D(apPE->GetName(), mpGame->GetResources(), mpGame->GetGraphics());
  pData->AddEmitterData(apPE);
  mpGame->GetResources()->GetParticleManager()->AddData3D(pData);
}

void cInit::OnStart() {}

void cInit::Update(float afTimeStep) {
  (void)afTimeStep;
  if (mpGlobalScript != nullptr) mpGlobalScript->Run("OnUpdate()");
}

void cInit::Reset() {}
