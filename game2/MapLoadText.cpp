#include "MapLoadText.h"

#include "StandInScreen.h"

cMapLoadText::cMapLoadText(cInit* apInit) : iUpdateable("MapLoadText"), mpInit(apInit) {}

cMapLoadText::~cMapLoadText() = default;

void cMapLoadText::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "MapLoadText", eButtonHandlerState_MapLoadText, 1);
}
