#include "PlayerDeath.h"

cPlayerDeath::cPlayerDeath(cInit* apInit) : mpInit(apInit) {}
cPlayerDeath::~cPlayerDeath() = default;
void cPlayerDeath::Start() {}
void cPlayerDeath::Update(float) {}
void cPlayerDeath::Draw() {}
void cPlayerDeath::Reset() {}
