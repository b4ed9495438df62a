#include "AttackHandler.h"

cAttackHandler::cAttackHandler(cInit* apInit) : iUpdateable("AttackHandler"), mpInit(apInit) {}

cAttackHandler::~cAttackHandler() = default;
