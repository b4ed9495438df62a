#include "PlayerLookAt.h"

cPlayerLookAt::cPlayerLookAt(cPlayer* apPlayer) : mpPlayer(apPlayer) {}
void cPlayerLookAt::Reset() {}
void cPlayerLookAt::SetTarget(const kes::cVector3f&, float, float) {}
void cPlayerLookAt::SetZoomTarget(float, float, float) {}
void cPlayerLookAt::SetActive(bool) {}
void cPlayerLookAt::Update(float) {}
