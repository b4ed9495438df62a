#pragma once
// Stand-in for a stick area until the areas' own module exists: the body it holds.

#include "GameEntity.h"

namespace kes {
class iPhysicsBody;
}

class cGameStickArea : public iGameEntity {
 public:
  cGameStickArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {}

  kes::iPhysicsBody* GetAttachedBody() { return mpAttachedBody; }

 protected:
  kes::iPhysicsBody* mpAttachedBody = nullptr;
};
