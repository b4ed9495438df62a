#include "SaveHandler.h"

cSaveHandler::cSaveHandler(cInit* apInit) : iUpdateable("SaveHandler"), mpInit(apInit) {}

cSaveHandler::~cSaveHandler() = default;

void cSaveHandler::SaveData(const kes::tString&) {}
void cSaveHandler::LoadData(const kes::tString&) {}
void cSaveHandler::AutoSave(const kes::tWString&, int) {}
void cSaveHandler::AutoLoad(const kes::tWString&) {}
