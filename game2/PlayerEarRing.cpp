#include "PlayerEarRing.h"

cPlayerEarRing::cPlayerEarRing(cInit* apInit, cPlayer* apPlayer) : mpInit(apInit), mpPlayer(apPlayer) {}
void cPlayerEarRing::Start(float) {}
void cPlayerEarRing::Stop(bool) {}
void cPlayerEarRing::Update(float) {}
void cPlayerEarRing::Reset() {}
kes::cSoundEntry* cPlayerEarRing::LiveEntry() { return mpSoundEntry; }
void cPlayerEarRing::FadeOut() {}
