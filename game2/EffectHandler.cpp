#include "EffectHandler.h"

cEffectHandler::cEffectHandler(cInit* apInit) : iUpdateable("EffectHandler"), mpInit(apInit) {}

cEffectHandler::~cEffectHandler() = default;

