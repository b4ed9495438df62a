#include "Credits.h"

#include "StandInScreen.h"

cCredits::cCredits(cInit* apInit) : iUpdateable("Credits"), mpInit(apInit) {}

cCredits::~cCredits() = default;

void cCredits::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "Ending", eButtonHandlerState_Credits, 0);
}
