#pragma once
// Stand-in for the on-screen message handler: it shows nothing yet.

#include "game/Updateable.h"

class cInit;

class cGameMessageHandler : public kes::iUpdateable {
 public:
  explicit cGameMessageHandler(cInit* apInit);
  ~cGameMessageHandler();
  void OnWorldExit() {}
 private:
  cInit* mpInit;
};
