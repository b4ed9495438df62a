#include "DemoEndText.h"

#include "StandInScreen.h"

cDemoEndText::cDemoEndText(cInit* apInit) : iUpdateable("PreMenu"), mpInit(apInit) {}

cDemoEndText::~cDemoEndText() = default;

void cDemoEndText::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "DemoEndText", eButtonHandlerState_DemoEndText, 0);
}
