#include "MapHandler.h"

// Placeholder bodies so that the skeleton links; the map handler replaces them.

cMapHandler::cMapHandler(cInit* apInit) : iUpdateable("MapHandler"), mpInit(apInit) {}
cMapHandler::~cMapHandler() = default;
bool cMapHandler::Load(const kes::tString&, const kes::tString&) { return false; }
void cMapHandler::ChangeMap(const kes::tString&, const kes::tString&, const kes::tString&, const kes::tString&, float,
                            float, kes::tString, kes::tString, kes::tString) {}  // placeholder
void cMapHandler::AddGameEntity(iGameEntity* apEntity) { mpLatestEntity = apEntity; }
iGameEntity* cMapHandler::GetGameEntity(const kes::tString&, bool) { return nullptr; }
void cMapHandler::RemoveGameEntity(iGameEntity*) {}
void cMapHandler::AddGameEnemy(iGameEnemy* apEnemy) { mlstGameEnemies.push_back(apEnemy); }
tGameEnemyIterator cMapHandler::GetGameEnemyIterator() { return tGameEnemyIterator(&mlstGameEnemies); }
void cMapHandler::AddGameItem(cGameItem*) {}
void cMapHandler::RemoveGameItem(cGameItem*) {}
void cMapHandler::AddStickArea(cGameStickArea*) {}
void cMapHandler::RemoveStickArea(cGameStickArea*) {}
cGameStickArea* cMapHandler::GetBodyStickArea(kes::iPhysicsBody*) { return nullptr; }
cGameTimer* cMapHandler::CreateTimer(const kes::tString&, float, const kes::tString&, bool) { return nullptr; }
cGameTimer* cMapHandler::GetTimer(const kes::tString&) { return nullptr; }
void cMapHandler::AddSaveData(cSavedWorld*) {}
void cMapHandler::LoadSaveData(cSavedWorld*) {}
void cMapHandler::SaveToGlobal(cMapHandler_GlobalSave*) {}
void cMapHandler::LoadFromGlobal(cMapHandler_GlobalSave*) {}
