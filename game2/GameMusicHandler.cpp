#include "GameMusicHandler.h"

cGameMusicHandler::cGameMusicHandler(cInit* apInit) : iUpdateable("GameMusicHandler"), mpInit(apInit) {}

cGameMusicHandler::~cGameMusicHandler() = default;

void cGameMusicHandler::OnWorldExit() {}  // placeholder until the music handler exists
void cGameMusicHandler::OnWorldLoad() {}  // placeholder until the music handler exists
void cGameMusicHandler::RemoveAttacker(iGameEnemy*) {}  // placeholder until the music handler exists

