#pragma once
// The camera of a 2D world: looks at a world point with a zoom, and turns that into the clip
// rectangle that decides what is drawn, a model-view matrix that maps the clip rectangle onto
// the virtual screen, and an orthographic projection.

#include "scene/Camera.h"

namespace kes {

class cCamera2D : public iCamera {
 public:
  /// The view's size in world units at zoom 0.
  cCamera2D(unsigned int alW, unsigned int alH);

  void SetModelViewMatrix(iLowLevelGraphics* apLowLevel) override;
  void SetProjectionMatrix(iLowLevelGraphics* apLowLevel) override;
  /// (x, y, 100).
  cVector3f GetEyePosition() override;
  eCameraType GetType() override { return eCameraType_2D; }

  /// x, y: the world point at the centre of the view; z: the zoom (negative zooms in, positive
  /// zooms out).
  void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }
  void MoveXY(const cVector2f& avAdd) {
    mvPosition.x += avAdd.x;
    mvPosition.y += avAdd.y;
  }
  const cVector3f& GetPosition() const { return mvPosition; }

  /// How much of the world the view shows relative to zoom 0 (0.5: zoomed in twice).
  float GetZoomFactor() const;
  /// The visible world rectangle.
  void GetClipRect(cRect2f& aRect);

  void SetZoomInLimit(float afX) { mfZMin = afX; }
  void SetZoomOutScale(float afX) { mfZMax = afX; }
  /// The view's size at zoom 0.
  cVector2f GetSize() const {
    return cVector2f(static_cast<float>(mvScreenSize.x), static_cast<float>(mvScreenSize.y));
  }

 private:
  cVector3f mvPosition;
  float mfZMin;
  float mfZMax;
  cVector2l mvScreenSize;
};

}  // namespace kes
