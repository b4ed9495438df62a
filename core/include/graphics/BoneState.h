#pragma once
// The animated node a mesh entity keeps for one bone (or one model node), which a ragdoll
// body can follow or drive, and which a bone collider body can follow.

#include "physics/PhysicsBodyRef.h"
#include "scene/Node3D.h"

namespace kes {

class iPhysicsBody;

class cBoneState : public cNode3D {
 public:
  /// A node (both arguments go to cNode3D) without bodies.
  cBoneState(const tString& asName, bool abAutoDeleteChildren);
  /// Only the node's destruction: the bodies belong to their physics world.
  ~cBoneState() override;

  /// The ragdoll body that follows or drives this bone; not owned.
  void SetBody(iPhysicsBody* apBody) { mpBody = apBody; }
  iPhysicsBody* GetBody() const { return mpBody; }
  /// The body that follows the animated bone for collision tests; not owned.
  void SetColliderBody(iPhysicsBody* apBody) { mpColliderBody = apBody; }
  iPhysicsBody* GetColliderBody() const { return mpColliderBody; }

  /// The body's placement relative to the bone; its inverse is kept in step.
  void SetBodyMatrix(const cMatrixf& a_mtxBody);
  const cMatrixf& GetBodyMatrix() const { return m_mtxBody; }
  const cMatrixf& GetInvBodyMatrix() const { return m_mtxInvBody; }

 private:
  cPhysicsBodyRef mpBody;
  cMatrixf m_mtxBody;
  cMatrixf m_mtxInvBody;
  cPhysicsBodyRef mpColliderBody;
};

}  // namespace kes
