#pragma once
// Offers the short-lived perception triggers (heard sounds among them) to the enemies that listen for them.

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class cSavedWorld;

class cTriggerHandler : public kes::iUpdateable {
 public:
  explicit cTriggerHandler(cInit* apInit);
  ~cTriggerHandler();

 private:
  cInit* mpInit;
};
