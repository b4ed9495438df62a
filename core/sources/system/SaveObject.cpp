// Ids and the base save and load steps of savable objects.

#include "system/SaveObject.h"

#include "system/SaveData.h"

namespace kes {

int iSaveObject::_mlGlobalIdCount = 0;

iSaveObject::iSaveObject() : mpSaveData(nullptr), mlSaveObjectId(_mlGlobalIdCount), mbIsSaved(true) {
  // Counted unsigned: the step past the largest int wraps instead of overflowing.
  _mlGlobalIdCount = static_cast<int>(static_cast<unsigned int>(_mlGlobalIdCount) + 1u);
  if (_mlGlobalIdCount < 0) _mlGlobalIdCount = 0;
}

void iSaveObject::SaveToSaveData(iSaveData* apSaveData) { apSaveData->mlSaveDataId = mlSaveObjectId; }

void iSaveObject::LoadFromSaveData(iSaveData* apSaveData) {
  mlSaveObjectId = apSaveData->mlSaveDataId;
  mpSaveData = apSaveData;
}

void iSaveObject::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  (void)apGame;
}

}  // namespace kes
