#pragma once
// The game module that loads and changes maps, owns the current map's game entities and keeps
// the script timers, light flashes, visited maps and the maps' saved state.

#include <list>
#include <map>
#include <vector>

#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {
class iPhysicsBody;
class cScene;
class cResources;
class iTexture;
class cWorld3D;
class cMeshEntity;
}  // namespace kes

class cInit;
class iGameEntity;
class iGameEnemy;
class cGameItem;
class cGameStickArea;
class cGameTimer;
class cSavedWorld;
class cMapHandler_GlobalSave;
class cWorldCache;
class cEffectLightFlash;
class cMapHandlerSoundCallback;

/// A visited map: its world's name and the play time when it was last entered.
class cLoadedMap {
 public:
  kes::tString msName;
  double mfTime = 0;
};

/// A map change asked for by a script or a level link, carried out once the fade-out is over.
class cMapChanger {
 public:
  bool mbActive = false;
  kes::tString msNewMap;
  kes::tString msPosName;
  /// Played as an interface sound once the new map has loaded; empty for none.
  kes::tString msDoneSound;
  /// Seconds.
  float mfFadeInTime = 0;
  /// Language-file category and entry of a text shown after the load; an empty category shows none.
  kes::tString msLoadTextCat;
  kes::tString msLoadTextEntry;
  /// Empty for "loadscreen_default.jpg".
  kes::tString msLoadScreen;
};

/// An entity file queued for creation by the next update.
class cNewEntity {
 public:
  kes::cMatrixf m_mtxTransform;
  kes::tString msName;
  kes::tString msFile;
};

typedef std::multimap<kes::tString, iGameEntity*> tGameEntityMap;
typedef tGameEntityMap::iterator tGameEntityMapIt;
typedef kes::cSTLMapIterator<iGameEntity*, tGameEntityMap, tGameEntityMapIt> tGameEntityIterator;

typedef std::list<cGameTimer*> tGameTimerList;
typedef tGameTimerList::iterator tGameTimerListIt;

typedef std::list<iGameEnemy*> tGameEnemyList;
typedef kes::cSTLIterator<iGameEnemy*, tGameEnemyList, tGameEnemyList::iterator> tGameEnemyIterator;

typedef std::list<cGameItem*> tGameItemList;
typedef std::list<cGameStickArea*> tGameStickAreaList;
typedef std::list<cEffectLightFlash*> tEffectLightFlashList;
typedef std::list<cNewEntity> tNewEntityList;

/// A debugging sphere "test_mesh_entity" at (5, 1, 0) in the scene's current world, or null
/// without a world; its mesh "test_mesh" goes with the entity. Nothing in the game calls it.
kes::cMeshEntity* CreateTestMesh(cInit* apInit);

/// Made by the root; an updateable named "MapHandler" in the container "Default". Main thread only.
class cMapHandler final : public kes::iUpdateable {
 public:
  /// Needs the root's engine (mpGame); reads "sounds/EnemySounds.dat" and holds "other_mapchange.jpg".
  explicit cMapHandler(cInit* apInit);
  ~cMapHandler();

  //------------------------------------------------------------------------------------
  // Maps (MapHandlerLoad.cpp)

  /// Leaves the current map and enters asFile (a scene file such as "map01.dae") at the start
  /// position asStartPos. A map that can't be found is refused before the current map is left;
  /// a map that is found but fails to load leaves no map at all (the old map's state is saved)
  /// and opens the main menu. Both log "Couldn't load map '<file>'" and return false.
  bool Load(const kes::tString& asFile, const kes::tString& asStartPos);
  /// Loads a map for a save game: no scripts, nothing saved. abLoadEntities false leaves the
  /// map's entities to the saved state. False, logged, when the map can't be loaded.
  bool LoadSimple(const kes::tString& asFile, bool abLoadEntities);
  /// Asks for a change to asFile that Update carries out once the fade-out (afFadeOutTime
  /// seconds) is over. asStartSound plays now, asStopSound once the new map has loaded.
  void ChangeMap(const kes::tString& asMap, const kes::tString& asPos, const kes::tString& asStartSound,
                 const kes::tString& asStopSound, float afFadeOutTime, float afFadeInTime, kes::tString asLoadTextCat,
                 kes::tString asLoadTextEntry, kes::tString asLoadScreen);
  bool IsChangingMap() const { return mMapChanger.mbActive; }
  /// Deletes every game entity and local timer of the current map and empties the registries.
  void DestroyAll();
  /// Notes a visit of apWorld; returns the play time in seconds since its previous visit, 0 on the first.
  double AddLoadedMap(kes::cWorld3D* apWorld);
  /// Settles a freshly loaded world: 2 seconds of physics for a first visit, else up to 3
  /// seconds of catch-up for afTimeSinceVisit seconds away, with sounds silenced.
  void PreUpdate(double afTimeSinceVisit);

  /// The current map's file name without extension, lower case; empty without a map.
  const kes::tString& GetCurrentMapName() const { return msCurrentMap; }
  /// Makes the handler hold no current map while its world stays: leaving it stores no saved
  /// state, and the menus behave as when no game runs.
  void ForgetCurrentMap() { msCurrentMap.clear(); }
  const kes::tWString& GetMapGameName() const { return msMapGameName; }
  void SetMapGameName(const kes::tWString& asName) { msMapGameName = asName; }
  /// Play time in seconds.
  double GetGameTime() const { return mfGameTime; }
  const std::vector<cLoadedMap>& GetLoadedMaps() const { return mvLoadedMaps; }

  //------------------------------------------------------------------------------------
  // Game entities, by lower-case name. The map handler owns every registered entity.

  /// Registers under the lower-case name; a name already taken is warned about and kept twice.
  void AddGameEntity(iGameEntity* apEntity);
  /// The first entity of that name in any letter case, or null (an error line when abLogError).
  iGameEntity* GetGameEntity(const kes::tString& asName, bool abLogError = true);
  /// Marks the entity; the next Update deletes it.
  void RemoveGameEntity(iGameEntity* apEntity);
  tGameEntityIterator GetGameEntityIterator() { return tGameEntityIterator(&m_mapGameEntities); }
  /// The entity registered last; null until the first registration.
  iGameEntity* GetLatestEntity() { return mpLatestEntity; }
  /// Queues an entity file for creation in the current world by the next Update.
  void CreateNewEntity(const kes::tString& asName, const kes::tString& asFile, const kes::cMatrixf& a_mtxTransform);

  // Not owned: the enemies, items and stick areas are registered entities as well.
  void AddGameEnemy(iGameEnemy* apEnemy);
  tGameEnemyIterator GetGameEnemyIterator();
  void AddGameItem(cGameItem* apItem);
  void RemoveGameItem(cGameItem* apItem);
  void AddStickArea(cGameStickArea* apArea);
  void RemoveStickArea(cGameStickArea* apArea);
  /// The first stick area holding that body, or null.
  cGameStickArea* GetBodyStickArea(kes::iPhysicsBody* apBody);

  //------------------------------------------------------------------------------------
  // Script timers: each fires once, running "<callback>("<name>")" through the root.

  /// afTime in seconds. Global timers outlive map changes.
  cGameTimer* CreateTimer(const kes::tString& asName, float afTime, const kes::tString& asCallback, bool abGlobal);
  /// The first timer of exactly that name, or null.
  cGameTimer* GetTimer(const kes::tString& asName);
  void UpdateTimers(float afTimeStep);
  void RemoveLocalTimers();
  const tGameTimerList& GetTimerList() const { return mlstTimers; }

  //------------------------------------------------------------------------------------
  // Effects

  /// A point light at avPos that fades in to aColor and afRadius over afAddTime seconds and
  /// out again over afNegTime seconds, then goes.
  void AddLightFlash(const kes::cVector3f& avPos, float afRadius, const kes::cColor& aColor, float afAddTime,
                     float afNegTime);
  size_t GetLightFlashNum() const { return mlstLightFlashes.size(); }
  /// Draws the additive glow over the active items whose glow value is above 0.
  void RenderItemEffect();
  void PrintSoundsPlaying();

  //------------------------------------------------------------------------------------
  // Saved state (MapHandlerSave.cpp)

  /// The current map's share of its saved state, and putting it back after a load.
  void AddSaveData(cSavedWorld* apSavedWorld);
  void LoadSaveData(cSavedWorld* apSavedWorld);
  /// The play time, visited maps and global timers in a save game.
  void SaveToGlobal(cMapHandler_GlobalSave* apSave);
  void LoadFromGlobal(cMapHandler_GlobalSave* apSave);

  //------------------------------------------------------------------------------------
  // iUpdateable

  void OnDraw() override;
  void OnPostSceneDraw() override;
  void OnStart() override {}
  void Update(float afTimeStep) override;
  /// Back to no map: drops a pending change, the visited maps, every timer, entity and the world.
  void Reset() override;

  /// Set while PreUpdate runs: enemies don't look for the player then.
  bool mbPreUpdating = false;
  /// Set while DestroyAll runs: a dying entity need not unhook itself from the others.
  bool mbDestroyingAll = false;

 private:
  void UpdateLightFlashes();
  void DestroyMarkedEntities();
  void CreateQueuedEntities();
  void CarryOutMapChange();
  /// The first entity registered under that lower-case name, or the registry's end.
  tGameEntityMapIt FindFirst(const kes::tString& asLowerName);
  /// Takes a dying enemy out of the enemy list and the music handler's attackers.
  void ForgetEntity(iGameEntity* apEntity);
  /// Loads asFile as the current world, from the map's saved state (without its entity files'
  /// objects) or fresh; on failure logs it, leaves no map and answers null. A map that reads
  /// but has no start position to put the player at (all of its refused) fails as a damaged one.
  kes::cWorld3D* EnterWorld(const kes::tString& asFile, bool abFromSavedState);
  /// After a failed load: no world, no map, the main menu, which shows asWhy (a text of the
  /// "MainMenu" category) when one is given.
  void EnterNoMapState(const kes::tString& asWhy = "");
  bool MapFileExists(const kes::tString& asFile);
  void RunMapScript(kes::cWorld3D* apWorld, const kes::tString& asCommand);
  void TrimUnusedData();

  double mfGameTime = 0;
  cInit* mpInit;
  kes::cScene* mpScene;
  kes::cResources* mpResources;
  kes::iTexture* mpMapChangeTexture = nullptr;
  cMapChanger mMapChanger;
  cWorldCache* mpWorldCache;
  iGameEntity* mpLatestEntity = nullptr;
  kes::tString msCurrentMap;
  kes::tWString msMapGameName;
  std::vector<cLoadedMap> mvLoadedMaps;
  tGameTimerList mlstTimers;
  cMapHandlerSoundCallback* mpSoundCallback = nullptr;
  tGameEntityMap m_mapGameEntities;
  tGameEnemyList mlstGameEnemies;
  tGameItemList mlstGameItems;
  tEffectLightFlashList mlstLightFlashes;
  tGameStickAreaList mlstStickAreas;
  tNewEntityList mlstNewEntities;
  /// Raised whenever timers are deleted outside UpdateTimers, so that a walk whose callback
  /// caused it stops instead of following a deleted element.
  unsigned int mlTimerListEpoch = 0;
};
