#include "FadeHandler.h"

cFadeHandler::cFadeHandler(cInit* apInit) : iUpdateable("FadeHandler"), mpInit(apInit) {}

cFadeHandler::~cFadeHandler() = default;
