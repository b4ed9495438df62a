#pragma once
// Geometry both kits share: what a collision is made of, its unit-mass inertia and centre,
// volume, the sample cells that buoyancy weighs, and the stop acceleration of joint limits.

#include <vector>

#include "impl/physkit/PhysicsKit.h"

namespace kes {
namespace physkit {

enum eKitShape {
  eKitShape_Null,
  eKitShape_Box,
  eKitShape_Sphere,
  eKitShape_Cylinder,
  eKitShape_Capsule,
  eKitShape_Compound,
  eKitShape_Tree
};

/// The description of a collision: a primitive with its size and offset, or a compound of such.
struct cKitShapeInfo {
  eKitShape mType = eKitShape_Null;
  /// Box: edge lengths; sphere: radii; cylinder and capsule: (radius, length, radius).
  cVector3f mvSize;
  cKitMatrix m_mtxOffset = cKitMatrix::Identity();
  /// Compound parts, each with its own offset (compounds are flattened: no part is a compound).
  std::vector<cKitShapeInfo> mvParts;
};

/// The placement of a frame given in a_mtxParent's frame (a_mtxLocal), in world space.
cKitMatrix KitMatrixMul(const cKitMatrix& a_mtxParent, const cKitMatrix& a_mtxLocal);

/// (0.2 (target - value) / dt - speed) / dt; 0 when dt <= 0.
float CalcStopAcceleration(float afValue, float afSpeed, float afTarget, float afTimeStep);

/// Volume in m^3 (0 for null and tree; a compound sums its parts).
float ShapeVolume(const cKitShapeInfo& aInfo);
/// Principal moments for a mass of 1 about the centre of mass, and that centre, in the frame the
/// offsets refer to. Rotated offsets keep only the diagonal of the turned tensor.
void CalcUnitInertia(const cKitShapeInfo& aInfo, cVector3f& avInertia, cVector3f& avOrigin);
/// Half extents of the local bounding box of a primitive before its offset.
cVector3f PrimitiveHalfExtents(const cKitShapeInfo& aInfo);

/// The cells a primitive is cut into for buoyancy: centres in the primitive's own frame (before
/// the offset), all of the same half size, with volumes that sum to the primitive's volume.
struct cKitVolumeSamples {
  std::vector<cVector3f> mvCentres;
  cVector3f mvHalfCell;
  float mfCellVolume = 0;
};
cKitVolumeSamples MakeVolumeSamples(const cKitShapeInfo& aPrimitive);

}  // namespace physkit
}  // namespace kes
