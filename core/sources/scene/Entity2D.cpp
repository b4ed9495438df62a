// 2D entities: position, rotation and scale with their last values, re-placed in their grid
// map whenever their box changes.
#include "scene/Entity2D.h"

#include "scene/GridMap2D.h"
#include "scene/Node2D.h"

namespace kes {

iEntity2D::iEntity2D(const tString& asName)
    : iEntity(asName),
      mpGridObject(nullptr),
      mvPosition(0, 0, 0),
      mvRotation(0, 0, 0),
      mvScale(0, 0, 0),
      mvLastPosition(0, 0, 0),
      mvLastRotation(0, 0, 0),
      mvLastScale(0, 0, 0),
      mBoundingBox(0, 0, 0, 0) {}

iEntity2D::~iEntity2D() {
  // A grid map must never hand out an entity that no longer exists.
  if (mpGridObject) mpGridObject->GetGridMap()->RemoveEntity(this);
}

void iEntity2D::UpdateGridPlace() {
  if (UpdateBoundingBox() && mpGridObject) mpGridObject->Update(GetBoundingBox());
}

void iEntity2D::SetPosition(const cVector3f& avPos) {
  mvLastPosition = mvPosition;
  mvPosition = avPos;
  UpdateGridPlace();
}

void iEntity2D::SetRotation(const cVector3f& avRot) {
  mvLastRotation = mvRotation;
  mvRotation = avRot;
  UpdateGridPlace();
}

void iEntity2D::SetScale(const cVector3f& avScale) {
  mvLastScale = mvScale;
  mvScale = avScale;
  UpdateGridPlace();
}

cVector3f iEntity2D::GetWorldPosition() {
  // Only 2D nodes carry 2D entities.
  if (mpParentNode) return static_cast<cNode2D*>(mpParentNode)->GetPosition() + mvPosition;
  return mvPosition;
}

// 2D nodes neither turn nor scale (their rotation and scale stay zero), so the local values
// are the world values.
cVector3f iEntity2D::GetWorldRotation() { return mvRotation; }

cVector3f iEntity2D::GetWorldScale() { return mvScale; }

}  // namespace kes
