// The 2D camera: zoom factor, clip rectangle and the matrices that map it onto the virtual
// screen.
#include "scene/Camera2D.h"

#include <cmath>

#include "graphics/LowLevelGraphics.h"

namespace kes {

namespace {
// The smallest zoom factor: a view zoomed in this far shows a point.
const float kMinZoomFactor = 0.0001f;
}  // namespace

cCamera2D::cCamera2D(unsigned int alW, unsigned int alH)
    : mvPosition(0, 0, 0),
      mfZMin(-100),
      mfZMax(-100),
      // A view of no size would divide by zero in the model-view matrix.
      mvScreenSize(alW > 0 ? static_cast<int>(alW) : 1, alH > 0 ? static_cast<int>(alH) : 1) {}

float cCamera2D::GetZoomFactor() const {
  if (mvPosition.z < 0) {
    const float fFactor = 1 - std::fabs(mvPosition.z / mfZMin);
    return fFactor <= 0 ? kMinZoomFactor : fFactor;
  }
  return std::fabs(mvPosition.z / mfZMax) + 1;
}

void cCamera2D::GetClipRect(cRect2f& aRect) {
  const float fFactor = GetZoomFactor();
  const float fW = static_cast<float>(mvScreenSize.x) * fFactor;
  const float fH = static_cast<float>(mvScreenSize.y) * fFactor;
  aRect = cRect2f(mvPosition.x - fW * 0.5f, mvPosition.y - fH * 0.5f, fW, fH);
}

void cCamera2D::SetModelViewMatrix(iLowLevelGraphics* apLowLevel) {
  apLowLevel->SetIdentityMatrix(eMatrix_ModelView);
  cRect2f clip;
  GetClipRect(clip);
  const cVector2f vVirtual = apLowLevel->GetVirtualSize();
  apLowLevel->ScaleMatrix(eMatrix_ModelView, cVector3f(vVirtual.x / clip.w, vVirtual.y / clip.h, 1));
  apLowLevel->TranslateMatrix(eMatrix_ModelView, cVector3f(-clip.x, -clip.y, 0));
}

void cCamera2D::SetProjectionMatrix(iLowLevelGraphics* apLowLevel) {
  apLowLevel->SetOrthoProjection(apLowLevel->GetVirtualSize(), -1000, 1000);
}

cVector3f cCamera2D::GetEyePosition() { return cVector3f(mvPosition.x, mvPosition.y, 100); }

}  // namespace kes
