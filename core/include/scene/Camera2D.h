#pragma once
// The camera of a 2D world: a view rectangle of a given size at a position.
// Stand-in until the 2D world is built: size and position only.

#include "scene/Camera.h"

namespace kes {

class cCamera2D : public iCamera {
 public:
  /// The view's size in world units.
  cCamera2D(unsigned int alW, unsigned int alH) : mvSize(static_cast<float>(alW), static_cast<float>(alH)) {}

  void SetModelViewMatrix(iLowLevelGraphics* apLowLevel) override { (void)apLowLevel; }
  void SetProjectionMatrix(iLowLevelGraphics* apLowLevel) override { (void)apLowLevel; }
  cVector3f GetEyePosition() override { return mvPosition; }
  eCameraType GetType() override { return eCameraType_2D; }

  void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }
  const cVector3f& GetPosition() const { return mvPosition; }
  const cVector2f& GetSize() const { return mvSize; }

 private:
  cVector3f mvPosition;
  cVector2f mvSize;
};

}  // namespace kes
