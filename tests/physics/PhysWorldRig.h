#pragma once
// A physics module with one world on the scripted kit (or on the Bullet kit), a 3D world that
// owns the world's effects, with a sound module over a recording back end whose sound entity
// files exist for the names the tests use, quiet particle types in the same resources module, and
// log capture, for the world, material, shape and surface tests.

#include <doctest/doctest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "../scene/ParticleWorldSupport.h"
#include "../sound/SoundTestRig.h"
#include "PhysicsKitFake.h"
#include "TestSupport.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKitBullet.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"
#include "system/String.h"

namespace physrig {

using kestest::cLogCapture;

/// The sound entity data names the physics and world tests play.
inline soundtest::cSoundRig* MakeSoundRig() {
  soundtest::cSoundRig* pRig = new soundtest::cSoundRig("physrig_sounds");
  soundtest::WriteLoopingEntities(
      *pRig, {"impact_metal_med", "impact_metal_hard", "impact_wood", "slide_loop", "slide_stop", "door_stop",
              "scrape_metal", "roll_metal", "bang", "creak", "metal", "bell", "snap", "hum"});
  pRig->Index();
  return pRig;
}

/// Destruction runs the physics module first, so bodies still find the 3D world's sounds.
template <class KIT>
struct cRig {
  KIT kit;
  kes::cLowLevelPhysicsNewton lowLevel{&kit};
  std::unique_ptr<soundtest::cSoundRig> soundRig{MakeSoundRig()};
  kes::cSound& sound = soundRig->sound;
  kes::cWorld3D world3D{"map", nullptr, &soundRig->resources, &sound, nullptr, nullptr, nullptr, nullptr, nullptr};
  kes::cPhysics physics{&lowLevel};
  kes::cPhysicsWorldNewton* world = nullptr;

  /// The 3D world makes particle systems of the quiet types avParticleTypes only, and sound
  /// entities of the files written by MakeSoundRig.
  explicit cRig(bool abWith3DWorld = true, std::initializer_list<const char*> avParticleTypes = {}) {
    particleworld::AddQuietTypes(soundRig->resources, avParticleTypes);
    world = static_cast<kes::cPhysicsWorldNewton*>(physics.CreateWorld(false));
    if (abWith3DWorld) {
      world3D.SetPhysicsWorld(world, false);
      physics.SetGameWorld(&world3D);
    }
  }

  int CountSounds(const std::string& asData) {
    int lCount = 0;
    kes::cSoundEntityIterator it = world3D.GetSoundEntityIterator();
    while (it.HasNext()) {
      if (it.Next()->GetData()->GetName() == asData + ".snt") ++lCount;
    }
    return lCount;
  }
  int CountSounds() {
    int lCount = 0;
    kes::cSoundEntityIterator it = world3D.GetSoundEntityIterator();
    while (it.HasNext()) {
      it.Next();
      ++lCount;
    }
    return lCount;
  }
};

typedef cRig<kes::physkit::cPhysicsKitFake> cFakeRig;
typedef cRig<kes::physkit::cPhysicsKitBullet> cBulletRig;

inline void CheckVec(const kes::cVector3f& a, const kes::cVector3f& b, float eps = 1e-5f) {
  INFO(a.ToString() << " vs " << b.ToString());
  CHECK(std::fabs(a.x - b.x) <= eps);
  CHECK(std::fabs(a.y - b.y) <= eps);
  CHECK(std::fabs(a.z - b.z) <= eps);
}

}  // namespace physrig
