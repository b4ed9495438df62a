#pragma once
// A collide shape bound to a kit collision.

#include <vector>

#include "physics/CollideShape.h"
#include "physics/PhysicsWorld.h"

namespace kes {

namespace physkit {
class iPhysicsKit;
class cKitCollision;
class cKitWorld;
}  // namespace physkit

class cCollideShapeNewton : public iCollideShape {
 public:
  /// Null, box, sphere, cylinder and capsule get their kit collision here (avSize as in
  /// iCollideShape::GetSize); mesh and compound ones from CreateFromVertices and
  /// CreateFromShapeVec. apOffsetMtx (copied) places the shape in its body; null for none.
  cCollideShapeNewton(eCollideShapeType aType, const cVector3f& avSize, cMatrixf* apOffsetMtx,
                      physkit::iPhysicsKit* apKit, physkit::cKitWorld* apKitWorld, iPhysicsWorld* apWorld);
  /// Releases the kit collision, then gives back one user of every sub shape through the world.
  ~cCollideShapeNewton() override;

  iCollideShape* GetSubShape(int alIdx) override;
  int GetSubShapeNum() override;

  /// Diagonal inertia (Ixx, Iyy, Izz) for a mass of afMass kg, by kind.
  cVector3f GetInertia(float afMass);

  /// Builds a static triangle tree from every full index triple (faces whose indices fall
  /// outside the vertices are skipped). alVtxStride: floats per vertex, position first. The
  /// kit optimises the tree unless every face lies in one plane.
  void CreateFromVertices(const unsigned int* apIndexArray, int alIndexNum, const float* apVertexArray, int alVtxStride,
                          int alVtxNum);
  /// Builds a compound of the given shapes in order; null entries are skipped and each sub
  /// shape gets one more user. An empty compound touches nothing.
  void CreateFromShapeVec(tCollideShapeVec& avShapes);

  physkit::cKitCollision* GetKitCollision() const { return mpKitCollision; }

 private:
  physkit::iPhysicsKit* mpKit;
  physkit::cKitCollision* mpKitCollision;
  physkit::cKitWorld* mpKitWorld;
  tCollideShapeVec mvSubShapes;
};

}  // namespace kes
