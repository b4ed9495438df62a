#pragma once
// Maps save-object ids to the objects recreated by a restore and re-links them.

#include <map>

#include "system/Container.h"

namespace kes {

class cGame;
class iSaveObject;

typedef std::multimap<int, iSaveObject*> tSaveObjectMap;
typedef tSaveObjectMap::iterator tSaveObjectMapIt;
typedef cSTLMapIterator<iSaveObject*, tSaveObjectMap, tSaveObjectMapIt> cSaveObjectIterator;

/// Holds borrowed pointers: neither Clear nor the destructor releases the objects.
class cSaveObjectHandler {
 public:
  /// Files the object under its id, after any objects already filed under that id.
  void Add(iSaveObject* apObject);
  /// The first object filed under alId, or null after the warning
  /// "Couldn't find save object with id ...".
  iSaveObject* Get(int alId);
  /// The objects in ascending id order (equal ids in the order added).
  cSaveObjectIterator GetIterator();

  /// Calls every object's SaveDataSetup in ascending id order, then sets the global id
  /// counter past the largest id (to 0 when the handler is empty), so that objects made
  /// afterwards get ids that no restored object has.
  void SetUpAll(cGame* apGame);

  void Clear();
  size_t Size();

 private:
  tSaveObjectMap m_mapSaveObjects;
};

}  // namespace kes
