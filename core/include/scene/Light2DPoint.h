#pragma once
// A round 2D light whose reach is its range: drawn as a disc that fades from the light's
// colour at the centre to transparent black at the rim.

#include "scene/Light2D.h"

namespace kes {

class cLight2DPoint : public iLight2D {
 public:
  explicit cLight2DPoint(const tString& asName);

  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  /// The square of half side = range around the world position; true.
  bool UpdateBoundingBox() override;

  /// A centre vertex and 32 rim vertices with the fan's indices; alFirstIndex + 33.
  int Render(iLowLevelGraphics* apLowLevel, int alFirstIndex) override;
};

}  // namespace kes
