#include "PreMenu.h"

#include "StandInScreen.h"

cPreMenu::cPreMenu(cInit* apInit) : iUpdateable("PreMenu"), mpInit(apInit) {}

cPreMenu::~cPreMenu() = default;

void cPreMenu::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "PreMenu", eButtonHandlerState_PreMenu, 1);
}
