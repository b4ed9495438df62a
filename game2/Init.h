#pragma once
// The game's root object: starts the engine from the user's settings, creates and owns every
// game module, runs the engine's main loop and shuts everything down again. Every module
// reaches the engine and the other modules through it.

#include "GameTypes.h"
#include "game/Updateable.h"
#include "physics/PhysicsWorld.h"
#include "system/String.h"

namespace kes {
class cWorld3D;
class cConfigFile;
class cGame;
class iScript;
class iFontData;
class iParticleEmitterData;
}  // namespace kes

class cMapHandler;
class cButtonHandler;
class cPlayer;
class cGameMessageHandler;
class cInventory;
class cFadeHandler;
class cSaveHandler;
class cTriggerHandler;
class cAttackHandler;
class cNotebook;
class cNumericalPanel;
class cDeathMenu;
class cGraphicsHelper;
class cEffectHandler;
class cPlayerHands;
class cGameMusicHandler;
class cRadioHandler;
class cMapLoadText;
class cPreMenu;
class cCredits;
class cEnding;
class cDemoEndText;
class cGameGuiHandler;
class cGameSoundEnvHandler;
class cShooter;
class cMainMenu;
class cIntroStory;

/// Why a start-up ended before the game could run.
enum eStartFailure {
  eStartFailure_None,
  /// The graphics card or its driver can't run the game (the graphics support check).
  eStartFailure_Graphics,
  /// The working directory does not hold the game's data; nothing of the user's was touched.
  eStartFailure_MissingData,
  /// Another copy of the game runs on the same user folder; none of its files was touched.
  eStartFailure_AlreadyRunning,
  /// No window system answers, so no window can open; the user's settings were not touched.
  eStartFailure_NoDisplay,
  /// A fatal error of the engine (a damaged shipped picture, no GL context) ended the start; the
  /// user's settings were put back as the start found them.
  eStartFailure_Fatal,
};

class cInit final : public kes::iUpdateable {
 public:
  cInit();
  ~cInit();

  /// Start-up; false when the game can't run, with mStartFailure and msErrorMessage set. The
  /// user folder is held (LockUserFolder) before anything in it is read or written.
  bool Init();
  void Run();
  /// Shut-down; once, after Run, and only when Init succeeded. Gives the user folder up last.
  void Exit();

  /// Resets every updateable and stops music and sounds; abRunInitScript runs the global
  /// script's "OnInit()" again afterwards.
  void ResetGame(bool abRunInitScript);
  /// A command beginning with "@" runs without the "@" in the global script (nothing happens
  /// without one), any other in the current map's script. With no map or a map without a
  /// script the command is skipped, with one warning per map. Script failures are not reported.
  void RunScriptCommand(const kes::tString& asCommand);

  /// Load a sound entity's data, or a particle system type's, into the resources ahead of
  /// use; an empty name does nothing.
  void PreloadSoundEntityData(const kes::tString& asFile);
  void PreloadParticleSystem(const kes::tString& asFile);
  /// Makes a particle system type, named after the emitter description, out of that one
  /// description; the particle manager owns both from then on.
  void CreateHardCodedPS(kes::iParticleEmitterData* apPE);

  void OnStart() override;
  /// Runs the global script's "OnUpdate()"; the root is the last updateable of "Default".
  void Update(float afTimeStep) override;
  void Reset() override;

  kes::cConfigFile* mpConfig;
  kes::cConfigFile* mpGameConfig;
  kes::cGame* mpGame;
  kes::iScript* mpGlobalScript;
  kes::iFontData* mpDefaultFont;

  int mlScreenWidth;
  int mlScreenHeight;
  bool mbFullScreen;
  bool mbVsync;
  kes::tString msGlobalScriptFile;
  kes::tString msLanguageFile;
  bool mbLogResources;
  bool mbShowPreMenu;
  bool mbShowMenu;
  bool mbShowIntro;
  int mlFSAA;
  eGameDifficulty mDifficulty;
  bool mbAskTutorial;
  int mlMaxSoundChannels;
  int mlStreamUpdateFreq;
  bool mbUseSoundHardware;
  bool mbUseEnvironmentalAudio;
  bool mbUseSoundThreading;
  int mlMaxMonoChannelsHint;
  int mlMaxStereoChannelsHint;
  kes::tString msDeviceName;
  bool mbLowLevelSoundLogging;
  kes::ePhysicsAccuracy mPhysicsAccuracy;
  float mfPhysicsUpdatesPerSec;
  kes::tString msStartMap;
  kes::tString msStartPos;
  bool mbSubtitles;
  bool mbSimpleWeaponSwing;
  bool mbDisablePersonalNotes;
  bool mbAllowQuickSave;
  bool mbFlashItems;
  bool mbSimpleSwingInOptions;
  bool mbShowCrossHair;
  kes::tWString msErrorMessage;
  eStartFailure mStartFailure = eStartFailure_None;
  /// The program's arguments as the process entry joined them; the game takes none, so Init
  /// names any there are in a warning.
  kes::tString msCommandLine;
  kes::tString msWebPageOnExit;
  bool mbDebugInteraction;
  /// Sound/ForceGeneric and Debug/StartShooter as start-up read them, for the exit to write back.
  bool mbForceGeneric = false;
  bool mbStartShooter = false;
  float mfMaxPhysicsTimeStep;
  bool mbDestroyWorldObjects;
  bool mbResetCache;
  bool mbPostEffects;
  int mlMaxSoundDataNum;
  int mlMaxPSDataNum;
  bool mbWeaponAttacking;
  /// True only while a melee swing tests what it hits.
  bool mbMeleeAttackActive = false;
  kes::tString msCurrentUser;

  cMapHandler* mpMapHandler;
  cButtonHandler* mpButtonHandler;
  cPlayer* mpPlayer;
  cGameMessageHandler* mpGameMessageHandler;
  cInventory* mpInventory;
  cFadeHandler* mpFadeHandler;
  cSaveHandler* mpSaveHandler;
  cTriggerHandler* mpTriggerHandler;
  cAttackHandler* mpAttackHandler;
  cNotebook* mpNotebook;
  cNumericalPanel* mpNumericalPanel;
  cDeathMenu* mpDeathMenu;
  cGraphicsHelper* mpGraphicsHelper;
  cEffectHandler* mpEffectHandler;
  cPlayerHands* mpPlayerHands;
  cGameMusicHandler* mpMusicHandler;
  cRadioHandler* mpRadioHandler;
  cMapLoadText* mpMapLoadText;
  cPreMenu* mpPreMenu;
  cCredits* mpCredits;
  cEnding* mpEnding;
  cDemoEndText* mpDemoEndText;
  cGameGuiHandler* mpGameGuiHandler;
  cGameSoundEnvHandler* mpSoundEnvHandler;
  cShooter* mpShooter;
  cMainMenu* mpMainMenu;
  cIntroStory* mpIntroStory;

 private:
  /// Registers the modules with the engine's updater: globally and in the mode containers.
  void AddUpdates();

  /// The world last named in a warning about a skipped script command (null: no world).
  const kes::cWorld3D* mpNoMapScriptWorld = nullptr;
  bool mbNoMapScriptLogged = false;
};

/// The root; set by its constructor.
extern cInit* gpInit;
/// The full path of the user settings file, set by Init.
extern kes::tWString gsUserSettingsPath;
/// The user folder, ending in "/", set by Init; empty when there is none (nothing is written).
extern kes::tWString gsUserFolder;
extern kes::tWString gsDefaultSettingsPath;
/// True while cInit::mpConfig is bound to the user settings file.
extern bool gbUsingUserSettings;
