#include "PlayerState_Throw.h"

cPlayerState_Throw::cPlayerState_Throw(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Throw) {}

void cPlayerState_Throw::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_Throw::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_Throw::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
