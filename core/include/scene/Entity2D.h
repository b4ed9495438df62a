#pragma once
// The base of the 2D world's entities: a position that the 2D grid files them by.
// Stand-in until the 2D world is built: it only keeps the position.

#include "math/MathTypes.h"
#include "scene/Entity.h"

namespace kes {

class iEntity2D : public iEntity {
 public:
  explicit iEntity2D(const tString& asName) : iEntity(asName) {}

  const cVector3f& GetPosition() const { return mvPosition; }
  /// Sets the position and files the entity again in the 2D grid.
  virtual void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }

 protected:
  cVector3f mvPosition;
};

}  // namespace kes
