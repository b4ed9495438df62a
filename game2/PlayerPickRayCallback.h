#pragma once
// Collects, from the ray cast along the view, the body the crosshair points at with its hit
// point and distance: the player's picked body. Pickable areas count only where nothing
// better lies nearer; bodies without a game entity block the view.

#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsWorld.h"

class cPlayerPickRayCallback : public kes::iPhysicsRayCallback {
 public:
  cPlayerPickRayCallback() = default;

  /// Before each cast: both distances beyond reach, no bodies; the positions stay.
  void Clear();
  /// The picked body belongs to the world being left.
  void OnWorldExit() { mpPickedBody = nullptr; }

  /// Clear, cast from avStart to avEnd through apWorld (distances and points, no normals, no
  /// prefilter), then CalculateResults, then PickAreaAroundStart. Without a world only the
  /// clearing happens.
  void Cast(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart, const kes::cVector3f& avEnd);
  /// A ray that starts inside a box crosses none of its faces on the way in, so the cast never
  /// reports an area the eye stands in (a player who walked into a door's area up to the wall).
  /// Such an area that the player uses or reads becomes the pick, at the distance where the look
  /// meets it, when what the look stops on lies in it (or on its far face) and is not a body that
  /// keeps the pick before an area.
  void PickAreaAroundStart(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart, const kes::cVector3f& avEnd);

  /// One hit, sorted as the class comment says; always goes on.
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;
  /// Chooses between the picked body and a nearer area.
  void CalculateResults();

  /// Not owned; null when nothing pickable is hit (or a plain body blocks the view).
  kes::cPhysicsBodyRef mpPickedBody;
  kes::cPhysicsBodyRef mpPickedAreaBody;
  /// Length of the ray in units; hits farther away are ignored.
  float mfMaxDistance = 10;
  float mfPickedDist = 0;
  float mfPickedAreaDist = 0;
  kes::cVector3f mvPickedPos = kes::cVector3f(0, 0, 0);
  kes::cVector3f mvPickedAreaPos = kes::cVector3f(0, 0, 0);
};
