#pragma once
// Leans the first-person camera sideways and rolls it while a lean key is held, and keeps the
// leaning head out of walls by testing a head-sized shape against the world.

#include "physics/PhysicsWorld.h"

class cInit;
class cPlayer;

class cPlayerLean : public kes::iPhysicsRayCallback {
 public:
  cPlayerLean(cInit* apInit, cPlayer* apPlayer);

  /// Upright, no key held.
  void Reset();
  /// Makes the head shape in the current world's physics world, which owns it.
  void OnWorldLoad();
  /// A lean key is held this update: afDir −1 left, 1 right. The time step is not used.
  void Lean(float afDir, float afTimeStep);
  /// Leans toward the held side, or back upright without a key; adds the roll to the camera.
  void Update(float afTimeStep);

  /// Goes on past the player's own body; any other body stops the cast and is remembered.
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  /// Input of the last Lean call.
  float mfDir = 0;
  /// Sideways camera offset along the camera's right vector, units.
  float mfMovement = 0;
  /// Camera roll, radians.
  float mfRotation = 0;
  /// Offset and roll at full lean.
  float mfMaxMovement = 0.5f;
  float mfMaxRotation;
  bool mbIntersected = false;
  bool mbPressed = false;
  /// Shape tests of the last update (0 without a key held); at most 11.
  int mlLastTestCount = 0;

 private:
  /// Whether the head shape touches anything at the current lean.
  bool HeadCollides();

  cPlayer* mpPlayer;
  cInit* mpInit;
  /// Null while no world is loaded, or when the tuning gives the head no size.
  kes::iCollideShape* mpHeadShape = nullptr;
};
