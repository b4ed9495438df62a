#pragma once
// A hold on a physics body by something that does not own it: the player's hand, a socket, an
// enemy or a state that keeps a body beyond the frame in which it found it. The body's world
// may destroy it at any time (an item taken into the inventory, an object broken, a script's
// removal, the map left); the hold then reads null, never the deleted body or another one made
// at its address.

namespace kes {

class iPhysicsBody;

/// Reads as a body pointer (compare it, test it, call through it), but each read looks the body
/// up anew, so a read after the body's destruction is null. Keep what a read gives only within
/// the frame it was read in.
class cPhysicsBodyRef {
 public:
  cPhysicsBodyRef() = default;
  cPhysicsBodyRef(iPhysicsBody* apBody) { Set(apBody); }
  cPhysicsBodyRef& operator=(iPhysicsBody* apBody) {
    Set(apBody);
    return *this;
  }

  /// The body while it exists and is not waiting to be destroyed at the end of a step; null
  /// otherwise, and when none is held.
  iPhysicsBody* Get() const;
  operator iPhysicsBody*() const { return Get(); }
  iPhysicsBody* operator->() const { return Get(); }
  /// Whether a body was given, whether or not it still exists.
  bool IsSet() const { return mlSerial != 0; }
  /// Whether a body was given and has since gone.
  bool IsGone() const { return IsSet() && Get() == nullptr; }
  /// Whether the body held is apBody; false for a null apBody and once the body is gone.
  bool Is(const iPhysicsBody* apBody) const { return apBody != nullptr && Get() == apBody; }
  void Reset() { mlSerial = 0; }

 private:
  void Set(iPhysicsBody* apBody);

  /// The body's serial (iEntity::GetSerial): no two bodies of a run share one.
  unsigned long long mlSerial = 0;
};

}  // namespace kes
