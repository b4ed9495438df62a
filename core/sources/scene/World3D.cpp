// The 3D world: stand-in until the 3D world is built.
#include "scene/World3D.h"

#include <algorithm>

#include "graphics/ParticleSystem3D.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "scene/PortalContainer.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"

namespace kes {

cWorld3D::cWorld3D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                   cPhysics* apPhysics, cScene* apScene, cSystem* apSystem, cAI* apAI, cHaptic* apHaptic)
    : msName(asName),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpPhysicsWorld(nullptr),
      mbAutoDeletePhysicsWorld(false),
      mpPortalContainer(new cPortalContainer()) {
  (void)apGraphics;
  (void)apResources;
  (void)apScene;
  (void)apSystem;
  (void)apAI;
  (void)apHaptic;
}

cWorld3D::~cWorld3D() {
  STLDeleteAll(mlstSoundEntities);
  STLDeleteAll(mlstParticleSystems);
  if (mpPhysicsWorld && mbAutoDeletePhysicsWorld && mpPhysics) mpPhysics->DestroyWorld(mpPhysicsWorld);
  delete mpPortalContainer;
}

void cWorld3D::SetPhysicsWorld(iPhysicsWorld* apWorld, bool abAutoDelete) {
  mpPhysicsWorld = apWorld;
  mbAutoDeletePhysicsWorld = abAutoDelete;
  if (mpPhysicsWorld) mpPhysicsWorld->SetWorld3D(this);
}

cSoundEntity* cWorld3D::CreateSoundEntity(const tString& asName, const tString& asSoundEntity, bool abRemoveWhenOver) {
  cSoundEntity* pEntity =
      new cSoundEntity(asName, asSoundEntity, this, mpSound ? mpSound->GetSoundHandler() : nullptr, abRemoveWhenOver);
  mlstSoundEntities.push_back(pEntity);
  return pEntity;
}

void cWorld3D::DestroySoundEntity(cSoundEntity* apEntity) {
  tSoundEntityListIt it = std::find(mlstSoundEntities.begin(), mlstSoundEntities.end(), apEntity);
  if (it == mlstSoundEntities.end()) return;
  mlstSoundEntities.erase(it);
  delete apEntity;
}

cSoundEntity* cWorld3D::GetSoundEntity(const tString& asName) {
  for (cSoundEntity* pEntity : mlstSoundEntities) {
    if (pEntity->GetName() == asName) return pEntity;
  }
  return nullptr;
}

bool cWorld3D::SoundEntityExists(cSoundEntity* apEntity) {
  return std::find(mlstSoundEntities.begin(), mlstSoundEntities.end(), apEntity) != mlstSoundEntities.end();
}

cParticleSystem3D* cWorld3D::CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize,
                                                  const cMatrixf& a_mtxTransform) {
  cParticleSystem3D* pPS = new cParticleSystem3D(asName, asType, avSize);
  pPS->SetMatrix(a_mtxTransform);
  mlstParticleSystems.push_back(pPS);
  return pPS;
}

void cWorld3D::DestroyParticleSystem(cParticleSystem3D* apPS) {
  if (apPS == nullptr) return;
  mlstParticleSystems.remove(apPS);
  delete apPS;
}

cParticleSystem3D* cWorld3D::GetParticleSystem(const tString& asName) {
  for (cParticleSystem3D* pPS : mlstParticleSystems) {
    if (pPS->GetName() == asName) return pPS;
  }
  return nullptr;
}

bool cWorld3D::ParticleSystemExists(cParticleSystem3D* apPS) {
  return std::find(mlstParticleSystems.begin(), mlstParticleSystems.end(), apPS) != mlstParticleSystems.end();
}

}  // namespace kes
