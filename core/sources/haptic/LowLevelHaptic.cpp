// The force-feedback back-end base: positions, proxy projection, shape tracking and the
// bookkeeping of the owned surfaces, forces and shapes.
#include "haptic/LowLevelHaptic.h"

#include <algorithm>
#include <cmath>

#include "haptic/HapticForce.h"
#include "haptic/HapticShape.h"
#include "haptic/HapticSurface.h"
#include "math/Math.h"
#include "system/Log.h"

namespace kes {

// Tracks a force-feedback device and owns the surfaces, forces and shapes used with it. Init
// starts the device and takes the first position. Update then steps the device, reads its
// position, projects the proxy to the screen if there is a camera, and passes moved entities'
// matrices on to their shapes. Positions are kept as current and previous pairs, from which the
// delta methods work. This flag is static, so it is shared by every back end in the program.
bool iLowLevelHaptic::mbHadFirstUpdate = false;

iLowLevelHaptic::~iLowLevelHaptic() { DestroyAll(); }

bool iLowLevelHaptic::Init(cResources* apResources) {
  mpResources = apResources;

  // The position is read after the device has started; if that fails, the stored positions stay as
  // they were.
  if (!InitLowLevel()) return false;

  mvCurrentHardwarePos = GetHardwarePosition();
  mvPreviousHardwarePos = mvCurrentHardwarePos;
  mbFirstProjection = true;
  return true;
}

void iLowLevelHaptic::Update(float afTimeStep) {
  // The device is stepped first, so the position read below belongs to this step.
  UpdateLowLevel(afTimeStep);

  mvPreviousHardwarePos = mvCurrentHardwarePos;
  mvCurrentHardwarePos = GetHardwarePosition();
  if (!mbHadFirstUpdate) {
    // Makes the first delta zero, as the position from before the first step is no useful starting
    // point for a movement.
    mvPreviousHardwarePos = mvCurrentHardwarePos;
    mbHadFirstUpdate = true;
  }

  if (mpCamera) UpdateProxyScreenPos();
  if (mbUpdateShapes) UpdateShapeTransforms();
}

void iLowLevelHaptic::UpdateProxyScreenPos() {
  mvPreviousScreenPos = mvCurrentScreenPos;

  cVector3f vViewPos = cMath::MatrixMul(mpCamera->GetViewMatrix(), GetProxyPosition());
  cVector3f vProjPos = cMath::MatrixMulDivideW(mpCamera->GetProjectionMatrix(), vViewPos);

  // A proxy in the camera's eye plane has no screen position (w is 0); it keeps the last one.
  if (std::isfinite(vProjPos.x) && std::isfinite(vProjPos.y)) {
    // Maps the projected range of -1 to 1 to 0 to 1 and turns y over, so that it grows downwards:
    // (0.5, 0.5) becomes (0.75, 0.25).
    mvCurrentScreenPos = cVector2f((vProjPos.x + 1) * 0.5f, (1 - vProjPos.y) * 0.5f);
  }

  if (mbFirstProjection) {
    // The first projection has no real predecessor, so both positions are made equal and
    // GetProxyScreenDeltaPos gives zero instead of a jump.
    mvPreviousScreenPos = mvCurrentScreenPos;
    mbFirstProjection = false;
  }
}

void iLowLevelHaptic::UpdateShapeTransforms() {
  for (iHapticShape* pShape : mlstShapes) {
    iHapticEntity* pEntity = pShape->GetLocalMatrixEntity();
    bool bLocal = pEntity != nullptr;
    // An entity set for the local matrix takes precedence over one set for the world matrix; a
    // shape with neither is left where it is.
    if (!bLocal) pEntity = pShape->GetWorldMatrixEntity();
    if (!pEntity) continue;

    const int lCount = pEntity->GetTransformUpdateCount();
    // The entity's update count shows whether it has moved since the shape last took its matrix,
    // so shapes at rest are not set again.
    if (lCount == pShape->GetTransformCount()) continue;

    pShape->SetTransformCount(lCount);
    pShape->SetTransform(bLocal ? pEntity->GetLocalMatrix() : pEntity->GetWorldMatrix());
  }
}

//---------------------------------------------------------------------------------------

cVector3f iLowLevelHaptic::GetHardwarePosDelta() const { return mvCurrentHardwarePos - mvPreviousHardwarePos; }

cVector2f iLowLevelHaptic::GetVirtualMousePos() const {
  const cVector2f vRange = mvMaxMousePos - mvMinMousePos;
  // Scales the position within the bounds to the screen. With x bounds of -50 and 50 and a screen
  // 800 wide, x = 25 gives 75 / 100 * 800 = 600. The y axis is turned over, and a position outside
  // the bounds gives a point off the screen.
  return cVector2f((mvCurrentHardwarePos.x - mvMinMousePos.x) / vRange.x * mvScreenSize.x,
                   (1 - (mvCurrentHardwarePos.y - mvMinMousePos.y) / vRange.y) * mvScreenSize.y);
}

cVector2f iLowLevelHaptic::GetRelativeVirtualMousePos() const {
  const cVector2f vRange = mvMaxMousePos - mvMinMousePos;
  const cVector3f vDelta = GetHardwarePosDelta();
  // For a movement the lower bound drops out, leaving the scale and the turned y axis: 1 unit in a
  // range of 100 on a screen 800 wide is 8.
  return cVector2f(vDelta.x / vRange.x * mvScreenSize.x, -vDelta.y / vRange.y * mvScreenSize.y);
}

void iLowLevelHaptic::SetVirtualMousePosBounds(const cVector2f& avMin, const cVector2f& avMax,
                                               const cVector2f& avScreenSize) {
  // Equal bounds on either axis would make the range 0, and both mouse position methods divide by
  // it.
  if (avMin.x == avMax.x || avMin.y == avMax.y) {
    Warning("Haptic mouse bounds (%f, %f) to (%f, %f) have no extent; keeping the old ones\n", avMin.x, avMin.y,
            avMax.x, avMax.y);
    return;
  }
  mvMinMousePos = avMin;
  mvMaxMousePos = avMax;
  mvScreenSize = avScreenSize;
}

cVector2f iLowLevelHaptic::GetProxyScreenPos(const cVector2f& avScale) const {
  // The stored position runs from 0 to 1 across the view, so avScale sets the unit: the screen
  // size gives pixels.
  return cVector2f(mvCurrentScreenPos.x * avScale.x, mvCurrentScreenPos.y * avScale.y);
}

cVector2f iLowLevelHaptic::GetProxyScreenDeltaPos(const cVector2f& avScale) const {
  const cVector2f vDelta = mvCurrentScreenPos - mvPreviousScreenPos;
  return cVector2f(vDelta.x * avScale.x, vDelta.y * avScale.y);
}

//---------------------------------------------------------------------------------------

iHapticSurface* iLowLevelHaptic::GetSurfaceFromName(const tString& asName) {
  tHapticSurfaceMapIt it = m_mapSurfaces.find(asName);
  // A surface returned here still belongs to this class, and an unknown name gives null.
  return it == m_mapSurfaces.end() ? nullptr : it->second;
}

void iLowLevelHaptic::DestroyShape(iHapticShape* apShape) {
  tHapticShapeListIt it = std::find(mlstShapes.begin(), mlstShapes.end(), apShape);
  // The list entry goes before the shape is deleted, so UpdateShapeTransforms and DestroyAll do
  // not meet a dead pointer. A shape that is not in the list is deleted all the same.
  if (it != mlstShapes.end()) mlstShapes.erase(it);
  delete apShape;
}

void iLowLevelHaptic::DestroyForce(iHapticForce* apForce) {
  tHapticForceListIt it = std::find(mlstForces.begin(), mlstForces.end(), apForce);
  if (it != mlstForces.end()) mlstForces.erase(it);
  delete apForce;
}

bool iLowLevelHaptic::ShapeExists(iHapticShape* apShape) {
  // Compares addresses without touching the shape, so a pointer to a shape already destroyed may
  // be asked about.
  return std::find(mlstShapes.begin(), mlstShapes.end(), apShape) != mlstShapes.end();
}

void iLowLevelHaptic::StopAllForces() {
  // The forces are just switched off; they stay in the list and can be made active again.
  for (iHapticForce* pForce : mlstForces) pForce->SetActive(false);
}

void iLowLevelHaptic::DestroyAllShapes() { STLDeleteAll(mlstShapes); }

void iLowLevelHaptic::DestroyAll() {
  // Shapes may refer to surfaces, so the dependants go first.
  STLDeleteAll(mlstShapes);
  STLDeleteAll(mlstForces);
  STLMapDeleteAll(m_mapSurfaces);
}

}  // namespace kes
