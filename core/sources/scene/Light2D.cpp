// 2D lights: a light's range is its box, so every change of it re-places the light in its grid
// map; the point light draws itself as a soft disc.
#include "scene/Light2D.h"

#include <cmath>

#include "graphics/LowLevelGraphics.h"
#include "scene/GridMap2D.h"
#include "scene/Light2DPoint.h"

namespace kes {

namespace {
// 2 pi / 32, the angle between two rim vertices, summed up in float.
const float kRimStep = 0.19634955f;
const int kRimVertices = 32;
// The depth every light vertex is drawn at.
const float kLightZ = 100;
}  // namespace

iLight2D::iLight2D(const tString& asName) : iEntity2D(asName), iLight() {}

void iLight2D::SetFarAttenuation(float afX) {
  mfFarAttenuation = afX;
  UpdateGridPlace();
}

void iLight2D::SetNearAttenuation(float afX) {
  mfNearAttenuation = afX;
  if (mfNearAttenuation > mfFarAttenuation) SetFarAttenuation(mfNearAttenuation);
}

cVector3f iLight2D::GetLightPosition() { return GetWorldPosition(); }

void iLight2D::UpdateLogic(float afTimeStep) {
  UpdateLight(afTimeStep);
  // A fade changes the range, and so the box.
  if (mfFadeTime > 0) UpdateGridPlace();
}

//---------------------------------------------------------------------------------------

cLight2DPoint::cLight2DPoint(const tString& asName) : iLight2D(asName) { UpdateBoundingBox(); }

bool cLight2DPoint::UpdateBoundingBox() {
  const cVector3f vPos = GetWorldPosition();
  const float fR = mfFarAttenuation;
  mBoundingBox = cRect2f(vPos.x - fR, vPos.y - fR, fR * 2, fR * 2);
  return true;
}

int cLight2DPoint::Render(iLowLevelGraphics* apLowLevel, int alFirstIndex) {
  const cVector3f vPos = GetWorldPosition();
  const cColor col(mDiffuseColor.r * mfIntensity, mDiffuseColor.g * mfIntensity, mDiffuseColor.b * mfIntensity,
                   mDiffuseColor.a * mfIntensity);
  cVertex centre;
  centre.pos = cVector3f(vPos.x, vPos.y, kLightZ);
  centre.col = col;
  apLowLevel->AddVertexToBatch(centre);

  float fAngle = 0;
  for (int k = 0; k < kRimVertices; ++k) {
    cVertex rim;
    const double fR = mfFarAttenuation;
    rim.pos = cVector3f(static_cast<float>(vPos.x + std::cos(static_cast<double>(fAngle)) * fR),
                        static_cast<float>(vPos.y + std::sin(static_cast<double>(fAngle)) * fR), kLightZ);
    rim.col = cColor(0, 0, 0, 0);
    apLowLevel->AddVertexToBatch(rim);
    fAngle += kRimStep;

    if (alFirstIndex + k + 1 > 0) {
      apLowLevel->AddIndexToBatch(alFirstIndex);
      apLowLevel->AddIndexToBatch(alFirstIndex + k + 1);
      apLowLevel->AddIndexToBatch(alFirstIndex + k);
    }
  }
  apLowLevel->AddIndexToBatch(alFirstIndex);
  apLowLevel->AddIndexToBatch(alFirstIndex + 1);
  apLowLevel->AddIndexToBatch(alFirstIndex + kRimVertices);
  return alFirstIndex + kRimVertices + 1;
}

}  // namespace kes
