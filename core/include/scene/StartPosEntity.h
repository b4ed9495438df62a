#pragma once
// A start position of a map: where the player may enter, by name.

#include "math/MathTypes.h"
#include "system/SerializeClass.h"

namespace kes {

/// Owned by its world. Registered with the serializer as "cStartPosEntity".
// clang-format off
class cStartPosEntity : public iSerializable {
  kSerializableClassInit(cStartPosEntity)

 public:
  cStartPosEntity() : m_mtxTransform(cMatrixf::Identity) {}
  explicit cStartPosEntity(const tString& asName) : m_mtxTransform(cMatrixf::Identity), msName(asName) {}

  cMatrixf& GetWorldMatrix() { return m_mtxTransform; }
  void SetMatrix(const cMatrixf& a_mtxTrans) { m_mtxTransform = a_mtxTrans; }
  const tString& GetName() const { return msName; }

  /// The start position's world transform; the creator sets it after creation.
  cMatrixf m_mtxTransform;
  tString msName;
};
// clang-format on

}  // namespace kes
