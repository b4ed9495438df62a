#pragma once
// The base of every object the XML serializer saves and loads.

#include "system/String.h"

namespace kes {

/// Every registered class derives from this, as its first polymorphic base: the
/// serializer finds members at byte offsets from the iSerializable address, so that
/// address must be the start of the object. Classes get their override from
/// kSerializableClassInit (system/SerializeClass.h).
class iSerializable {
 public:
  /// The registered name of the object's most derived class.
  virtual tString Serialize_GetTopClass() const = 0;

  /// Objects made by class factories are deleted through this base.
  virtual ~iSerializable() {}
};

}  // namespace kes
