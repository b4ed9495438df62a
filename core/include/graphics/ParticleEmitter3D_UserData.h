#pragma once
// The emitter made from a particle-file definition: births with the definition's random
// ranges, and the per-step motion, ageing, colour and size phases, spin, revolution and
// bounces off the physics world.

#include "graphics/ParticleEmitter3D.h"

namespace kes {

class cParticleEmitterData3D_UserData;

class cParticleEmitter3D_UserData : public iParticleEmitter3D {
 public:
  /// apData is not owned and must outlive the emitter; its materials are drawn with.
  cParticleEmitter3D_UserData(const tString& asName, tMaterialVec* apMaterials, cVector3f avSize, cGraphics* apGraphics,
                              cResources* apResources, cParticleEmitterData3D_UserData* apData);
  ~cParticleEmitter3D_UserData() override {}

  /// Stops respawning: every death from now on lowers max particles, so the emitter dies out.
  void Kill() override;
  /// The dying flag while respawning; otherwise true.
  bool IsDying() override;

  cParticleEmitterData3D_UserData* GetData() const { return mpData; }
  bool IsRespawning() const { return mbRespawn; }
  bool IsPaused() const { return mbPaused; }

 protected:
  void UpdateMotion(float afTimeStep) override;
  void SetParticleDefaults(cParticle* apParticle) override;

 private:
  /// The emitter's matrix in the particles' space: world, or relative to the system.
  const cMatrixf& SpaceMatrix();

  cParticleEmitterData3D_UserData* mpData;
  float mfTime;            // time waited of the start offset, seconds
  float mfCreateCount;     // fractional births carried between steps
  float mfCollideCount;    // seconds to the next collision test
  float mfPauseCount;      // pause left, seconds
  float mfPauseWaitCount;  // time until the next pause, seconds
  bool mbPaused;
  bool mbRespawn;
};

}  // namespace kes
