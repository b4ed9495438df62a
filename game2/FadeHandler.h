#pragma once
// Stand-in for the screen fader: fades finish at once, so it is never active.

#include "game/Updateable.h"

class cInit;

class cFadeHandler : public kes::iUpdateable {
 public:
  explicit cFadeHandler(cInit* apInit);
  ~cFadeHandler();
  void FadeOut(float afTime) { (void)afTime; }
  void FadeIn(float afTime) { (void)afTime; }
  bool IsActive() { return false; }
 private:
  cInit* mpInit;
};
