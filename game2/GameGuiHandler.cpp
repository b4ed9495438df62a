#include "GameGuiHandler.h"

cGameGuiHandler::cGameGuiHandler(cInit* apInit) : iUpdateable("GameGuiHandler"), mpInit(apInit) {}

cGameGuiHandler::~cGameGuiHandler() = default;
