#include "PlayerFlare.h"

cPlayerFlare::cPlayerFlare(cInit* apInit) : mpInit(apInit) {}
cPlayerFlare::~cPlayerFlare() = default;
void cPlayerFlare::SetActive(bool) {}
void cPlayerFlare::Update(float) {}
void cPlayerFlare::Reset() {}
float cPlayerFlare::ReadGlowTime() { return 1; }
