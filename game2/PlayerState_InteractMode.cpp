#include "PlayerState_InteractMode.h"

cPlayerState_InteractMode::cPlayerState_InteractMode(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_InteractMode) {}

void cPlayerState_InteractMode::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_InteractMode::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_InteractMode::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
