#pragma once
// The definition of one emitter of a particle file: its settings, material frames, and the
// ray-test state its emitters use for particle collisions.

#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleEmitterSettings.h"
#include "physics/PhysicsWorld.h"

class TiXmlElement;

namespace kes {

class cParticleEmitterData3D_UserData : public iParticleEmitterData, public iPhysicsRayCallback {
 public:
  /// Neither module is owned. Without resources (or a material manager) no materials load.
  cParticleEmitterData3D_UserData(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  ~cParticleEmitterData3D_UserData() override {}

  /// A cParticleEmitter3D_UserData placed at "PosOffset", turned by "AngleOffset"; the caller
  /// owns it.
  iParticleEmitter3D* Create(const tString& asName, cVector3f avSize) override;

  /// Reads the element's attributes and loads the material frames (frames that fail to load
  /// are left out without a message).
  void LoadFromElement(TiXmlElement* apElement);

  /// Takes the nearest hit of an active, colliding, non-character body.
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;
  /// Casts a ray from avStart to avEnd; true on a hit, with its normal and point written.
  bool CheckCollision(const cVector3f& avStart, const cVector3f& avEnd, iPhysicsWorld* apPhysicsWorld,
                      cVector3f* apNormalVec, cVector3f* apPosVec);

  const cParticleEmitterSettings& GetSettings() const { return mSettings; }
  /// Material frames per second; 0 without materials.
  float GetFrameStep() const { return mfFrameStep; }
  /// The frame value at which the frames start over.
  float GetMaxFrameTime() const { return mfMaxFrameTime; }

 private:
  friend class cParticleEmitter3D_UserData;

  float mfCollideShortestDist;
  bool mbCollideFound;
  cVector3f* mpCollideNormal;
  cVector3f* mpCollidePos;

  cParticleEmitterSettings mSettings;
  float mfFrameStep;
  float mfMaxFrameTime;
};

}  // namespace kes
