#include "Credits.h"

cCredits::cCredits(cInit* apInit) : cStandInScreen(apInit, "Credits", "Ending", eButtonHandlerState_Credits, 0) {}
