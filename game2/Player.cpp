#include "Player.h"

// Placeholder bodies so that the skeleton links; the stand-in player replaces them.

cPlayer::cPlayer(cInit* apInit) : iUpdateable("Player"), mpInit(apInit) {}
cPlayer::~cPlayer() = default;
void cPlayer::AddSaveData(cSavedWorld*) {}
void cPlayer::LoadSaveData(cSavedWorld*) {}
void cPlayer::AddYaw(float) {}
void cPlayer::AddPitch(float) {}
void cPlayer::MoveForwards(float, float) {}
void cPlayer::MoveSideways(float, float) {}
void cPlayer::Lean(float, float) {}
void cPlayer::Jump() {}
void cPlayer::SetJumpButtonDown(bool) {}
void cPlayer::FootStep() {}
void cPlayer::OnWorldExit() {}
void cPlayer::OnWorldLoad() {}
void cPlayer::ClearCollideScripts() {}
void cPlayer::SetStartPos(const kes::tString&) {}
void cPlayer::StartInventory() {}
void cPlayer::StartInventoryShortCut(int) {}
