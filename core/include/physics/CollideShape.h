#pragma once
// The geometry of a physics body: box, sphere, cylinder, capsule, static triangle mesh,
// compound of other shapes, or the null shape, with its size, offset, volume, bounding volume
// and user count.

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"

namespace kes {

class iPhysicsWorld;

/// Shape kinds; the values are stored in save records.
enum eCollideShapeType : int {
  eCollideShapeType_Null = 0,
  eCollideShapeType_Box = 1,
  eCollideShapeType_Sphere = 2,
  eCollideShapeType_Cylinder = 3,
  eCollideShapeType_Capsule = 4,
  eCollideShapeType_ConvexHull = 5,  // no operation makes a shape of this kind
  eCollideShapeType_Mesh = 6,
  eCollideShapeType_Compound = 7,
  eCollideShapeType_LastEnum
};

/// 4/3 π: the volume of a unit sphere.
constexpr float kCollideSphereVolumeFactor = 4.1887903f;

//---------------------------------------------------------------------------------------
/// Made only by a physics world's create operations and given back with
/// iPhysicsWorld::DestroyShape, which deletes the shape once no user is left.
class iCollideShape {
 public:
  iCollideShape(iPhysicsWorld* apWorld)
      : mType(eCollideShapeType_Null), mlUserCount(0), mpWorld(apWorld), mfVolume(0) {}
  virtual ~iCollideShape() {}

  /// A compound's sub shape of that index; any other shape returns itself.
  virtual iCollideShape* GetSubShape(int alIdx) = 0;
  /// A compound's number of sub shapes; 1 for any other shape.
  virtual int GetSubShapeNum() = 0;

  /// Box: edge lengths; sphere: radii; cylinder and capsule: (radius, height, radius); null,
  /// mesh and compound: zero. Metres.
  const cVector3f& GetSize() const { return mvSize; }
  eCollideShapeType GetType() const { return mType; }
  /// Placement in the body's space; identity when none was given.
  const cMatrixf& GetOffset() const { return m_mtxOffset; }
  /// Cubic metres.
  float GetVolume() const { return mfVolume; }
  /// The local box, placed with the offset.
  cBoundingVolume& GetBoundingVolume() { return mBoundingVolume; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }

  /// Bodies and compounds holding the shape.
  int GetUserCount() const { return mlUserCount; }
  void IncUserCount() { ++mlUserCount; }
  void DecUserCount() { --mlUserCount; }
  bool HasUsers() const { return mlUserCount > 0; }

  iCollideShape(const iCollideShape&) = delete;
  iCollideShape& operator=(const iCollideShape&) = delete;

 protected:
  cVector3f mvSize;
  eCollideShapeType mType;
  cMatrixf m_mtxOffset;
  int mlUserCount;
  iPhysicsWorld* mpWorld;
  float mfVolume;
  cBoundingVolume mBoundingVolume;
};

}  // namespace kes
