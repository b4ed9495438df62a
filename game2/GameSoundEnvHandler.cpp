#include "GameSoundEnvHandler.h"

cGameSoundEnvHandler::cGameSoundEnvHandler(cInit* apInit) : iUpdateable("SoundEnvHandler"), mpInit(apInit) {}

cGameSoundEnvHandler::~cGameSoundEnvHandler() = default;

void cGameSoundEnvHandler::OnWorldExit() {}  // placeholder until the sound environments exist
void cGameSoundEnvHandler::OnWorldLoad() {}  // placeholder until the sound environments exist
void cGameSoundEnvHandler::AddSaveData(cSavedWorld*) {}
void cGameSoundEnvHandler::LoadSaveData(cSavedWorld*) {}
