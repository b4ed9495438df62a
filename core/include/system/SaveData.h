#pragma once
// The serializable base of the save records of iSaveObjects.

#include "system/SerializeClass.h"

namespace kes {

class cGame;
class iSaveObject;
class cSaveObjectHandler;

/// Registered as "iSaveData" (abstract, no parent) with its one member mlSaveDataId; record
/// classes name "iSaveData", or a record class derived from it, as their registered parent.
class iSaveData : public iSerializable {
  kSerializableClassInit(iSaveData)
 public:
  /// Creates the live object this record describes (in the current world, or attached to
  /// existing objects), loads it with LoadFromSaveData, registers it and any sub-objects
  /// with apSaveObjectHandler's Add and returns it; null when it cannot be created.
  virtual iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) = 0;
  /// The record class's creation priority: lower values are recreated first.
  virtual int GetSaveCreatePrio() = 0;

  /// The id of the object that wrote the record.
  int mlSaveDataId = 0;
};

}  // namespace kes
