#pragma once
// A 3D camera: position, view angles and projection, with a scene node that carries the
// entities attached to it.
// Stand-in until the scene module is built: only the position.

#include "math/MathTypes.h"

namespace kes {

class cCamera3D {
 public:
  void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }
  const cVector3f& GetPosition() const { return mvPosition; }

 private:
  cVector3f mvPosition;
};

}  // namespace kes
