#include "Shooter.h"

cShooter::cShooter(cInit* apInit) : cStandInScreen(apInit, "Shooter", "Shooter", eButtonHandlerState_Shooter, 1) {}
