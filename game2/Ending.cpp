#include "Ending.h"

#include "StandInScreen.h"

cEnding::cEnding(cInit* apInit) : iUpdateable("Credits"), mpInit(apInit) {}

cEnding::~cEnding() = default;

void cEnding::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "Ending", eButtonHandlerState_Credits, 1);
}
