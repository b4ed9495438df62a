#include "GameSoundEnvHandler.h"

cGameSoundEnvHandler::cGameSoundEnvHandler(cInit* apInit) : iUpdateable("SoundEnvHandler"), mpInit(apInit) {}

cGameSoundEnvHandler::~cGameSoundEnvHandler() = default;

void cGameSoundEnvHandler::AddSaveData(cSavedWorld*) {}
void cGameSoundEnvHandler::LoadSaveData(cSavedWorld*) {}
