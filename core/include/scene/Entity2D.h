#pragma once
// The base of every object a 2D world places (image entities, bodies, areas, sound sources,
// lights): a position, rotation and scale with their previous values, a world-space bounding
// rectangle that the kind keeps up to date, and its place in a grid map.

#include "math/MathTypes.h"
#include "scene/Entity.h"

namespace kes {

class cGrid2DObject;

class iEntity2D : public iEntity {
 public:
  /// Visible and active; position, rotation, scale, their last values and the box all zero;
  /// in no grid map.
  explicit iEntity2D(const tString& asName);
  /// A grid map that still holds the entity forgets it.
  ~iEntity2D() override;

  /// The box in world space; the kind computes it in UpdateBoundingBox.
  virtual const cRect2f& GetBoundingBox() = 0;
  /// Recomputes the box; true when it was recomputed (and so the grid place may have changed).
  virtual bool UpdateBoundingBox() = 0;

  /// Keeps the old value as the last one, stores the new one and re-places the entity in its
  /// grid map when its box changed.
  virtual void SetPosition(const cVector3f& avPos);
  void SetRotation(const cVector3f& avRot);
  void SetScale(const cVector3f& avScale);

  const cVector3f& GetPosition() const { return mvPosition; }
  const cVector3f& GetRotation() const { return mvRotation; }
  const cVector3f& GetScale() const { return mvScale; }
  const cVector3f& GetLastPosition() const { return mvLastPosition; }
  const cVector3f& GetLastRotation() const { return mvLastRotation; }
  const cVector3f& GetLastScale() const { return mvLastScale; }
  /// Overwrites the last position only (a push out of a wall is not the entity's own move).
  void SetLastPosition(const cVector3f& avPos) { mvLastPosition = avPos; }

  /// The local value plus that of the 2D node the entity hangs on, if any.
  cVector3f GetWorldPosition();
  cVector3f GetWorldRotation();
  cVector3f GetWorldScale();

  /// The entity's place in a grid map; null in none. Only cGridMap2D sets it.
  cGrid2DObject* GetGrid2DObject() const { return mpGridObject; }
  void SetGrid2DObject(cGrid2DObject* apObject) { mpGridObject = apObject; }

 protected:
  /// Re-places the entity with its current box when it has a grid place.
  void UpdateGridPlace();

  cGrid2DObject* mpGridObject;
  cVector3f mvPosition;
  cVector3f mvRotation;
  cVector3f mvScale;
  cVector3f mvLastPosition;
  cVector3f mvLastRotation;
  cVector3f mvLastScale;
  cRect2f mBoundingBox;
};

}  // namespace kes
