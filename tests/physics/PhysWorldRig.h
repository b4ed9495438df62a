#pragma once
// A physics module with one world on the scripted kit (or on the Bullet kit), a stand-in 3D
// world that owns the world's effects, and log capture, for the world, material, shape and
// surface tests.

#include <doctest/doctest.h>

#include <cmath>
#include <memory>
#include <string>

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

/// Points the engine log at a fresh file and reads it back.
class cLogCapture {
 public:
  explicit cLogCapture(const std::string& asTag) {
    msPath = kestest::MakeTempDir(asTag) + "/kes.log";
    kes::SetLogFile(kes::cString::To16Char(msPath));
  }
  std::string Text() const { return kestest::ReadFile(msPath); }
  bool Has(const std::string& asLine) const { return Text().find(asLine) != std::string::npos; }

 private:
  std::string msPath;
};

/// Destruction runs the physics module first, so bodies still find the 3D world's sounds.
template <class KIT>
struct cRig {
  KIT kit;
  kes::cLowLevelPhysicsNewton lowLevel{&kit};
  kes::cSound sound{nullptr};
  kes::cWorld3D world3D{"map", nullptr, nullptr, &sound, nullptr, nullptr, nullptr, nullptr, nullptr};
  kes::cPhysics physics{&lowLevel};
  kes::cPhysicsWorldNewton* world = nullptr;

  /// apResources (kept by the caller, outliving the rig) gives the 3D world its particle and
  /// other managers; without it the world makes no particle systems.
  explicit cRig(bool abWith3DWorld = true, kes::cResources* apResources = nullptr)
      : world3D{"map", nullptr, apResources, &sound, nullptr, nullptr, nullptr, nullptr, nullptr} {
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
      if (it.Next()->GetDataName() == asData) ++lCount;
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
