// What the engine keeps of a body it does not own (a bone's ragdoll and collider bodies, a
// controller's body, another body's scrape partner, a collider entity's body) reads null once the
// body is destroyed, and never the body made next, perhaps at the same address; what hangs on a
// body (a sound on its node, a child entity) is let go by it.
#include <doctest/doctest.h>

#include <functional>

#include "PhysWorldRig.h"
#include "graphics/BoneState.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "scene/ColliderEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"

using namespace kes;

namespace {

constexpr float kStep = 1.0f / 60.0f;

iPhysicsBody* MakeBox(iPhysicsWorld* apWorld, const char* asName) {
  iPhysicsBody* pBody = apWorld->CreateBody(asName, apWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pBody->SetMass(2);
  return pBody;
}

}  // namespace

TEST_CASE("a body's holders in the engine read null once it is destroyed, in a step or out of one") {
  physrig::cBulletRig rig(false);
  iPhysicsWorld* pWorld = rig.world;
  cBoneState bone("bone", true);
  iPhysicsBody* pSlider = MakeBox(pWorld, "slider");
  iPhysicsController* pController = pWorld->CreateController("drive");
  pController->SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
  pController->SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
  pController->SetDestValue(1);
  pController->SetA(1);
  pController->SetActive(true);

  const struct {
    const char* msHolder;
    std::function<void(iPhysicsBody*)> mSet;
    std::function<iPhysicsBody*()> mGet;
  } kHolders[] = {
      {"a bone's ragdoll body", [&](iPhysicsBody* apBody) { bone.SetBody(apBody); }, [&] { return bone.GetBody(); }},
      {"a bone's collider body", [&](iPhysicsBody* apBody) { bone.SetColliderBody(apBody); },
       [&] { return bone.GetColliderBody(); }},
      // Set by hand, not through a joint: no joint clears it.
      {"a controller's body", [&](iPhysicsBody* apBody) { pController->SetBody(apBody); },
       [&] { return pController->GetBody(); }},
      {"a body's scrape partner", [&](iPhysicsBody* apBody) { pSlider->SetScrapeBody(apBody); },
       [&] { return pSlider->GetScrapeBody(); }},
  };
  for (bool bInStep : {false, true}) {
    for (const auto& holder : kHolders) {
      CAPTURE(bInStep);
      INFO(holder.msHolder);
      iPhysicsBody* pBody = MakeBox(pWorld, "held");
      holder.mSet(pBody);
      REQUIRE(holder.mGet() == pBody);
      bool bNullInStep = false;
      if (bInStep) {
        // A listener destroys it while the kit steps: it leaves when the step has ended, but its
        // holders read null from the destroy on.
        pBody->SetPosition(cVector3f(0, -10, 0));
        iPhysicsBody* pFloor = pWorld->CreateBody("floor", pWorld->CreateBoxShape(cVector3f(4, 1, 4), nullptr));
        pFloor->SetMass(0);
        pFloor->SetPosition(cVector3f(0, -10.9f, 0));
        struct cDestroyOnTouch : iPhysicsBodyCallback {
          std::function<void()> mAction;
          bool OnBeginCollision(iPhysicsBody*, iPhysicsBody*) override { return true; }
          void OnCollide(iPhysicsBody*, iPhysicsBody*, cPhysicsContactData*) override {
            if (mAction) mAction();
            mAction = nullptr;
          }
        } destroy;
        destroy.mAction = [&] {
          pWorld->DestroyBody(pBody);
          bNullInStep = holder.mGet() == nullptr;
        };
        pBody->AddBodyCallback(&destroy);
        for (int i = 0; i < 60 && destroy.mAction; ++i) pWorld->Update(kStep);
        REQUIRE_FALSE(destroy.mAction);
        CHECK(bNullInStep);
        pWorld->DestroyBody(pFloor);
      } else {
        pWorld->DestroyBody(pBody);
      }
      CHECK(holder.mGet() == nullptr);
      // The next body may take the address; the holder still reads null.
      iPhysicsBody* pNext = MakeBox(pWorld, "next");
      CHECK(holder.mGet() == nullptr);
      // The controller runs in every step; the scrape partner is compared in every slide.
      for (int i = 0; i < 3; ++i) pWorld->Update(kStep);
      pWorld->DestroyBody(pNext);
    }
  }
}

TEST_CASE("a collider entity whose world went first destroys nothing as it goes") {
  physrig::cBulletRig rig(false);
  iPhysicsBody* pBody = MakeBox(rig.world, "wall");
  auto* pCollider = new cColliderEntity("wall", pBody, rig.world);
  CHECK(pCollider->GetBody() == pBody);
  rig.physics.DestroyWorld(rig.world);
  rig.world = nullptr;
  CHECK(pCollider->GetBody() == nullptr);
  // Its world and body are gone: the delete must touch neither.
  delete pCollider;
}

TEST_CASE("a sound on a body's node, or a child of the body, stays in its world and leaves the body") {
  physrig::cBulletRig rig;
  iPhysicsBody* pBody = MakeBox(rig.world, "bell");
  cSoundEntity* pOnNode = rig.world3D.CreateSoundEntity("ring", "bell", false);
  cSoundEntity* pChild = rig.world3D.CreateSoundEntity("hum", "hum", false);
  REQUIRE(pOnNode != nullptr);
  REQUIRE(pChild != nullptr);
  pBody->CreateNode()->AddEntity(pOnNode);
  pBody->AddChild(pChild);
  rig.world->Update(kStep);
  CHECK(pOnNode->GetParentNode() == pBody->GetNode());

  CHECK(pChild->GetEntityParent() == pBody);

  rig.world->DestroyBody(pBody);
  // Both are let go by the body's node and the body itself, and read their place without them.
  CHECK(pOnNode->GetParentNode() == nullptr);
  CHECK(pChild->GetEntityParent() == nullptr);
  pOnNode->SetPosition(cVector3f(0, 4, 0));
  pChild->SetPosition(cVector3f(0, 5, 0));
  CHECK(pOnNode->GetWorldPosition().y == doctest::Approx(4));
  CHECK(pChild->GetWorldPosition().y == doctest::Approx(5));
  CHECK(rig.world3D.SoundEntityExists(pOnNode));
  CHECK(rig.world3D.SoundEntityExists(pChild));
  rig.world->Update(kStep);
}
