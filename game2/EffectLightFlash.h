#pragma once
// A short flash of light: a point light that fades in, fades out again and then goes.

#include "math/MathTypes.h"

namespace kes {
class cLight3DPoint;
}

class cInit;

/// Made and owned by the map handler; lives in the scene's current world.
class cEffectLightFlash {
 public:
  /// Creates the light "Flash" at avPos in the current world, dark, and starts its fade to
  /// aColor and afRadius over afAddTime seconds; afNegTime is the fade-out in seconds.
  cEffectLightFlash(cInit* apInit, const kes::cVector3f& avPos, float afRadius, const kes::cColor& aColor,
                    float afAddTime, float afNegTime);
  /// Destroys the light in the scene's current world.
  ~cEffectLightFlash();

  cEffectLightFlash(const cEffectLightFlash&) = delete;
  cEffectLightFlash& operator=(const cEffectLightFlash&) = delete;

  /// Starts the fade-out once the fade-in is over, and marks the flash dead once that is over.
  void Update(float afTimeStep);
  bool IsDead() const { return mbDead; }
  kes::cLight3DPoint* GetLight() { return mpLight; }

 private:
  cInit* mpInit;
  kes::cLight3DPoint* mpLight = nullptr;
  float mfRadius;
  float mfNegTime;
  bool mbIsDisappearing = false;
  bool mbDead = false;
};
