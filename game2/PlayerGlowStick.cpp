#include "PlayerGlowStick.h"

cPlayerGlowStick::cPlayerGlowStick(cInit* apInit) : mpInit(apInit) {}
cPlayerGlowStick::~cPlayerGlowStick() = default;
void cPlayerGlowStick::SetActive(bool) {}
