#pragma once
// A hold on a physics joint by something that does not own it: a lever's or a wheel's hinge, an
// entity's joints, a controller's joint. The joint's world may delete it at any time (a break, a
// script's or a load's destroy, the map left); the hold then reads null, never the deleted joint
// or another one made at its address.

namespace kes {

class iPhysicsJoint;

/// Reads as a joint pointer (compare it, test it, call through it), but each read looks the
/// joint up anew, so a read after the joint's destruction is null. Keep what a read gives only
/// within the frame it was read in.
class cPhysicsJointRef {
 public:
  cPhysicsJointRef() = default;
  cPhysicsJointRef(iPhysicsJoint* apJoint) { Set(apJoint); }
  cPhysicsJointRef& operator=(iPhysicsJoint* apJoint) {
    Set(apJoint);
    return *this;
  }

  /// The joint while it exists, has not broken and is not waiting to be destroyed at the end of
  /// a step; null otherwise, and when none is held. A broken joint is deleted at its world's next
  /// step and is never saved: it counts as gone from the break on.
  iPhysicsJoint* Get() const;
  operator iPhysicsJoint*() const { return Get(); }
  iPhysicsJoint* operator->() const { return Get(); }
  /// Whether a joint was given, whether or not it still exists.
  bool IsSet() const { return mlSerial != 0; }
  /// Whether a joint was given and has since gone.
  bool IsGone() const { return IsSet() && Get() == nullptr; }
  void Reset() { mlSerial = 0; }

 private:
  void Set(iPhysicsJoint* apJoint);

  /// The joint's serial (iPhysicsJoint::GetSerial): no two joints of a run share one.
  unsigned long long mlSerial = 0;
};

}  // namespace kes
