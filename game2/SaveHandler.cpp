// The in-memory saved maps: stored when a map is left, put back when it is entered again.
#include "SaveHandler.h"

#include "GameSoundEnvHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "system/Log.h"

cSaveHandler::cSaveHandler(cInit* apInit) : iUpdateable("SaveHandler"), mpInit(apInit), mpSavedGame(new cSavedGame()) {
  Reset();
}

cSaveHandler::~cSaveHandler() { delete mpSavedGame; }

void cSaveHandler::SaveData(const kes::tString& asName) {
  cSavedWorld* pSavedWorld = mpSavedGame->GetSavedWorld(asName);
  pSavedWorld->Reset();

  if (mpInit->mpPlayer) mpInit->mpPlayer->AddSaveData(pSavedWorld);
  if (mpInit->mpMapHandler) mpInit->mpMapHandler->AddSaveData(pSavedWorld);
  if (mpInit->mpSoundEnvHandler) mpInit->mpSoundEnvHandler->AddSaveData(pSavedWorld);
}

void cSaveHandler::LoadData(const kes::tString& asName) {
  cSavedWorld* pSavedWorld = mpSavedGame->GetSavedWorld(asName);

  // The player looks up the entities the map handler recreates, so the map handler goes first.
  if (mpInit->mpMapHandler) mpInit->mpMapHandler->LoadSaveData(pSavedWorld);
  if (mpInit->mpPlayer) mpInit->mpPlayer->LoadSaveData(pSavedWorld);
  if (mpInit->mpSoundEnvHandler) mpInit->mpSoundEnvHandler->LoadSaveData(pSavedWorld);
}

bool cSaveHandler::AutoSave(const kes::tWString& asDir, int alMaxSaves) {
  (void)alMaxSaves;
  kes::Log("Saving the game to '%s' is not possible yet: save files come later\n",
           kes::cString::To8Char(asDir).c_str());
  return false;
}

void cSaveHandler::AutoLoad(const kes::tWString& asDir) {
  kes::Log("Loading a game from '%s' is not possible yet: save files come later\n",
           kes::cString::To8Char(asDir).c_str());
}

void cSaveHandler::Reset() { mpSavedGame->Reset(); }
