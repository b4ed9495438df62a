#include "PlayerState_Push.h"

cPlayerState_Push::cPlayerState_Push(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Push) {}

void cPlayerState_Push::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_Push::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_Push::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
