#include "PlayerState_UseItem.h"

cPlayerState_UseItem::cPlayerState_UseItem(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_UseItem) {}

void cPlayerState_UseItem::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_UseItem::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_UseItem::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
