#pragma once
// A physics material bound to a kit material group, with the contact callbacks that every
// material pair of a world runs: they filter pairs that must not touch, gather a body pair's
// contact speeds, position and force, and hand them to the surfaces and the bodies' listeners.

#include "physics/PhysicsMaterial.h"

namespace kes {

namespace physkit {
class iPhysicsKit;
class cKitWorld;
class cKitBody;
class cKitContact;
}  // namespace physkit

class iPhysicsBody;

class cPhysicsMaterialNewton : public iPhysicsMaterial {
 public:
  /// alMatId -1 makes a new kit material group; any other value becomes the group (the world's
  /// "Default" takes the kit's default group). The world then calls UpdateMaterials.
  cPhysicsMaterialNewton(const tString& asName, physkit::iPhysicsKit* apKit, physkit::cKitWorld* apKitWorld,
                         iPhysicsWorld* apWorld, int alMatId = -1);
  ~cPhysicsMaterialNewton() override;

  // Each setter refreshes the kit pair settings with every material of the world.
  void SetElasticity(float afElasticity) override;
  float GetElasticity() const override { return mfElasticity; }
  void SetStaticFriction(float afFriction) override;
  float GetStaticFriction() const override { return mfStaticFriction; }
  void SetKineticFriction(float afFriction) override;
  float GetKineticFriction() const override { return mfKineticFriction; }
  void SetFrictionCombMode(ePhysicsMaterialCombMode aMode) override;
  ePhysicsMaterialCombMode GetFrictionCombMode() const override { return mFrictionCombMode; }
  void SetElasticityCombMode(ePhysicsMaterialCombMode aMode) override;
  ePhysicsMaterialCombMode GetElasticityCombMode() const override { return mElasticityCombMode; }

  /// Combined values, elasticity and friction modes and the contact callbacks of this
  /// material's pair with every material of the world, itself included.
  void UpdateMaterials();

  /// The kit material group of the material.
  int GetId() const { return mlMaterialID; }

  /// min → the smaller; multiply → the product; max → the larger; average (and anything
  /// else) → the mean.
  static float Combine(ePhysicsMaterialCombMode aMode, float afX, float afY);

  //------------------------------------------------------------------------------------
  // The kit's contact callbacks; their pair data is the world, which holds the state of the
  // body pair being handled and outlives every material.

  static int BeginContactCallback(physkit::cKitWorld* apKitWorld, void* apPairData, physkit::cKitBody* apBody0,
                                  physkit::cKitBody* apBody1);
  static int ProcessContactCallback(physkit::cKitWorld* apKitWorld, void* apPairData,
                                    const physkit::cKitContact* apContact);
  static void EndContactCallback(physkit::cKitWorld* apKitWorld, void* apPairData);

 private:
  physkit::iPhysicsKit* mpKit;
  physkit::cKitWorld* mpKitWorld;
  int mlMaterialID;
  ePhysicsMaterialCombMode mFrictionCombMode;
  ePhysicsMaterialCombMode mElasticityCombMode;
  float mfElasticity;
  float mfStaticFriction;
  float mfKineticFriction;
};

}  // namespace kes
