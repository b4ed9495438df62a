#pragma once
// What every light has, in 2D and in 3D: its colour and its range.
// Stand-in until the scene module is built: the colour, the range and the position that the
// lit materials and the renderer read; no fades and no flicker.

#include "math/MathTypes.h"

namespace kes {

/// A mix-in base of the 2D and 3D lights.
class iLight {
 public:
  virtual ~iLight() = default;

  /// The light's position in world space.
  virtual cVector3f GetLightPosition() = 0;

  /// The light's colour; its alpha is the specular strength.
  const cColor& GetDiffuseColor() const { return mDiffuseColor; }
  void SetDiffuseColor(const cColor& aColor) { mDiffuseColor = aColor; }

  /// The range in world units: the radius of a point light, the length of a spot light's cone.
  float GetFarAttenuation() const { return mfFarAttenuation; }
  virtual void SetFarAttenuation(float afX) { mfFarAttenuation = afX; }

 protected:
  cColor mDiffuseColor = cColor(0, 0, 0, 1);
  float mfFarAttenuation = 0;
};

}  // namespace kes
