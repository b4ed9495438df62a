#include "GameMusicHandler.h"

cGameMusicHandler::cGameMusicHandler(cInit* apInit) : iUpdateable("GameMusicHandler"), mpInit(apInit) {}

cGameMusicHandler::~cGameMusicHandler() = default;

