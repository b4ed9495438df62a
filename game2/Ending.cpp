#include "Ending.h"

cEnding::cEnding(cInit* apInit) : cStandInScreen(apInit, "Credits", "Ending", eButtonHandlerState_Credits, 1) {}
