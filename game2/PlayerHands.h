#pragma once
// Stand-in for the player's hands and the models they hold: nothing is held yet.

#include "game/Updateable.h"

class cInit;

class cPlayerHands : public kes::iUpdateable {
 public:
  explicit cPlayerHands(cInit* apInit);
  ~cPlayerHands();

  void OnWorldExit() {}
  void OnWorldLoad() {}

 private:
  cInit* mpInit;
};
