#pragma once
// Collects, from the short ray the player casts down every update, the physics material under
// the feet that has a footstep type; the footsteps take their surface from it.

#include "physics/PhysicsWorld.h"

class cPlayerGroundRayCallback : public kes::iPhysicsRayCallback {
 public:
  cPlayerGroundRayCallback() = default;

  /// Before each cast: nothing found, nearest distance 1000.
  void Clear();
  /// The material belongs to the world being left.
  void OnWorldExit() { mpMaterial = nullptr; }
  void Reset() { mpMaterial = nullptr; }

  /// Keeps the nearest hit whose material's surface has a step type; always goes on.
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  /// Not owned; null when nothing with a step type was hit.
  kes::iPhysicsMaterial* mpMaterial = nullptr;
  /// Distance of that hit along the ray.
  float mfMinDist = 1000;
};
