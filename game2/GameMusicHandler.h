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

  /// Requests asFile at the priority level alPrio; it plays when no higher level plays.
  void Play(const kes::tString& asFile, bool abLoop, float afVolume, float afFade, int alPrio);

 private:
  cInit* mpInit;
};
