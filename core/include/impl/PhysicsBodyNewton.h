#pragma once
// A physics body bound to a kit body: the kit's force-and-torque and transform callbacks, the
// gathered forces, speed limits, gravity and buoyancy.

#include "physics/PhysicsBody.h"

namespace kes {

namespace physkit {
class iPhysicsKit;
class cKitWorld;
class cKitBody;
struct cKitMatrix;
}  // namespace physkit

class cPhysicsBodyNewton;

/// Hands every transform change of the entity (the game placing the body) to the kit body.
class cPhysicsBodyNewtonCallback : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override;
};

//---------------------------------------------------------------------------------------
/// Made by cPhysicsWorldNewton::CreateBody.
class cPhysicsBodyNewton : public iPhysicsBody {
 public:
  /// Makes the kit body from the shape's kit collision in the world's kit world (in the kit's
  /// default material group), with this body as its user data and both callbacks set.
  cPhysicsBodyNewton(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape);
  ~cPhysicsBodyNewton();

  void SetMaterial(iPhysicsMaterial* apMaterial) override;

  void SetLinearVelocity(const cVector3f& avVel) override;
  cVector3f GetLinearVelocity() const override;
  void SetAngularVelocity(const cVector3f& avVel) override;
  cVector3f GetAngularVelocity() const override;
  void SetLinearDamping(float afDamping) override;
  float GetLinearDamping() const override;
  /// The same damping about all three axes.
  void SetAngularDamping(float afDamping) override;
  float GetAngularDamping() const override;
  void SetMaxLinearSpeed(float afSpeed) override { mfMaxLinearSpeed = afSpeed; }
  float GetMaxLinearSpeed() const override { return mfMaxLinearSpeed; }
  void SetMaxAngularSpeed(float afSpeed) override { mfMaxAngularSpeed = afSpeed; }
  float GetMaxAngularSpeed() const override { return mfMaxAngularSpeed; }

  cMatrixf GetInertiaMatrix() override;
  /// Inertia from the shape's kit collision scaled by the mass; the centre of mass moves to the
  /// collision's centre.
  void SetMass(float afMass) override;
  float GetMass() const override { return mfMass; }
  void SetMassCentre(const cVector3f& avCentre) override;
  cVector3f GetMassCentre() const override;

  void AddForce(const cVector3f& avForce) override;
  void AddForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) override;
  void AddTorque(const cVector3f& avTorque) override;
  void AddImpulse(const cVector3f& avImpulse) override;
  void AddImpulseAtPosition(const cVector3f& avImpulse, const cVector3f& avPos) override;

  void SetEnabled(bool abEnabled) override;
  bool GetEnabled() const override;
  void SetAutoDisable(bool abEnabled) override;
  bool GetAutoDisable() const override;
  /// The three auto-disable setters pass all three stored values to the kit.
  void SetAutoDisableLinearThreshold(float afThresold) override;
  float GetAutoDisableLinearThreshold() const override { return mfAutoDisableLinearThreshold; }
  void SetAutoDisableAngularThreshold(float afThresold) override;
  float GetAutoDisableAngularThreshold() const override { return mfAutoDisableAngularThreshold; }
  void SetAutoDisableNumSteps(int alNum) override;
  int GetAutoDisableNumSteps() const override { return mlAutoDisableNumSteps; }

  void SetContinuousCollision(bool abOn) override;
  bool GetContinuousCollision() override;

  void SetGravity(bool abEnabled) override { mbGravity = abEnabled; }
  bool GetGravity() const override { return mbGravity; }

  void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) override;

  /// Zeroes the gathered force and torque; run by the world after its kit updates.
  void ClearForces();

  void DeleteLowLevel() override;

  physkit::cKitBody* GetNewtonBody() const { return mpNewtonBody; }
  /// The gathered force and torque that the next kit update applies.
  const cVector3f& GetTotalForce() const { return mvTotalForce; }
  const cVector3f& GetTotalTorque() const { return mvTotalTorque; }

  /// While on (the default), a transform change of the entity is passed on to the kit body;
  /// the kit's transform callback switches it off for its own move.
  static bool mbUseCallback;

 private:
  friend class cPhysicsBodyNewtonCallback;

  static void OnUpdateCallback(physkit::cKitBody* apBody, void* apUserData);
  static void OnTransformCallback(physkit::cKitBody* apBody, void* apUserData, const physkit::cKitMatrix& a_mtxMatrix);

  physkit::iPhysicsKit* mpKit;
  physkit::cKitBody* mpNewtonBody;
  physkit::cKitWorld* mpNewtonWorld;

  cPhysicsBodyNewtonCallback* mpCallback;

  bool mbGravity;
  float mfMaxLinearSpeed;
  float mfMaxAngularSpeed;
  float mfMass;
  float mfAutoDisableLinearThreshold;
  float mfAutoDisableAngularThreshold;
  int mlAutoDisableNumSteps;

  cVector3f mvTotalForce;
  cVector3f mvTotalTorque;
};

}  // namespace kes
