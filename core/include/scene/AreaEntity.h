#pragma once
// An area of a map as the map loader read it: a named, typed box from which the game's area
// loaders make the game's area objects.

#include "math/MathTypes.h"
#include "system/SerializeClass.h"

namespace kes {

/// Owned by its world. Registered with the serializer as "cAreaEntity".
// clang-format off
class cAreaEntity : public iSerializable {
  kSerializableClassInit(cAreaEntity)

 public:
  cAreaEntity() : m_mtxTransform(cMatrixf::Zero), mvSize(0, 0, 0) {}
  explicit cAreaEntity(const tString& asName) : msName(asName), m_mtxTransform(cMatrixf::Zero), mvSize(0, 0, 0) {}

  tString msName;
  /// The area kind; picks the game's area loader.
  tString msType;
  /// The area's world transform (all zero until the loader sets it).
  cMatrixf m_mtxTransform;
  /// The box's full extent in world units.
  cVector3f mvSize;
};
// clang-format on

}  // namespace kes
