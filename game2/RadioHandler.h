#pragma once
// Stand-in for the radio message handler: no message ever plays yet.

#include "game/Updateable.h"

class cInit;

class cRadioHandler : public kes::iUpdateable {
 public:
  explicit cRadioHandler(cInit* apInit);
  ~cRadioHandler();
  bool IsActive() { return false; }
  void NextMessage() {}
  void OnWorldExit() {}
 private:
  cInit* mpInit;
};
