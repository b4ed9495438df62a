#include "MainMenu.h"

cMainMenu::cMainMenu(cInit* apInit) : cStandInScreen(apInit, "MainMenu", "MainMenu", eButtonHandlerState_MainMenu, 1) {}
