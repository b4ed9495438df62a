#pragma once
// A physics material: the elasticity and friction that the bodies using it get against every
// other material of their world, and the surface (sounds and effects) their contacts make.

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iPhysicsWorld;
class cSurfaceData;

/// How two materials' values are combined for their pair. Ordered: when two materials
/// disagree, the larger mode wins.
enum ePhysicsMaterialCombMode : int {
  ePhysicsMaterialCombMode_Average = 0,
  ePhysicsMaterialCombMode_Min = 1,
  ePhysicsMaterialCombMode_Multiply = 2,
  ePhysicsMaterialCombMode_Max = 3,
  ePhysicsMaterialCombMode_LastEnum
};

/// What a body pair's contacts in one kit update add up to; handed to the bodies' collision
/// listeners.
class cPhysicsContactData {
 public:
  /// Largest approach speed along a contact normal (m/s, never negative).
  float mfMaxContactNormalSpeed = 0;
  /// Tangent speed of largest magnitude, with its sign (m/s).
  float mfMaxContactTangentSpeed = 0;
  /// Average normal and position of the pair's contacts.
  cVector3f mvContactNormal;
  cVector3f mvContactPosition;
  /// Sum of the contacts' forces (N).
  cVector3f mvForce;
};

//---------------------------------------------------------------------------------------
/// Made only by iPhysicsWorld::CreateMaterial and deleted with its world.
class iPhysicsMaterial {
 public:
  iPhysicsMaterial(const tString& asName, iPhysicsWorld* apWorld)
      : mpWorld(apWorld), msName(asName), mbPreloaded(false), mpSurfaceData(nullptr) {}
  virtual ~iPhysicsMaterial() {}

  virtual void SetElasticity(float afElasticity) = 0;
  virtual float GetElasticity() const = 0;
  virtual void SetStaticFriction(float afFriction) = 0;
  virtual float GetStaticFriction() const = 0;
  virtual void SetKineticFriction(float afFriction) = 0;
  virtual float GetKineticFriction() const = 0;
  virtual void SetFrictionCombMode(ePhysicsMaterialCombMode aMode) = 0;
  virtual ePhysicsMaterialCombMode GetFrictionCombMode() const = 0;
  virtual void SetElasticityCombMode(ePhysicsMaterialCombMode aMode) = 0;
  virtual ePhysicsMaterialCombMode GetElasticityCombMode() const = 0;

  const tString& GetName() const { return msName; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }
  /// Null for a material no surface was mapped to ("Default" without a surface of that name).
  cSurfaceData* GetSurfaceData() const { return mpSurfaceData; }
  void SetSurfaceData(cSurfaceData* apData) { mpSurfaceData = apData; }
  bool IsPreloaded() const { return mbPreloaded; }
  void SetPreloaded(bool abX) { mbPreloaded = abX; }

  iPhysicsMaterial(const iPhysicsMaterial&) = delete;
  iPhysicsMaterial& operator=(const iPhysicsMaterial&) = delete;

 protected:
  iPhysicsWorld* mpWorld;
  tString msName;
  bool mbPreloaded;
  cSurfaceData* mpSurfaceData;
};

}  // namespace kes
