#pragma once
// The physics controller made by the physics world on the rigid-body kit; it needs nothing of
// the kit beyond what its body and joint give.

#include "physics/PhysicsController.h"

namespace kes {

class cPhysicsControllerNewton : public iPhysicsController {
 public:
  cPhysicsControllerNewton(const tString& asName, iPhysicsWorld* apWorld) : iPhysicsController(asName, apWorld) {}
  ~cPhysicsControllerNewton() {}
};

}  // namespace kes
