#include "DemoEndText.h"

cDemoEndText::cDemoEndText(cInit* apInit) : cStandInScreen(apInit, "PreMenu", "DemoEndText", eButtonHandlerState_DemoEndText, 0) {}
