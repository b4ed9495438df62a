#include "PlayerState_Climb.h"

cPlayerState_Climb::cPlayerState_Climb(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Climb) {}

void cPlayerState_Climb::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_Climb::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_Climb::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
