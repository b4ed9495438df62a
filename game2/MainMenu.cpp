#include "MainMenu.h"

#include "StandInScreen.h"

cMainMenu::cMainMenu(cInit* apInit) : iUpdateable("MainMenu"), mpInit(apInit) {}

cMainMenu::~cMainMenu() = default;

void cMainMenu::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "MainMenu", eButtonHandlerState_MainMenu, 1);
}
