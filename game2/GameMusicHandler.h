#pragma once
// The game's music by priority levels: map scripts, close enemies and attacks ask for songs and the highest level
// plays. One request per level 0 to 10; when the playing request is withdrawn or its song ends, the highest looping
// request below it takes over. Main thread only.

#include <set>
#include <vector>

#include "GameMusic.h"
#include "MapHandler.h"
#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cMusicHandler;
}

class cInit;
class iGameEnemy;
class cGameMusicHandler_GlobalSave;

typedef std::set<iGameEnemy*> tGameEnemySet;

class cGameMusicHandler : public kes::iUpdateable {
 public:
  /// Takes the engine's music handler from the sound module of apInit's engine, which must exist.
  explicit cGameMusicHandler(cInit* apInit);
  virtual ~cGameMusicHandler();

  cGameMusicHandler(const cGameMusicHandler&) = delete;
  cGameMusicHandler& operator=(const cGameMusicHandler&) = delete;

  //------------------------------------------------------------------------------------
  // Requests (the game's script functions, the player's death)

  /// Asks for asFile at level alPrio (clamped to 0..10). The same file already at that level changes nothing; at or
  /// above the playing level it plays at once, fading in at afFade volume per second, else it waits in its level.
  /// afVolume 0 to 1.
  void Play(const kes::tString& asFile, bool abLoop, float afVolume, float afFade, int alPrio);
  /// Withdraws the request of level alPrio (clamped to 0..10); when it was playing, its song fades out at afFade per
  /// second and the highest looping request takes over.
  void Stop(float afFade, int alPrio);
  /// Starts the highest looping request; non-looping requests met above it on the way are dropped.
  void PlayHighestPriority();

  //------------------------------------------------------------------------------------
  // Enemies hunting the player (an enemy adds itself when its hunt starts, removes itself when it ends)

  void AddAttacker(iGameEnemy* apEnemy);
  void RemoveAttacker(iGameEnemy* apEnemy);
  bool AttackerExist(iGameEnemy* apEnemy);

  //------------------------------------------------------------------------------------
  // Maps and save games

  void OnWorldLoad();
  /// Forgets the attackers and runs 6 seconds of updates at once, so that attack music whose attackers are gone is
  /// stopped before the next map.
  void OnWorldExit();
  void SaveToGlobal(cGameMusicHandler_GlobalSave* apSave);
  /// Restores the levels and flags; plays nothing (the save handler restores the engine's song itself).
  void LoadFromGlobal(cGameMusicHandler_GlobalSave* apSave);

  //------------------------------------------------------------------------------------
  // Updater

  void OnStart() override {}
  /// afTimeStep in seconds.
  void Update(float afTimeStep) override;
  /// Empties every level, the attackers and the automatic music's state; the engine's song keeps playing.
  void Reset() override;

 protected:
  /// Where the player stands: its character body's feet. False while there is no player body.
  virtual bool GetPlayerFeetPosition(kes::cVector3f& avPos);
  /// The current map's enemies in the map handler's order.
  virtual tGameEnemyIterator GetEnemyIterator();

 private:
  /// Priorities come from the map scripts: anything outside 0..mlMaxPrio is brought into it.
  int ClampPrio(int alPrio) const;
  void UpdateEnemyClose(float afTimeStep);
  void UpdateAttack(float afTimeStep);

  cInit* mpInit;
  kes::cMusicHandler* mpEngineMusicHandler;
  std::vector<cGameMusic> mvGameMusic;
  int mlMaxPrio;
  int mlCurrentMaxPrio;

  tGameEnemySet msetAttackers;
  bool mbAttackPlaying;
  /// Seconds attackers have been present without attack music.
  float mfAttackStartCount;
  /// Seconds attack music has run without attackers.
  float mfAttackStopCount;

  bool mbEnemyClosePlaying;
  /// Seconds during which an enemy was close, in all: never set back but by Reset.
  float mfEnemyCloseCount;

  /// What GetEnemyIterator walks when there is no map handler.
  tGameEnemyList mlstNoEnemies;
};
