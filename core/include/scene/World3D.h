#pragma once
// A 3D world: owns everything a map holds (entities, lights, particle systems, sound
// entities, its portal container and physics world) and updates it each step.
// Stand-in until the 3D world is built: only the portal container, the physics world link,
// and the sound entities and particle systems the physics creates.

#include <list>

#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {

class cGraphics;
class cResources;
class cSound;
class cPhysics;
class cScene;
class cSystem;
class cAI;
class cHaptic;
class iPhysicsWorld;
class cPortalContainer;
class cSoundEntity;
class cParticleSystem3D;

typedef std::list<cSoundEntity*> tSoundEntityList;
typedef tSoundEntityList::iterator tSoundEntityListIt;
typedef cSTLIterator<cSoundEntity*, tSoundEntityList, tSoundEntityListIt> cSoundEntityIterator;

typedef std::list<cParticleSystem3D*> tParticleSystem3DList;
typedef tParticleSystem3DList::iterator tParticleSystem3DListIt;
typedef cSTLIterator<cParticleSystem3D*, tParticleSystem3DList, tParticleSystem3DListIt> cParticleSystem3DIterator;

class cWorld3D {
 public:
  /// The modules are not owned. Makes the (empty) portal container.
  cWorld3D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
           cScene* apScene, cSystem* apSystem, cAI* apAI, cHaptic* apHaptic);
  /// Deletes what the world owns; an owned physics world is destroyed through the physics module.
  ~cWorld3D();

  const tString& GetName() const { return msName; }
  cSound* GetSound() const { return mpSound; }

  /// Stores both; a non-null physics world is told this world as its 3D world.
  void SetPhysicsWorld(iPhysicsWorld* apWorld, bool abAutoDelete = true);
  iPhysicsWorld* GetPhysicsWorld() const { return mpPhysicsWorld; }
  cPortalContainer* GetPortalContainer() const { return mpPortalContainer; }

  /// A sound entity of the data, owned by the world (not filed in the portal container).
  cSoundEntity* CreateSoundEntity(const tString& asName, const tString& asSoundEntity, bool abRemoveWhenOver);
  /// Does nothing for an entity the world no longer holds.
  void DestroySoundEntity(cSoundEntity* apEntity);
  cSoundEntity* GetSoundEntity(const tString& asName);
  bool SoundEntityExists(cSoundEntity* apEntity);
  cSoundEntityIterator GetSoundEntityIterator() { return cSoundEntityIterator(&mlstSoundEntities); }

  /// A particle system of the type, placed with a_mtxTransform and owned by the world.
  cParticleSystem3D* CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize,
                                          const cMatrixf& a_mtxTransform);
  void DestroyParticleSystem(cParticleSystem3D* apPS);
  cParticleSystem3D* GetParticleSystem(const tString& asName);
  bool ParticleSystemExists(cParticleSystem3D* apPS);
  cParticleSystem3DIterator GetParticleSystemIterator() { return cParticleSystem3DIterator(&mlstParticleSystems); }

  cWorld3D(const cWorld3D&) = delete;
  cWorld3D& operator=(const cWorld3D&) = delete;

 private:
  tString msName;
  cSound* mpSound;
  cPhysics* mpPhysics;
  iPhysicsWorld* mpPhysicsWorld;
  bool mbAutoDeletePhysicsWorld;
  cPortalContainer* mpPortalContainer;
  tSoundEntityList mlstSoundEntities;
  tParticleSystem3DList mlstParticleSystems;
};

}  // namespace kes
