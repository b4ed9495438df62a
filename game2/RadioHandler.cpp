#include "RadioHandler.h"

cRadioHandler::cRadioHandler(cInit* apInit) : iUpdateable("RadioHandler"), mpInit(apInit) {}

cRadioHandler::~cRadioHandler() = default;
