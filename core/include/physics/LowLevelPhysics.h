#pragma once
// The physics back end's interface: makes physics worlds on the rigid-body kit.

namespace kes {

class iPhysicsWorld;

class iLowLevelPhysics {
 public:
  virtual ~iLowLevelPhysics() {}
  /// A new, empty world; the caller owns it.
  virtual iPhysicsWorld* CreateWorld() = 0;
};

}  // namespace kes
