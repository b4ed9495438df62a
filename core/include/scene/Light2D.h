#pragma once
// A light placed in a 2D world: a 2D entity that is also a light (colours, range, fades and
// flicker). The 2D renderer asks it for its box, draws it as a fan of triangles into the back
// end's batch and casts its shadows.

#include "scene/Entity2D.h"
#include "scene/Light.h"

namespace kes {

class iLowLevelGraphics;

class iLight2D : public iEntity2D, public iLight {
 public:
  explicit iLight2D(const tString& asName);

  tString GetEntityType() override { return "iLight2D"; }

  /// Stores the range and re-places the light in its grid map.
  void SetFarAttenuation(float afX) override;
  /// Raising it above the range raises the range.
  void SetNearAttenuation(float afX) override;
  /// The world position.
  cVector3f GetLightPosition() override;

  /// Fade and flicker; the box follows the range while a fade runs.
  void UpdateLogic(float afTimeStep) override;

  /// Adds the light's triangles to the batch from vertex index alFirstIndex on; the next free
  /// index.
  virtual int Render(iLowLevelGraphics* apLowLevel, int alFirstIndex) = 0;
};

}  // namespace kes
