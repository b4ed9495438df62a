#include "PlayerState_Move.h"

cPlayerState_Move::cPlayerState_Move(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Move) {}

void cPlayerState_Move::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_Move::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_Move::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
