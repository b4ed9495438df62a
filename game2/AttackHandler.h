#pragma once
// Stand-in for the attack handler: nothing attacks yet.

#include "game/Updateable.h"

class cInit;

class cAttackHandler : public kes::iUpdateable {
 public:
  explicit cAttackHandler(cInit* apInit);
  ~cAttackHandler();

 private:
  cInit* mpInit;
};
