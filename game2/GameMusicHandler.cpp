#include "GameMusicHandler.h"

cGameMusicHandler::cGameMusicHandler(cInit* apInit) : iUpdateable("GameMusicHandler"), mpInit(apInit) {}

cGameMusicHandler::~cGameMusicHandler() = default;

void cGameMusicHandler::Play(const kes::tString&, bool, float, float, int) {}  // placeholder
