#include "PreMenu.h"

cPreMenu::cPreMenu(cInit* apInit) : cStandInScreen(apInit, "PreMenu", "PreMenu", eButtonHandlerState_PreMenu, 1) {}
