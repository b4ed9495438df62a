#include "PlayerState_WeaponMelee.h"

cPlayerState_WeaponMelee::cPlayerState_WeaponMelee(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_WeaponMelee) {}

void cPlayerState_WeaponMelee::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_WeaponMelee::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_WeaponMelee::LeaveState(iPlayerState* apNextState) { (void)apNextState; }
