#pragma once
// The bounding volume every 3D entity, light, body, area and sector carries: a local box
// plus the owner's transform, from which the world-space box, its size, centre and sphere
// radius are derived lazily after a change. Serializable as "cBoundingVolume".

#include <list>

#include "math/MathTypes.h"
#include "math/ShadowVolumeBV.h"
#include "system/SerializeClass.h"

namespace kes {

class iLowLevelGraphics;

/// A vertex array queued for cBoundingVolume::CreateFromPoints; not owned.
class cBVTempArray {
 public:
  cBVTempArray(const float* apArray, int alSize) : mpArray(apArray), mlSize(alSize) {}

  const float* mpArray;
  int mlSize;  // number of points
};

typedef std::list<cBVTempArray> tBVTempArrayList;

/// Axis-aligned local box plus transform. The world box is the box around the eight local
/// corners turned by the transform's rotation and scale, placed at the transform's
/// translation. Reads through the updating getters rebuild what a change made stale: a
/// pure move costs three additions, a new transform or box transforms the eight corners.
class cBoundingVolume : public iSerializable {
  kSerializableClassInit(cBoundingVolume)

      public :
      /// Zero box at the origin, identity transform.
      cBoundingVolume();

  //------------------------------------------------------------------------------------
  // Setting up

  void SetTransform(const cMatrix<float>& a_mtxTransform);
  /// Writes only the transform's translation column.
  void SetPosition(const cVector3<float>& avPos);
  void SetLocalMinMax(const cVector3<float>& avMin, const cVector3<float>& avMax);
  /// A box of that size centred on the local origin.
  void SetSize(const cVector3<float>& avSize);

  /// Queues afArray (alSize points) for CreateFromPoints; the caller keeps the data alive
  /// until then.
  void AddArrayPoints(const float* apArray, int alSize);
  /// Sets the local box to the extent of every queued point (alStride floats between
  /// points, x, y, z first) and empties the queue. With nothing queued the box stays
  /// inverted (minimum 100000, maximum -100000).
  void CreateFromPoints(int alStride);

  //------------------------------------------------------------------------------------
  // Plain reads (no update)

  const cMatrix<float>& GetTransform() const { return m_mtxTransform; }
  cVector3<float> GetPosition() const { return m_mtxTransform.GetTranslation(); }
  const cVector3<float>& GetLocalMax() const { return mvLocalMax; }
  const cVector3<float>& GetLocalMin() const { return mvLocalMin; }
  /// The centre of the transformed box relative to the position, as last computed.
  const cVector3<float>& GetLocalCenter() const { return mvPivot; }

  //------------------------------------------------------------------------------------
  // Updating reads

  /// World box maximum and minimum.
  cVector3<float> GetMax();
  cVector3<float> GetMin();
  cVector3<float> GetSize();
  /// Radius of a sphere around the world box, from its centre.
  float GetRadius();
  cVector3<float> GetWorldCenter();

  /// Rebuilds what a change made stale; does nothing when nothing changed.
  void UpdateSize();

  //------------------------------------------------------------------------------------
  // Shadows

  /// The shadow volume a point light at avLightPos casts from the world box, extruded by
  /// afLightRange * sqrt(2); null when the light lies inside the box. The volume is this
  /// object's own member and is rebuilt whenever abForce is set or the box changed.
  cShadowVolumeBV* GetShadowVolume(const cVector3<float>& avLightPos, float afLightRange, bool abForce);
  /// Debug view of the shadow volume for that light: a white line inward from the centre for
  /// every cap plane, every silhouette quad in purple with a white line inward from its first
  /// edge. Additive blending, no depth writes, while it draws.
  void DrawEdges(const cVector3<float>& avLightPos, float afLightRange, iLowLevelGraphics* apLowLevelGraphics);

 private:
  // Saved members, in the order they are registered.
  cMatrix<float> m_mtxTransform;
  cVector3<float> mvLocalMax;
  cVector3<float> mvLocalMin;
  cVector3<float> mvMax;  // transformed box, relative to the position
  cVector3<float> mvMin;
  cVector3<float> mvPivot;
  cVector3<float> mvWorldMax;
  cVector3<float> mvWorldMin;
  cVector3<float> mvPosition;  // saved and copied only; nothing sets or reads it
  cVector3<float> mvSize;
  float mfRadius;

  bool mbPositionUpdated;  // the world box must be rebuilt from the position
  bool mbSizeUpdated;      // the transformed box, size, pivot and radius must be rebuilt

  tBVTempArrayList mlstArrays;

  cShadowVolumeBV mShadow;
  bool mbShadowPlanesNeedUpdate;
};

}  // namespace kes
