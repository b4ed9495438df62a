#include "PlayerDamage.h"

cPlayerDamage::cPlayerDamage(cInit* apInit) : mpInit(apInit) {}
cPlayerDamage::~cPlayerDamage() = default;
void cPlayerDamage::Start(float, ePlayerDamageType) {}
void cPlayerDamage::Update(float) {}
void cPlayerDamage::Draw() {}
