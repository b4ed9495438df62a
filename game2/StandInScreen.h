#pragma once
// What every full-screen stand-in does when it opens or closes, until the real screens exist:
// switch the updater's container and the button handler's state.

#include "system/String.h"

#include "ButtonHandler.h"

class cInit;

/// Opening switches to asContainer and aOpenState; closing back to "Default" and
/// aCloseState (no state change when aCloseState is 0).
void SwitchStandInScreen(cInit* apInit, bool abActive, const kes::tString& asContainer, eButtonHandlerState aOpenState,
                         int alCloseState);
