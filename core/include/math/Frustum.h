#pragma once
// The viewing volume of a camera or spot light: six inward planes from a projection and a
// view matrix, with a bounding sphere, a bounding box, the far corners and a small box
// around the eye. Visibility code classifies bounding volumes against it.

#include <vector>

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"

namespace kes {

class cShadowVolumeBV;
class iLowLevelGraphics;

/// Opposite planes are neighbours, so the planes can be taken as three pairs.
enum eFrustumPlane : int {
  eFrustumPlane_Left = 0,
  eFrustumPlane_Right = 1,
  eFrustumPlane_Bottom = 2,
  eFrustumPlane_Top = 3,
  eFrustumPlane_Near = 4,
  eFrustumPlane_Far = 5,
  eFrustumPlane_LastEnum
};

enum eFrustumCollision : int {
  eFrustumCollision_Inside = 0,
  eFrustumCollision_Outside = 1,
  eFrustumCollision_Intersect = 2,
  eFrustumCollision_LastEnum
};

class cFrustum {
 public:
  /// Every number zero, empty bounding volumes.
  cFrustum();

  /// Stores projection * view and the view matrix with the other values, then rebuilds the
  /// planes, the bounding sphere, the end points and the bounding volume. Distances in
  /// world units, afFOV the full vertical field of view in radians, afAspect width over
  /// height. With abInfFarPlane the far plane takes no part in the volume tests.
  void SetViewProjMatrix(const cMatrix<float>& a_mtxProj, const cMatrix<float>& a_mtxView, float afFarPlane,
                         float afNearPlane, float afFOV, float afAspect, const cVector3<float>& avOrigin,
                         bool abInfFarPlane = false);

  cPlane<float> GetPlane(eFrustumPlane aType) const { return mPlane[aType]; }
  const cVector3<float>& GetOrigin() const { return mvOrigin; }
  /// A cube of edge 2 * near around the eye.
  cBoundingVolume& GetOriginBV() { return mOriginBV; }
  /// The camera's z axis in world space: it points backwards, away from what it sees.
  cVector3<float> GetForward() const;

  /// Box around the eye and the four far corners (identity transform).
  cBoundingVolume& GetBoundingVolume() { return mBoundingVolume; }
  /// Far corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right as the camera sees.
  const cVector3<float>& GetEndPoint(int alIdx) const { return mvEndPoints[alIdx]; }
  const cVector3<float>& GetBoundingSphereCenter() const { return mvBoundingSphereCenter; }
  float GetBoundingSphereRadius() const { return mfBoundingSphereRadius; }

  //------------------------------------------------------------------------------------
  // Volume tests

  /// Sphere test, then the planes; a volume straddling a plane is decided by its box.
  eFrustumCollision CollideBoundingVolume(cBoundingVolume* apBV);
  /// Outside when the two bounding spheres do not touch, else Intersect.
  eFrustumCollision CollideFustrumSphere(cBoundingVolume* apBV);
  /// The planes against the volume's sphere; straddling gives Intersect.
  eFrustumCollision CollideBVSphere(cBoundingVolume* apBV);
  /// The planes against the volume's eight world-box corners and its position.
  eFrustumCollision CollideBVAABB(cBoundingVolume* apBV);

  /// Whether the segment may cross the frustum (conservative).
  bool CheckLineIntersection(const cVector3<float>& avPoint1, const cVector3<float>& avPoint2);
  /// Whether some edge of the quads (four points each) may cross the frustum.
  bool CheckQuadMeshIntersection(const std::vector<cVector3<float>>* apPoints);
  /// Whether a light's shadow volume may reach the view.
  bool CheckVolumeIntersection(cShadowVolumeBV* apVolume);

  /// Debug view: white lines from the origin to the four far corners and between the corners.
  void Draw(iLowLevelGraphics* apLowLevelGraphics);

  //------------------------------------------------------------------------------------
  // Rebuilding steps, run in this order by SetViewProjMatrix.

  void UpdatePlanes();
  void UpdateSphere();
  void UpdateEndPoints();
  void UpdateBV();

 private:
  int PlanesInUse() const { return mbInfFarPlane ? 5 : 6; }

  float mfFarPlane;
  float mfNearPlane;
  float mfAspect;
  float mfFOV;
  bool mbInfFarPlane;

  cVector3<float> mvOrigin;
  cBoundingVolume mOriginBV;

  cMatrix<float> m_mtxViewProj;
  cMatrix<float> m_mtxModelView;
  cPlane<float> mPlane[6];

  float mfBoundingSphereRadius;
  cVector3<float> mvBoundingSphereCenter;

  cBoundingVolume mBoundingVolume;
  cVector3<float> mvEndPoints[4];
};

}  // namespace kes
