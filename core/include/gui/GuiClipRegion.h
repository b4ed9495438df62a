#pragma once
// A clip region of a GUI set's frame: a rectangle in virtual units with child regions cut to
// it. A negative width means unbounded.

#include <list>

#include "math/MathTypes.h"
#include "system/Serial.h"

namespace kes {

/// The regions of one frame form a tree under the set's unbounded base region and are
/// deleted after the set renders.
class cGuiClipRegion {
 public:
  cGuiClipRegion() : mRect(0, 0, -1, -1), mlSerial(NextSerial()) {}
  /// Deletes the children.
  ~cGuiClipRegion();

  cGuiClipRegion(const cGuiClipRegion&) = delete;
  cGuiClipRegion& operator=(const cGuiClipRegion&) = delete;

  /// A child with the rectangle (position, size), cut to this region when this one is bounded
  /// (a negative resulting width or height becomes 0). Owned by this region.
  cGuiClipRegion* CreateChild(const cVector3f& avPos, const cVector2f& avSize);
  /// Deletes every child.
  void Clear();

  bool IsBounded() const { return mRect.w > 0; }
  /// The creation serial: orders draws by region the same way in every run.
  unsigned long GetSerial() const { return mlSerial; }

  cRect2f mRect;
  std::list<cGuiClipRegion*> mlstChildren;

 private:
  unsigned long mlSerial;
};

}  // namespace kes
