#pragma once
// A 2D scene-graph node: moving it moves its child nodes by the same offset and makes its
// 2D entities file themselves again in the 2D grid.

#include "math/MathTypes.h"
#include "scene/Node.h"

namespace kes {

class cNode2D : public iNode {
 public:
  /// Position, rotation and scale all zero. Child nodes are deleted with the node.
  cNode2D();
  virtual ~cNode2D();

  /// A new 2D child (2D nodes keep no parent).
  iNode* CreateChild() override;
  cNode2D* CreateChild2D();

  /// Stores the position, re-places every attached 2D entity at its own position and moves
  /// every child node by the same offset, recursively.
  void SetPosition(const cVector3f& avPos);
  /// Do nothing: 2D nodes neither turn nor scale.
  void SetRotation(const cVector3f& avRot);
  void SetScale(const cVector3f& avScale);

  const cVector3f& GetPosition() const { return mvPosition; }

 private:
  cVector3f mvPosition;
  cVector3f mvRotation;
  cVector3f mvScale;
};

}  // namespace kes
