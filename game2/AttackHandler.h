#pragma once
// Turns blows, bites and blasts into damage and pushes on the current map's physics world: a
// shape placed in the world, a ray, and a splash that falls off with distance and is blocked by
// walls. Every operation acts at once inside the caller's step.

#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsWorld.h"

namespace kes {
class iCollideShape;
class iPhysicsBody;
class iPhysicsWorld;
}  // namespace kes

class cInit;
class iGameEntity;

/// Bits of the target mask every attack takes.
enum eAttackTargetFlag : unsigned {
  /// The physics body of the player's character body.
  eAttackTargetFlag_Player = 1,
  /// Splash damage only: entities of kind Enemy are damaged too.
  eAttackTargetFlag_Enemy = 2,
  /// Physics bodies and the game entities they belong to.
  eAttackTargetFlag_Body = 4,
};

/// The push a body of mass afMass gets: afMaxImpulse up to afMinMass, nothing above afMaxMass,
/// a straight line between.
float ImpulseByMass(float afMass, float afMinMass, float afMaxMass, float afMinImpulse, float afMaxImpulse);

/// Finds the nearest body along a ray that collides, skipping one body and, on request,
/// characters; keeps going to the ray's end so that the kit's hit order does not matter.
class cAttackRayCallback : public kes::iPhysicsRayCallback {
 public:
  void Reset();
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  kes::cPhysicsBodyRef mpSkipBody;
  kes::cPhysicsBodyRef mpClosestBody;
  float mfClosestDist = 0;
  kes::cVector3f mvClosestPos = kes::cVector3f(0, 0, 0);
  bool mbSkipCharacters = false;
};

/// Tells whether static geometry that blocks sound lies between two points.
class cSplashDamageBlockCheck : public kes::iPhysicsRayCallback {
 public:
  explicit cSplashDamageBlockCheck(cInit* apInit) : mpInit(apInit) {}

  bool CheckBlock(const kes::cVector3f& avStart, const kes::cVector3f& avEnd);

  bool BeforeIntersect(kes::iPhysicsBody* apBody) override;
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

 private:
  cInit* mpInit;
  bool mbIntersected = false;
};

class cAttackHandler : public kes::iUpdateable {
 public:
  explicit cAttackHandler(cInit* apInit);
  ~cAttackHandler();

  /// A ray that damages the player when the player is the nearest body on it. apClosestBody
  /// (optional) receives the nearest body hit. True when the player was hit.
  bool CreateLineAttack(const kes::cVector3f& avStart, const kes::cVector3f& avEnd, float afDamage,
                        unsigned alTargetMask, kes::iPhysicsBody* apSkipBody,
                        kes::iPhysicsBody** apClosestBody = nullptr);

  /// Everything that apShape at a_mtxOffset overlaps is hit: the player is pushed away from
  /// avOrigin and damaged when nothing but characters lies between; other bodies share an
  /// impulse by mass and their entities take afDamage at alStrength. True when anything was hit.
  bool CreateShapeAttack(kes::iCollideShape* apShape, const kes::cMatrixf& a_mtxOffset, const kes::cVector3f& avOrigin,
                         float afDamage, float afMinMass, float afMaxMass, float afMinImpulse, float afMaxImpulse,
                         int alStrength, unsigned alTargetMask, kes::iPhysicsBody* apSkipBody = nullptr);

  /// A ray that pushes the nearest movable object and, when afStrength reaches the object's
  /// destroy strength, breaks its joints. Always false.
  bool CreateLineDestroyBody(const kes::cVector3f& avStart, const kes::cVector3f& avEnd, float afStrength,
                             float afForce, kes::iPhysicsBody* apSkipBody, kes::iPhysicsBody** apClosestBody = nullptr);

  /// Damage and force falling off from the centre (max) to afRadius (min); walls that block
  /// sound shield the player and entities from the damage, never a body from the force.
  void CreateSplashDamage(const kes::cVector3f& avCenter, float afRadius, float afMinDamage, float afMaxDamage,
                          float afMinForce, float afMaxForce, float afMaxImpulse, unsigned alTargetMask,
                          float afMinMass, int alStrength);

  /// The swing door damaged by the latest shape attack, null when it damaged none.
  iGameEntity* GetLastSwingDoor() { return mpLastSwingDoor; }

  void OnStart() override {}
  void Update(float afTimeStep) override { (void)afTimeStep; }
  void Reset() override {}

 private:
  kes::iPhysicsWorld* GetPhysicsWorld();
  /// The nearest body on the ray that the attack ray accepts (also into *apClosestBody when
  /// given), or null.
  kes::iPhysicsBody* CastAttackRay(const kes::cVector3f& avStart, const kes::cVector3f& avEnd,
                                   kes::iPhysicsBody* apSkipBody, kes::iPhysicsBody** apClosestBody);

  cInit* mpInit;
  iGameEntity* mpLastSwingDoor = nullptr;
  cAttackRayCallback mRayCallback;
  cSplashDamageBlockCheck* mpSplashBlockCheck;
};
