#pragma once
// The game's music by priority levels: map scripts, close enemies and attacks ask for songs and the highest level plays.

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class iGameEnemy;
class cSavedWorld;

class cGameMusicHandler : public kes::iUpdateable {
 public:
  explicit cGameMusicHandler(cInit* apInit);
  ~cGameMusicHandler();

  void OnWorldExit();
  void OnWorldLoad();
  void RemoveAttacker(iGameEnemy* apEnemy);

 private:
  cInit* mpInit;
};
