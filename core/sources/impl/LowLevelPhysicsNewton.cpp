// The physics back end: worlds on the game's kit or on a kit given by a test.
#include "impl/LowLevelPhysicsNewton.h"

#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKitBullet.h"

namespace kes {

cLowLevelPhysicsNewton::cLowLevelPhysicsNewton() : mpKit(new physkit::cPhysicsKitBullet()), mbOwnsKit(true) {}

cLowLevelPhysicsNewton::cLowLevelPhysicsNewton(physkit::iPhysicsKit* apKit) : mpKit(apKit), mbOwnsKit(false) {}

cLowLevelPhysicsNewton::~cLowLevelPhysicsNewton() {
  if (mbOwnsKit) delete mpKit;
}

iPhysicsWorld* cLowLevelPhysicsNewton::CreateWorld() { return new cPhysicsWorldNewton(mpKit); }

}  // namespace kes
