// Id lookup and the re-linking pass of a restore.

#include "system/SaveObjectHandler.h"

#include "system/Log.h"
#include "system/SaveObject.h"

namespace kes {

void cSaveObjectHandler::Add(iSaveObject* apObject) {
  // A multimap inserts after the existing entries of an equal key.
  m_mapSaveObjects.insert(tSaveObjectMap::value_type(apObject->GetSaveObjectId(), apObject));
}

iSaveObject* cSaveObjectHandler::Get(int alId) {
  // The first entry of an id is the first one added under it.
  tSaveObjectMapIt it = m_mapSaveObjects.lower_bound(alId);
  if (it == m_mapSaveObjects.end() || it->first != alId) {
    Warning("Couldn't find save object with id %d\n", alId);
    return nullptr;
  }
  return it->second;
}

cSaveObjectIterator cSaveObjectHandler::GetIterator() { return cSaveObjectIterator(&m_mapSaveObjects); }

void cSaveObjectHandler::SetUpAll(cGame* apGame) {
  int lMaxId = 0;
  for (tSaveObjectMapIt it = m_mapSaveObjects.begin(); it != m_mapSaveObjects.end(); ++it) {
    if (it->second->GetSaveObjectId() > lMaxId) lMaxId = it->second->GetSaveObjectId();
    it->second->SaveDataSetup(this, apGame);
  }
  if (m_mapSaveObjects.empty()) {
    iSaveObject::_mlGlobalIdCount = 0;
  } else {
    // Counted unsigned: past the largest int the counter restarts at 0.
    const int lNext = static_cast<int>(static_cast<unsigned int>(lMaxId) + 1u);
    iSaveObject::_mlGlobalIdCount = lNext < 0 ? 0 : lNext;
  }
}

void cSaveObjectHandler::Clear() { m_mapSaveObjects.clear(); }

size_t cSaveObjectHandler::Size() { return m_mapSaveObjects.size(); }

}  // namespace kes
