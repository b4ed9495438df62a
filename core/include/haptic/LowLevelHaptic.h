#pragma once
// The base of a force-feedback back end: the device position as a virtual mouse, the proxy's
// screen position, and the forces, shapes and surfaces the back end creates and owns.
// A device back end derives from it and supplies start-up, the per-step update and positions.

#include <list>
#include <map>

#include "haptic/HapticSceneLink.h"
#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {

class cResources;
class iHapticShape;
class iHapticForce;
class iHapticSurface;

typedef std::map<tString, iHapticSurface*> tHapticSurfaceMap;
typedef tHapticSurfaceMap::iterator tHapticSurfaceMapIt;

typedef std::list<iHapticForce*> tHapticForceList;
typedef tHapticForceList::iterator tHapticForceListIt;

typedef std::list<iHapticShape*> tHapticShapeList;
typedef tHapticShapeList::iterator tHapticShapeListIt;

typedef cSTLIterator<iHapticShape*, tHapticShapeList, tHapticShapeListIt> cHapticShapeIterator;

class iLowLevelHaptic {
 public:
  iLowLevelHaptic() = default;
  /// Deletes every surface, force and shape that is still held.
  virtual ~iLowLevelHaptic();

  iLowLevelHaptic(const iLowLevelHaptic&) = delete;
  iLowLevelHaptic& operator=(const iLowLevelHaptic&) = delete;

  /// Starts the device. False when the back end's start-up fails; then nothing else changed
  /// but the stored resources module (not owned).
  bool Init(cResources* apResources);
  /// Once per logic step (afTimeStep in seconds): the back end's own update, the hardware
  /// position, the proxy's screen position and the transforms of the shapes that follow entities.
  void Update(float afTimeStep);

  //------------------------------------------------------------------------------------
  // Device position, in hardware units.

  /// The device's position as the back end reads it now.
  virtual cVector3f GetHardwarePosition() = 0;
  /// The proxy's position in the scene (world space).
  virtual cVector3f GetProxyPosition() = 0;

  /// How far the device moved in the last update (current minus previous hardware position).
  cVector3f GetHardwarePosDelta() const;

  //------------------------------------------------------------------------------------
  // Virtual mouse: the device's x and y mapped to a screen, y downwards.

  /// The current hardware position mapped from the bounds to the virtual screen (0 to width,
  /// 0 to height at the bounds; outside the bounds the values run past the screen).
  cVector2f GetVirtualMousePos() const;
  /// The last update's movement in virtual-screen units.
  cVector2f GetRelativeVirtualMousePos() const;
  /// Hardware-unit bounds of the device's travel (default (-50, -50) to (50, 50)) and the virtual
  /// screen size (default 800 by 600). Bounds without extent on an axis are refused with a
  /// warning, keeping the old ones, since the mapping would divide by zero.
  void SetVirtualMousePosBounds(const cVector2f& avMin, const cVector2f& avMax, const cVector2f& avScreenSize);

  //------------------------------------------------------------------------------------
  // Proxy on the screen (0 to 1 each way, (0, 0) top left), through the camera.

  /// The camera the proxy is projected through; null (the default) stops the projection.
  /// Not owned.
  void SetCamera(iHapticCamera* apCamera) { mpCamera = apCamera; }
  iHapticCamera* GetCamera() const { return mpCamera; }

  /// The proxy's screen position times avScale, component by component.
  cVector2f GetProxyScreenPos(const cVector2f& avScale) const;
  /// The last update's change of the proxy's screen position times avScale.
  cVector2f GetProxyScreenDeltaPos(const cVector2f& avScale) const;

  //------------------------------------------------------------------------------------
  // Surfaces, forces and shapes (all owned by the back end).

  /// The surface of that exact name, or null.
  iHapticSurface* GetSurfaceFromName(const tString& asName);

  /// Removes the shape from the list and deletes it (a shape not in the list is deleted too;
  /// null is ignored).
  void DestroyShape(iHapticShape* apShape);
  /// Removes the force from the list and deletes it, like DestroyShape.
  void DestroyForce(iHapticForce* apForce);
  bool ShapeExists(iHapticShape* apShape);
  /// The shapes in creation order; valid until the list changes.
  cHapticShapeIterator GetShapeIterator() { return cHapticShapeIterator(&mlstShapes); }

  /// Sets every force inactive.
  void StopAllForces();
  void DestroyAllShapes();
  /// Deletes every shape, force and surface.
  void DestroyAll();

 protected:
  /// The back end's own start-up; false when the device cannot be used.
  virtual bool InitLowLevel() = 0;
  /// The back end's own per-step work, before the base reads the positions.
  virtual void UpdateLowLevel(float afTimeStep) = 0;

  cResources* mpResources = nullptr;
  iHapticCamera* mpCamera = nullptr;

  // Filled by the back end as it creates them; deleted by this base.
  tHapticSurfaceMap m_mapSurfaces;
  tHapticForceList mlstForces;
  tHapticShapeList mlstShapes;

  cVector3f mvPreviousHardwarePos;
  cVector3f mvCurrentHardwarePos;

  cVector2f mvPreviousScreenPos;
  cVector2f mvCurrentScreenPos;

  // The next projection has no predecessor, so it also becomes the previous screen position.
  bool mbFirstProjection = false;

  cVector2f mvMinMousePos = cVector2f(-50, -50);
  cVector2f mvMaxMousePos = cVector2f(50, 50);
  cVector2f mvScreenSize = cVector2f(800, 600);

  // While set, shapes that follow entities take their transforms each update.
  bool mbUpdateShapes = true;

 private:
  void UpdateProxyScreenPos();
  void UpdateShapeTransforms();

  // Whether any back end in the process has had its first update.
  static bool mbHadFirstUpdate;
};

}  // namespace kes
