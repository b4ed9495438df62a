// The priority-ordered collection of save records.

#include "system/SaveDataHandler.h"

#include "system/SaveData.h"

namespace kes {

void cSaveDataHandler::Add(iSaveData* apData) {
  // A multimap inserts after the existing entries of an equal key.
  m_mapSaveData.insert(tSaveDataMap::value_type(apData->GetSaveCreatePrio(), apData));
}

cSaveDataIterator cSaveDataHandler::GetIterator() { return cSaveDataIterator(&m_mapSaveData); }

size_t cSaveDataHandler::Size() { return m_mapSaveData.size(); }

void cSaveDataHandler::Clear() { m_mapSaveData.clear(); }

void cSaveDataHandler::AddVoidPtr(void* apPtr) { Add(*static_cast<iSaveData**>(apPtr)); }

void cSaveDataHandler::AddVoidClass(void* apClass) { Add(static_cast<iSaveData*>(apClass)); }

iContainerIterator* cSaveDataHandler::CreateIteratorPtr() { return new cSaveDataIterator(&m_mapSaveData); }

}  // namespace kes
