#pragma once
// Collects the save records of a save, ordered by their class's creation priority.

#include <map>

#include "system/Container.h"

namespace kes {

class iSaveData;

typedef std::multimap<int, iSaveData*> tSaveDataMap;
typedef tSaveDataMap::iterator tSaveDataMapIt;
typedef cSTLMapIterator<iSaveData*, tSaveDataMap, tSaveDataMapIt> cSaveDataIterator;

/// As a serializer container it holds record pointers (type code 101). Holds borrowed
/// pointers: neither Clear nor the destructor releases the records.
class cSaveDataHandler : public iContainer {
 public:
  typedef iSaveData* tValueType;

  /// Files the record under its GetSaveCreatePrio, after the records of equal priority.
  void Add(iSaveData* apData);
  /// The records lowest priority first, equal priorities in the order added.
  cSaveDataIterator GetIterator();

  size_t Size() override;
  void Clear() override;
  /// apPtr is the address of an iSaveData pointer; adds that record.
  void AddVoidPtr(void* apPtr) override;
  /// apClass is the address of a record; adds the record itself (no copy).
  void AddVoidClass(void* apClass) override;
  iContainerIterator* CreateIteratorPtr() override;

 private:
  tSaveDataMap m_mapSaveData;
};

}  // namespace kes
