#include "PlayerHealth.h"

cPlayerHealth::cPlayerHealth(cInit* apInit) : mpInit(apInit) {}
cPlayerHealth::~cPlayerHealth() = default;
void cPlayerHealth::Reset() {}
void cPlayerHealth::Update(float) {}
void cPlayerHealth::Draw() {}
