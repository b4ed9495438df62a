#pragma once
// Stand-in for the screen effects: it keeps the depth-of-field switch the settings need.

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class cSavedWorld;

class cEffectHandler : public kes::iUpdateable {
 public:
  explicit cEffectHandler(cInit* apInit);
  ~cEffectHandler();

 private:
  cInit* mpInit;
};
