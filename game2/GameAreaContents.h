#pragma once
// What lies inside an area's box, as the damage, force, liquid, stick and vent areas ask it: the
// area's body, the bodies the current world lists around it, and the shape test against it.

#include <vector>

#include "math/MathTypes.h"

namespace kes {
class iPhysicsBody;
class iPhysicsWorld;
class cCollideData;
class cWorld3D;
}  // namespace kes

class iGameEntity;

/// The area's box body (its first body); null when the loader could not make one.
kes::iPhysicsBody* GetAreaBody(iGameEntity* apArea);

/// The bodies the world's portal container lists for the area body's bounding volume, in the
/// container's order, without those that do not collide or are inactive. Empty without a world
/// or an area body.
std::vector<kes::iPhysicsBody*> GetCollidingBodiesNearArea(kes::cWorld3D* apWorld, kes::iPhysicsBody* apAreaBody);

/// True when the body's bounding volume overlaps the area body's and the physics world's shape
/// test (the body's shape against the area's, one contact point into aCollideData) finds contact.
bool BodyTouchesArea(kes::iPhysicsWorld* apPhysicsWorld, kes::iPhysicsBody* apBody, kes::iPhysicsBody* apAreaBody,
                     kes::cCollideData& aCollideData);

/// The body's centre of mass in world space.
kes::cVector3f GetBodyMassCentre(kes::iPhysicsBody* apBody);
