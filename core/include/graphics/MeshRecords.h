#pragma once
// The plain description records a model carries besides its geometry: physics joints,
// colliders, lights, billboards, beams, references to entity files, particle systems and
// sound entities. The loaders fill their fields; cMesh turns them into world objects when
// the model is placed. Every field starts zeroed. A parent names a sub mesh or bone of the
// instance the created object hangs on; an empty parent means the instance itself.

#include "math/MathTypes.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsJoint.h"
#include "scene/Light3D.h"
#include "system/String.h"

namespace kes {

namespace meshrecord {
/// The all-zero matrix the records start with (the loaders always write their matrices).
inline cMatrixf Zero() { return cMatrixf(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }
}  // namespace meshrecord

/// A physics joint between two bodies of the model.
class cMeshJoint {
 public:
  ePhysicsJointType mType = ePhysicsJointType_Ball;
  tString msName;
  bool mbCollide = false;
  /// Model space.
  cVector3f mvPivot{0, 0, 0};
  /// Model space, unit length.
  cVector3f mvPinDir{0, 0, 0};
  /// Degrees for ball and hinge, metres for slider and screw.
  float mfMax = 0;
  /// Same units; the hinge keeps it as a positive number of degrees below zero.
  float mfMin = 0;
  /// A sub mesh name, or a bone name for a skeletal model.
  tString msChildBody;
  /// Empty: the joint holds the child to the world.
  tString msParentBody;
};

/// One collision primitive.
class cMeshCollider {
 public:
  /// The sub mesh group or bone the collider belongs to; empty for the whole model.
  tString msGroup;
  /// Box, sphere, cylinder or capsule; any other kind yields no shape.
  eCollideShapeType mType = eCollideShapeType_Null;
  /// Box: edge lengths; sphere: radii; cylinder and capsule: x radius, y height.
  cVector3f mvSize{0, 0, 0};
  cMatrixf m_mtxOffset = meshrecord::Zero();
};

class cMeshLight {
 public:
  tString msParent;
  /// Light file applied after creation; empty for none.
  tString msFile;
  tString msName;
  /// Point or spot; any other value creates nothing.
  eLight3DType mType = eLight3DType_Point;
  cMatrixf m_mtxTransform = meshrecord::Zero();
  cColor mDiffuseColor;
  /// Far attenuation.
  float mfRadius = 0;
  /// Spot light field of view, radians.
  float mfFOV = 0;
  bool mbCastShadows = false;
};

class cMeshBillboard {
 public:
  tString msParent;
  tString msFile;
  tString msName;
  cVector2f mvSize{0, 0};
  cVector3f mvPosition{0, 0, 0};
  cVector3f mvAxis{0, 0, 0};
  float mfOffset = 0;
};

/// A beam between two ends that may hang on different parts.
class cMeshBeam {
 public:
  tString msFile;
  tString msName;
  tString msStartParent;
  cVector3f mvStartPosition{0, 0, 0};
  tString msEndParent;
  cVector3f mvEndPosition{0, 0, 0};
};

/// Another entity file placed as part of this model.
class cMeshReference {
 public:
  tString msParent;
  tString msName;
  tString msFile;
  /// Relative to the parent, or to the model without one.
  cMatrixf m_mtxTransform = meshrecord::Zero();
};

class cMeshParticleSystem {
 public:
  tString msParent;
  /// The particle file's data name.
  tString msType;
  tString msName;
  cMatrixf m_mtxTransform = meshrecord::Zero();
  cVector3f mvSize{0, 0, 0};
};

class cMeshSoundEntity {
 public:
  tString msParent;
  /// The sound entity data name.
  tString msType;
  tString msName;
  cVector3f mvPosition{0, 0, 0};
};

}  // namespace kes
