// Particles that collide: rays through a Bullet physics world bounce them off a floor, at the
// rate the particle file asks for, and a particle out of collisions dies at its last one.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <memory>

#include "../physics/PhysWorldRig.h"
#include "ParticleRig.h"
#include "graphics/ParticleEmitter3D_UserData.h"
#include "graphics/ParticleEmitterData3D_UserData.h"
#include "physics/PhysicsBody.h"

using namespace kes;

namespace {

constexpr float kStep = 1.0f / 60;

/// A particle dropped from (0, 2, 0) at 4 units a second onto a floor whose top is y = 0.
struct cDropCase {
  particlerig::cRig mRig{"particle_collide"};
  physrig::cBulletRig mPhysics;
  std::unique_ptr<cParticleEmitterData3D_UserData> mpData;
  std::unique_ptr<iParticleEmitter3D> mpEmitter;

  explicit cDropCase(const std::string& asCollision) {
    iPhysicsBody* pFloor =
        mPhysics.world->CreateBody("floor", mPhysics.world->CreateBoxShape(cVector3f(10, 1, 10), nullptr));
    pFloor->SetPosition(cVector3f(0, -0.5f, 0));
    mPhysics.world->Update(kStep);

    TiXmlDocument doc;
    doc.Parse(("<ParticleEmitter MaxParticleNum='1' ParticlesPerSecond='1000' MinLifeSpan='5' MaxLifeSpan='5' "
               "MinStartPos='0 2 0' MaxStartPos='0 2 0' MinStartVel='0 -4 0' MaxStartVel='0 -4 0' "
               "MinBounceAmount='0.5' MaxBounceAmount='0.5' " +
               asCollision + " />")
                  .c_str());
    mpData.reset(new cParticleEmitterData3D_UserData("", nullptr, &mRig.graphics));
    mpData->LoadFromElement(doc.RootElement());
    mpEmitter.reset(mpData->Create("drop", cVector3f(1, 1, 1)));
    mpEmitter->SetWorld(&mPhysics.world3D);
  }

  void Run(float afSeconds) {
    for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) mpEmitter->UpdateLogic(kStep);
  }
  cParticle* Particle() { return mpEmitter->GetParticle(0); }
};

}  // namespace

TEST_CASE("A colliding particle bounces off a Bullet floor with its bounce amount") {
  cDropCase drop("Collides='true' CollisionUpdateRate='60' MinCollisionMax='5' MaxCollisionMax='5'");
  drop.Run(1);
  REQUIRE(drop.mpEmitter->GetParticleNum() == 1);
  CHECK(drop.Particle()->mvVel.y == doctest::Approx(2).epsilon(0.01));  // half of 4, upwards
  CHECK(drop.Particle()->mvPos.y == doctest::Approx(1).epsilon(0.05));  // half a second back up
  CHECK(drop.Particle()->mlBounceCount == 4);
}

TEST_CASE("Collisions need a rate, and a particle without collisions left dies at the floor") {
  SUBCASE("rate 0 never tests: the particle falls through") {
    cDropCase drop("Collides='true' CollisionUpdateRate='0' MinCollisionMax='5' MaxCollisionMax='5'");
    drop.Run(1);
    REQUIRE(drop.mpEmitter->GetParticleNum() == 1);
    CHECK(drop.Particle()->mvPos.y == doctest::Approx(-2).epsilon(0.01));
  }
  for (int lMax : {0, 1}) {
    CAPTURE(lMax);
    const std::string sMax = std::to_string(lMax);
    cDropCase drop("Collides='true' CollisionUpdateRate='60' MinCollisionMax='" + sMax + "' MaxCollisionMax='" + sMax +
                   "'");
    drop.Run(0.45f);
    CHECK(drop.mpEmitter->GetParticleNum() == 1);
    drop.Run(0.1f);
    CHECK(drop.mpEmitter->IsDead());
  }
}
