#include "PlayerState_Grab.h"

cPlayerState_Grab::cPlayerState_Grab(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Grab) {}

void cPlayerState_Grab::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_Grab::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_Grab::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
