#pragma once
// The game module that loads and changes maps, owns the current map's game entities and keeps
// the script timers, light flashes, visited maps and the maps' saved state.

#include <list>
#include <map>
#include <vector>

#include "game/Updateable.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {
class iPhysicsBody;
}

class cInit;
class iGameEntity;
class iGameEnemy;
class cGameItem;
class cGameStickArea;
class cGameTimer;
class cSavedWorld;
class cMapHandler_GlobalSave;

/// A visited map: its world's name and the play time when it was last entered.
class cLoadedMap {
 public:
  kes::tString msName;
  double mfTime = 0;
};

typedef std::multimap<kes::tString, iGameEntity*> tGameEntityMap;
typedef std::list<cGameTimer*> tGameTimerList;

typedef std::list<iGameEnemy*> tGameEnemyList;
typedef kes::cSTLIterator<iGameEnemy*, tGameEnemyList, tGameEnemyList::iterator> tGameEnemyIterator;

class cMapHandler : public kes::iUpdateable {
 public:
  explicit cMapHandler(cInit* apInit);
  ~cMapHandler();

  /// Leaves the current map and enters asFile at the start position asStartPos; false when the
  /// map can't be loaded.
  bool Load(const kes::tString& asFile, const kes::tString& asStartPos);
  /// Requests a faded change to asMap at the start position asPos, carried out by Update.
  void ChangeMap(const kes::tString& asMap, const kes::tString& asPos, const kes::tString& asStartSound,
                 const kes::tString& asStopSound, float afFadeOutTime, float afFadeInTime, kes::tString asLoadTextCat,
                 kes::tString asLoadTextEntry, kes::tString asLoadScreen);

  void AddGameEntity(iGameEntity* apEntity);
  iGameEntity* GetGameEntity(const kes::tString& asName, bool abLogError = true);
  void RemoveGameEntity(iGameEntity* apEntity);
  iGameEntity* GetLatestEntity() { return mpLatestEntity; }

  void AddGameEnemy(iGameEnemy* apEnemy);
  tGameEnemyIterator GetGameEnemyIterator();
  void AddGameItem(cGameItem* apItem);
  void RemoveGameItem(cGameItem* apItem);
  void AddStickArea(cGameStickArea* apArea);
  void RemoveStickArea(cGameStickArea* apArea);
  cGameStickArea* GetBodyStickArea(kes::iPhysicsBody* apBody);

  cGameTimer* CreateTimer(const kes::tString& asName, float afTime, const kes::tString& asCallback, bool abGlobal);
  cGameTimer* GetTimer(const kes::tString& asName);

  /// The current map's share of its saved state, and putting it back after a load.
  void AddSaveData(cSavedWorld* apSavedWorld);
  void LoadSaveData(cSavedWorld* apSavedWorld);
  /// The play time, visited maps and global timers in a save game.
  void SaveToGlobal(cMapHandler_GlobalSave* apSave);
  void LoadFromGlobal(cMapHandler_GlobalSave* apSave);

  bool mbPreUpdating = false;
  bool mbDestroyingAll = false;

 private:
  double mfGameTime = 0;
  cInit* mpInit;
  iGameEntity* mpLatestEntity = nullptr;
  kes::tString msCurrentMap;
  kes::tWString msMapGameName;
  std::vector<cLoadedMap> mvLoadedMaps;
  tGameTimerList mlstTimers;
  tGameEntityMap m_mapGameEntities;
  tGameEnemyList mlstGameEnemies;
};
