#include "MapLoadText.h"

cMapLoadText::cMapLoadText(cInit* apInit) : cStandInScreen(apInit, "MapLoadText", "MapLoadText", eButtonHandlerState_MapLoadText, 1) {}
