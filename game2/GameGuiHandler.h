#pragma once
// Stand-in for the script-driven game GUI: no screen GUI is ever open yet.

#include "game/Updateable.h"

class cInit;

class cGameGuiHandler : public kes::iUpdateable {
 public:
  explicit cGameGuiHandler(cInit* apInit);
  ~cGameGuiHandler();
  void CloseScreenGui(bool abLater) { (void)abLater; }
  bool HasOpenScreenGui() { return false; }
 private:
  cInit* mpInit;
};
