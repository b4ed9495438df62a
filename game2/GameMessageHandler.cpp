#include "GameMessageHandler.h"

cGameMessageHandler::cGameMessageHandler(cInit* apInit) : iUpdateable("GameMessageHandler"), mpInit(apInit) {}

cGameMessageHandler::~cGameMessageHandler() = default;
