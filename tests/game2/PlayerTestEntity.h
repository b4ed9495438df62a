#pragma once
// A game entity of a chosen kind holding chosen bodies, for the player's tests.

#include <vector>

#include "GameEntity.h"

class cPlayerTestEntity : public iGameEntity {
 public:
  cPlayerTestEntity(cInit* apInit, const kes::tString& asName, eGameEntityType aType,
                    const std::vector<kes::iPhysicsBody*>& avBodies = {})
      : iGameEntity(apInit, asName) {
    mType = aType;
    mvBodies = avBodies;
    for (kes::iPhysicsBody* pBody : mvBodies) pBody->SetUserData(this);
  }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
};
