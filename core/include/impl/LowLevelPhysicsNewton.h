#pragma once
// The physics back end over our rigid-body kit: every world it makes runs on one kit.

#include "physics/LowLevelPhysics.h"

namespace kes {

namespace physkit {
class iPhysicsKit;
}

class cLowLevelPhysicsNewton : public iLowLevelPhysics {
 public:
  /// Runs on the game's kit (over Bullet), which it owns.
  cLowLevelPhysicsNewton();
  /// Runs on the given kit (tests pass a scripted one); not owned.
  explicit cLowLevelPhysicsNewton(physkit::iPhysicsKit* apKit);
  ~cLowLevelPhysicsNewton() override;

  /// A new cPhysicsWorldNewton on this back end's kit.
  iPhysicsWorld* CreateWorld() override;

  physkit::iPhysicsKit* GetKit() const { return mpKit; }

  cLowLevelPhysicsNewton(const cLowLevelPhysicsNewton&) = delete;
  cLowLevelPhysicsNewton& operator=(const cLowLevelPhysicsNewton&) = delete;

 private:
  physkit::iPhysicsKit* mpKit;
  bool mbOwnsKit;
};

}  // namespace kes
