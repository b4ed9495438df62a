// Finding a joint from the kit joint its limit callback is given.
#include "impl/PhysicsJointNewton.h"

#include <unordered_map>

namespace kes {

// Every kit joint alive in any world; its callbacks carry neither the kit nor the world.
static std::unordered_map<physkit::cKitJoint*, iPhysicsJoint*> gmapNewtonJoints;

void RegisterNewtonJoint(physkit::cKitJoint* apKitJoint, iPhysicsJoint* apJoint) {
  gmapNewtonJoints[apKitJoint] = apJoint;
}

void UnregisterNewtonJoint(physkit::cKitJoint* apKitJoint) { gmapNewtonJoints.erase(apKitJoint); }

iPhysicsJoint* FindNewtonJoint(physkit::cKitJoint* apKitJoint) {
  auto it = gmapNewtonJoints.find(apKitJoint);
  return it == gmapNewtonJoints.end() ? nullptr : it->second;
}

}  // namespace kes
