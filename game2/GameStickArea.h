#pragma once
// Stand-in for a stick area until the areas' own module exists: an area of a size that holds
// no body yet.

#include "GameEntity.h"

namespace kes {
class iPhysicsBody;
}

class cGameStickArea : public iGameEntity {
 public:
  cGameStickArea(cInit* apInit, const kes::tString& asName, const kes::cVector3f& avSize,
                 const kes::cMatrixf& a_mtxTransform);
  /// Leaves the map handler's stick-area list.
  ~cGameStickArea() override;

  /// The body the area holds; null when none.
  kes::iPhysicsBody* GetAttachedBody() { return mpAttachedBody; }
  const kes::cVector3f& GetSize() const { return mvSize; }

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;

 protected:
  kes::iPhysicsBody* mpAttachedBody = nullptr;
  kes::cVector3f mvSize;
};
