#include "PlayerGlowStick.h"

cPlayerGlowStick::cPlayerGlowStick(cInit* apInit) : mpInit(apInit) {}

cPlayerGlowStick::~cPlayerGlowStick() = default;

eHandModelHeld cPlayerGlowStick::ModelHeld() { return eHandModelHeld::No; }
void cPlayerGlowStick::PutModelInHand(bool abX) { (void)abX; }

void cPlayerGlowStick::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  if (mbActive)
    PutModelInHand(true);
  else if (ModelHeld() == eHandModelHeld::Yes)
    PutModelInHand(false);
}
