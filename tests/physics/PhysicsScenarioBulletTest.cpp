// Engine-level scenes on the Bullet kit: a collision listener that vetoes a contact, a joint
// that breaks under the load it carries, a body floating in a liquid plane as the liquid areas
// set it, and a triangle mesh made from a vertex buffer.
#include <doctest/doctest.h>

#include <cmath>

#include "PhysWorldRig.h"
#include "impl/VertexBufferOGL.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJointHinge.h"

using namespace kes;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void Run(iPhysicsWorld* apWorld, float afSeconds) {
  for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) apWorld->Update(kStep);
}

iPhysicsBody* MakeBox(iPhysicsWorld* apWorld, const tString& asName, const cVector3f& avSize, const cVector3f& avPos,
                      float afMass) {
  iPhysicsBody* pBody = apWorld->CreateBody(asName, apWorld->CreateBoxShape(avSize, nullptr));
  pBody->SetPosition(avPos);
  if (afMass > 0) pBody->SetMass(afMass);
  return pBody;
}

/// Refuses every contact with one body.
class cRefuse : public iPhysicsBodyCallback {
 public:
  iPhysicsBody* mpRefused = nullptr;
  int mlAsked = 0;
  bool OnBeginCollision(iPhysicsBody*, iPhysicsBody* apOther) override {
    ++mlAsked;
    return apOther != mpRefused;
  }
  void OnCollide(iPhysicsBody*, iPhysicsBody*, cPhysicsContactData*) override {}
};

}  // namespace

TEST_CASE("a collision listener that refuses the floor lets a crate fall through it") {
  for (bool bVeto : {false, true}) {
    CAPTURE(bVeto);
    physrig::cBulletRig rig;
    iPhysicsBody* pFloor = MakeBox(rig.world, "floor", cVector3f(20, 1, 20), cVector3f(0, -0.5f, 0), 0);
    iPhysicsBody* pCrate = MakeBox(rig.world, "crate", cVector3f(1, 1, 1), cVector3f(0, 1, 0), 2);
    cRefuse listener;
    listener.mpRefused = bVeto ? pFloor : nullptr;
    pCrate->AddBodyCallback(&listener);

    Run(rig.world, 1.5f);
    CHECK(listener.mlAsked > 0);
    if (bVeto) {
      CHECK(pCrate->GetLocalPosition().y < -3);
    } else {
      CHECK(pCrate->GetLocalPosition().y == doctest::Approx(0.5f).epsilon(0.05));
    }
  }
}

TEST_CASE("a breakable hinge carrying more than its break force breaks and drops its load") {
  for (float fBreakForce : {50.0f, 500.0f}) {
    CAPTURE(fBreakForce);
    physrig::cBulletRig rig;
    // 10 kg hanging 1 m below a hinge on the static world: about 98 N on the joint.
    iPhysicsBody* pLamp = MakeBox(rig.world, "lamp", cVector3f(0.4f, 0.4f, 0.4f), cVector3f(0, 1, 0), 10);
    iPhysicsJointHinge* pHinge =
        rig.world->CreateJointHinge("chain", cVector3f(0, 2, 0), cVector3f(0, 0, 1), nullptr, pLamp);
    pHinge->SetBreakable(true);
    pHinge->SetBreakForce(fBreakForce);

    Run(rig.world, 1);
    const bool bBroken = fBreakForce < 98;
    CHECK((rig.world->GetJoint("chain") == nullptr) == bBroken);
    CHECK(pLamp->GetJointNum() == (bBroken ? 0 : 1));
    if (bBroken) {
      CHECK(pLamp->GetLocalPosition().y < -1);
    } else {
      CHECK(pLamp->GetLocalPosition().y == doctest::Approx(1).epsilon(0.05));
    }
  }
}

TEST_CASE("a body in a liquid plane floats at the depth its density gives") {
  // A liquid area whose surface is at height 2 writes the plane a = 0, b = 1, c = 0, d = -2:
  // the liquid is below it. A 1 m cube of 400 kg in water of 1000 kg/m^3 floats 0.4 m deep.
  physrig::cBulletRig rig;
  iPhysicsBody* pCrate = MakeBox(rig.world, "crate", cVector3f(1, 1, 1), cVector3f(0, 1, 0), 400);
  cPhysicsBody_Buoyancy buoyancy;
  buoyancy.mbActive = true;
  buoyancy.mfDensity = 1000;
  buoyancy.mfLinearViscosity = 2;
  buoyancy.mfAngularViscosity = 2;
  buoyancy.mSurface = cPlanef(0, 1, 0, -2);
  pCrate->SetBuoyancy(buoyancy);
  pCrate->SetAutoDisable(false);

  Run(rig.world, 6);
  CHECK(pCrate->GetLocalPosition().y == doctest::Approx(2.1f).epsilon(0.03));
  CHECK(std::fabs(pCrate->GetLinearVelocity().y) < 0.1f);

  // Out of the liquid it falls.
  buoyancy.mbActive = false;
  pCrate->SetBuoyancy(buoyancy);
  Run(rig.world, 0.5f);
  CHECK(pCrate->GetLocalPosition().y < 1.2f);
}

TEST_CASE("a triangle mesh made from a vertex buffer holds a crate and is hit from above") {
  physrig::cBulletRig rig;
  // A 10 x 10 m bowl, y = 0.02 (x^2 + z^2), in 1 m quads; each triangle clockwise seen from
  // above, as the front faces of the engine's meshes are.
  cVertexBufferOGL buffer(nullptr, eVertexFlag_Position, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 0,
                          0);
  const int kCells = 10;
  for (int j = 0; j <= kCells; ++j) {
    for (int i = 0; i <= kCells; ++i) {
      float x = static_cast<float>(i - kCells / 2), z = static_cast<float>(j - kCells / 2);
      buffer.AddVertex(eVertexFlag_Position, cVector3f(x, 0.02f * (x * x + z * z), z));
    }
  }
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      unsigned p00 = j * (kCells + 1) + i, p10 = p00 + 1, p01 = p00 + kCells + 1, p11 = p01 + 1;
      for (unsigned idx : {p00, p10, p01, p10, p11, p01}) buffer.AddIndex(idx);
    }
  }
  iCollideShape* pShape = rig.world->CreateMeshShape(&buffer);
  REQUIRE(pShape->GetType() == eCollideShapeType_Mesh);
  iPhysicsBody* pBowl = rig.world->CreateBody("bowl", pShape);
  iPhysicsBody* pCrate = MakeBox(rig.world, "crate", cVector3f(1, 1, 1), cVector3f(0, 2, 0), 2);

  Run(rig.world, 2);
  CHECK(pCrate->GetLocalPosition().y == doctest::Approx(0.51f).epsilon(0.05));
  CHECK(std::fabs(pCrate->GetLocalPosition().x) < 0.05f);

  struct cFirstHit : public iPhysicsRayCallback {
    iPhysicsBody* mpBody = nullptr;
    cPhysicsRayParams mParams;
    bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
      if (mpBody == nullptr || apParams->mfT < mParams.mfT) {
        mpBody = apBody;
        mParams = *apParams;
      }
      return true;
    }
  } hit;
  // Straight down at (2, 1): the bowl is at y = 0.1 there, its normal leaning towards -x, -z.
  rig.world->CastRay(&hit, cVector3f(2, 10, 1), cVector3f(2, -10, 1), true, true, true, false);
  REQUIRE(hit.mpBody == pBowl);
  CHECK(hit.mParams.mvPoint.y == doctest::Approx(0.1f).epsilon(0.02));
  CHECK(hit.mParams.mvNormal.y > 0.9f);
  CHECK(hit.mParams.mvNormal.x < 0);
  CHECK(hit.mParams.mvNormal.z < 0);
}
