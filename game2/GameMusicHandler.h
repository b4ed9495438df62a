#pragma once
// The game's music by priority levels: map scripts, close enemies and attacks ask for songs and the highest level plays.

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class cSavedWorld;

class cGameMusicHandler : public kes::iUpdateable {
 public:
  explicit cGameMusicHandler(cInit* apInit);
  ~cGameMusicHandler();

  void OnWorldExit();
  void OnWorldLoad();

 private:
  cInit* mpInit;
};
