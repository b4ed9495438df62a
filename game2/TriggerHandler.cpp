#include "TriggerHandler.h"

cTriggerHandler::cTriggerHandler(cInit* apInit) : iUpdateable("TriggerHandler"), mpInit(apInit) {}

cTriggerHandler::~cTriggerHandler() = default;

