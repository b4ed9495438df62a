#pragma once
// The saved game held in memory: one saved map (cSavedWorld) per map the player has left, and
// the records the map handler and the game music handler keep for all maps. Member names are
// the keys a save file holds.

#include <limits>

#include "EngineSaveData.h"
#include "GameTypes.h"
#include "game/ScriptVar.h"
#include "system/Container.h"
#include "system/SerializeClass.h"
#include "system/String.h"

#include "GameMusicHandlerSave.h"
#include "InventorySaveData.h"
#include "Notebook.h"
#include "PlayerGlobalSave.h"

namespace kes {
class cParticleSystem3D;
class cBeam;
class cSoundEntity;
class iPhysicsJoint;
}  // namespace kes

class iGameEntity_SaveData;

// clang-format off

//---------------------------------------------------------------------------------------
/// One sound environment of a saved map.
class cSaveWorldSoundEnv : public kes::iSerializable {
  kSerializableClassInit(cSaveWorldSoundEnv)

 public:
  /// The sector it belongs to; empty in a map's default environment.
  kes::tString msSector;
  kes::tString msSoundEnvFile;
  float mfFadeTime = 0;
  int mlPriority = 0;
};

/// A value a map's script gave its world, as the record holds it before one is given.
constexpr float kSavedWorldScriptNotGiven = std::numeric_limits<float>::quiet_NaN();

/// One portal of a saved sector.
class cSavedWorldSectorPortal : public kes::iSerializable {
  kSerializableClassInit(cSavedWorldSectorPortal)

 public:
  int mlId = 0;
  bool mbActive = false;
};

/// One sector of a saved map: its ambient colour and which of its portals are open.
class cSavedWorldSector : public kes::iSerializable {
  kSerializableClassInit(cSavedWorldSector)

 public:
  kes::tString msId;
  kes::cColor mAmbientColor;
  /// The ambient the map's script gave the sector; not given (NaN) when it gave none.
  kes::cColor mScriptAmbientColor{kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven,
                                  kSavedWorldScriptNotGiven};
  kes::cContainerList<cSavedWorldSectorPortal> mlstPortals;
};

//---------------------------------------------------------------------------------------
/// The state of one map as it was left. Filled by the player, the map handler and the sound
/// environment handler (their AddSaveData) and put back by the same modules (LoadSaveData).
/// Owns the entity records it points to; every other list holds its records by value.
class cSavedWorld : public kes::iSerializable {
  kSerializableClassInit(cSavedWorld)

 public:
  cSavedWorld() = default;
  /// Deletes the entity records.
  ~cSavedWorld();
  cSavedWorld(const cSavedWorld&) = delete;
  cSavedWorld& operator=(const cSavedWorld&) = delete;

  /// Empties the lists the modules refill on every store (the sound environments excepted: their
  /// handler empties them itself), deleting the entity records.
  void Reset();

  /// Whether a record of the object's name exists; names are compared exactly.
  bool PSExists(kes::cParticleSystem3D* apPS);
  bool BeamExists(kes::cBeam* apBeam);
  bool SoundExists(kes::cSoundEntity* apSound);
  bool JointExists(kes::iPhysicsJoint* apJoint);

  /// Where the record was read from, for the warnings about its values ("Save file '<path>'");
  /// empty for a record made in this run. Not saved.
  kes::tString msReadFrom;
  /// The map's name as first given; the saved game finds it by this name in any letter case.
  kes::tString msName;
  /// The map's display name.
  kes::tWString msGameName;

  /// The 3D renderer's ambient light, fog and sky box.
  kes::cColor mAmbientColor;
  bool mbFogActive = false;
  float mfFogStartDist = 0;
  float mfFogEndDist = 0;
  kes::cColor mFogColor;
  bool mbFogCulling = false;
  bool mbSkyboxActive = false;
  kes::cColor mSkyboxColor;
  /// Empty when the renderer has no sky-box texture.
  kes::tString msSkyboxFile;
  /// What the map's script gave of the above (the world's kes::cWorldScriptLook): a refused value
  /// falls back to it, as the script runs at a map's visits but not at a saved game's load. Not
  /// given (NaN) when it gave none.
  kes::cColor mScriptAmbientColor{kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven,
                                  kSavedWorldScriptNotGiven};
  float mfScriptFogStartDist = kSavedWorldScriptNotGiven;
  float mfScriptFogEndDist = kSavedWorldScriptNotGiven;
  kes::cColor mScriptFogColor{kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven,
                              kSavedWorldScriptNotGiven};
  kes::cColor mScriptSkyboxColor{kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven, kSavedWorldScriptNotGiven,
                                 kSavedWorldScriptNotGiven};

  cSaveWorldSoundEnv mDefaultSoundEnv;
  kes::cContainerList<cSaveWorldSoundEnv> mlstSoundEnvs;
  /// Ascending by sector id.
  kes::cContainerList<cSavedWorldSector> mlstSectors;

  /// The map script's local variables.
  kes::cContainerList<kes::cScriptVar> mlstVars;
  /// The inventory's callbacks, which belong to the map.
  kes::cContainerList<cInventoryUseCallback> mlstUseCallbacks;
  kes::cContainerList<cInventoryPickupCallback> mlstPickupCallbacks;
  kes::cContainerList<cInventoryCombineCallback> mlstCombineCallbacks;
  /// The player's collide scripts.
  kes::cContainerList<cSaveGame_cGameCollideScript> mlstCollideCallbacks;
  /// The map's timers that are not global.
  kes::cContainerList<cGameTimer> mlstTimers;
  /// One record per saved game entity; owned.
  kes::cContainerList<iGameEntity_SaveData*> mlstEntities;

  kes::cContainerList<cEngineLight_SaveData> mlstLights;
  kes::cContainerList<cEnginePS_SaveData> mlstPS;
  kes::cContainerList<cEngineBeam_SaveData> mlstBeams;
  kes::cContainerList<cEngineSound_SaveData> mlstSounds;
  kes::cContainerList<cEngineJoint_SaveData> mlstJoints;
};

//---------------------------------------------------------------------------------------
/// One visited map in a save game.
class cMapHandlerLoadedMap_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cMapHandlerLoadedMap_GlobalSave)

 public:
  kes::tString msName;
  /// The play time at which the map was last entered, in seconds.
  float mfTime = 0;
};

/// One global script timer in a save game: the members of cGameTimer.
class cMapHandlerTimer_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cMapHandlerTimer_GlobalSave)

 public:
  kes::tString msName;
  kes::tString msCallback;
  bool mbGlobal = false;
  float mfTime = 0;
  bool mbDeleteMe = false;
  bool mbPaused = false;
};

/// The map handler's share of a save game. Times are held as floats, as the file stores them.
class cMapHandler_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cMapHandler_GlobalSave)

 public:
  /// Where the record was read from, for the warnings about its values ("Save file '<path>'");
  /// empty for a record made in this run. Not saved.
  kes::tString msReadFrom;
  /// The play time in seconds.
  float mfGameTime = 0;
  /// Lower case, without extension.
  kes::tString msCurrentMap;
  /// In the order of first visit.
  kes::cContainerVec<cMapHandlerLoadedMap_GlobalSave> mvLoadedMaps;
  kes::cContainerList<cMapHandlerTimer_GlobalSave> mlstTimers;
};

// clang-format on

/// The song the engine's music handler plays when a game is saved.
class cMusic_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cMusic_GlobalSave)

 public:
  /// Empty when no song plays.
  kes::tString msName;
  float mfVolume = 0;
  bool mbLoop = false;
};

/// One map the scene has loaded once.
class cSceneLoadedMap_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cSceneLoadedMap_GlobalSave)

 public:
  kes::tString msName;
};

//---------------------------------------------------------------------------------------
/// The whole saved game, the root of every save file: the saved maps, in creation order, and
/// the records carried between maps.
class cSavedGame : public kes::iSerializable {
  kSerializableClassInit(cSavedGame)

 public:
  cSavedGame() = default;
  /// Deletes every saved map.
  ~cSavedGame();
  cSavedGame(const cSavedGame&) = delete;
  cSavedGame& operator=(const cSavedGame&) = delete;

  /// Where the game was read from, for the warnings about its values ("Save file '<path>'");
  /// empty for a game saved in this run. Not saved.
  kes::tString msReadFrom;

  /// The saved map of that name (compared in lower case), created with the name as given when
  /// there is none; never null, owned by the saved game.
  cSavedWorld* GetSavedWorld(const kes::tString& asName);
  /// The saved map of that name (compared in lower case), or null; creates nothing.
  cSavedWorld* FindSavedWorld(const kes::tString& asName);

  /// Deletes every saved map.
  void ResetWorlds();
  /// Empties the lists of the records carried between maps; the player's camera systems and
  /// the music levels are refilled whole by their writers and stay.
  void ResetGlobalData();
  void Reset();

  int mDifficulty = 0;
  kes::tString msOnRadioEndCallback;
  cPlayer_GlobalSave mPlayer;
  cMapHandler_GlobalSave mMapHandler;
  cInventory_GlobalSave mInventory;
  cNotebook_GlobalSave mNotebook;
  cMusic_GlobalSave mMusic;
  cGameMusicHandler_GlobalSave mGameMusicHandler;
  float mfDreamFilterAlpha = 0;
  float mfDreamFilterAlphaDest = 0;
  float mfDreamFilterAlphaSpeed = 0;
  /// Ascending by name.
  kes::cContainerList<cSceneLoadedMap_GlobalSave> mvSceneLoadedMap;
  /// The global script variables, ascending by name.
  kes::cContainerList<kes::cScriptVar> mlstScriptVars;
  /// Owned.
  kes::cContainerList<cSavedWorld*> mlstWorlds;
};
