#include "Shooter.h"

#include "StandInScreen.h"

cShooter::cShooter(cInit* apInit) : iUpdateable("Shooter"), mpInit(apInit) {}

cShooter::~cShooter() = default;

void cShooter::SetActive(bool abX) {
  mbActive = abX;
  SwitchStandInScreen(mpInit, abX, "Shooter", eButtonHandlerState_Shooter, 1);
}
