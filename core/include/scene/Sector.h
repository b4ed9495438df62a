#pragma once
// A sector of a 3D world: a room of the portal container, with the ambient colour of its
// lighting.
// Stand-in until the portal container is built: only the ambient colour.

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cSector {
 public:
  explicit cSector(const tString& asId) : msId(asId) {}

  const tString& GetId() const { return msId; }

  /// Multiplied into the renderer's ambient colour for objects drawn in this sector.
  const cColor& GetAmbientColor() const { return mAmbientColor; }
  void SetAmbientColor(const cColor& aColor) { mAmbientColor = aColor; }

 private:
  tString msId;
  cColor mAmbientColor = cColor(1, 1, 1, 1);
};

}  // namespace kes
