#pragma once
// A resources module whose particle manager knows a few particle types without any file, for
// the tests that need a world able to make particle systems but draw no particles.

#include <initializer_list>

#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleEmitter3D.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystemData3D.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/Resources.h"

namespace particleworld {

/// An emitter without particles or drawing: alive until killed, dead as soon as it is.
class cQuietEmitter : public kes::iParticleEmitter3D {
 public:
  explicit cQuietEmitter(const kes::tString& asName)
      : kes::iParticleEmitter3D(asName, nullptr, 0, kes::cVector3f(1, 1, 1), nullptr, nullptr) {}
  void UpdateMotion(float afTimeStep) override { (void)afTimeStep; }
  void SetParticleDefaults(kes::cParticle* apParticle) override { (void)apParticle; }
};

/// The definition of one quiet emitter.
class cQuietEmitterData : public kes::iParticleEmitterData {
 public:
  explicit cQuietEmitterData(kes::cResources* apResources) : kes::iParticleEmitterData("quiet", apResources, nullptr) {}
  kes::iParticleEmitter3D* Create(const kes::tString& asName, kes::cVector3f avSize) override {
    (void)avSize;
    return new cQuietEmitter(asName);
  }
};

/// Makes each type named a cached particle system of one quiet emitter in the initialised
/// resources' particle manager (look-ups are by lower-case name without extension).
inline void AddQuietTypes(kes::cResources& aResources, std::initializer_list<const char*> avTypes) {
  for (const char* sType : avTypes) {
    kes::cParticleSystemData3D* pData = new kes::cParticleSystemData3D(sType, &aResources, nullptr);
    pData->AddEmitterData(new cQuietEmitterData(&aResources));
    aResources.GetParticleManager()->AddData3D(pData);
  }
}

/// Resources with managers but no graphics, knowing the quiet types named at construction.
struct cQuietParticles {
  kes::cLowLevelResourcesSDL lowLevel{nullptr};
  kes::cResources resources{&lowLevel, nullptr};

  explicit cQuietParticles(std::initializer_list<const char*> avTypes) {
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    AddQuietTypes(resources, avTypes);
  }
};

}  // namespace particleworld
