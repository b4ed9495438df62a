#include "ButtonHandler.h"

cButtonHandler::cButtonHandler(cInit* apInit) : iUpdateable("ButtonHandler"), mpInit(apInit) {}

cButtonHandler::~cButtonHandler() = default;
