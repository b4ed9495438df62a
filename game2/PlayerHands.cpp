#include "PlayerHands.h"

cPlayerHands::cPlayerHands(cInit* apInit) : iUpdateable("FadeHandler"), mpInit(apInit) {}

cPlayerHands::~cPlayerHands() = default;
