// A ragdoll made from a model's bone colliders on the Bullet kit: it falls onto a floor,
// comes to rest, the bones follow the bodies, and fading the physics weight out blends the
// pose back to the animation.
#include <doctest/doctest.h>

#include <memory>

#include "../physics/PhysWorldRig.h"
#include "MeshRig.h"
#include "graphics/BoneState.h"
#include "physics/PhysicsJoint.h"
#include "scene/MeshEntity.h"

using namespace kes;

namespace {

/// The two-bone bar with one box collider per bone and a ball joint at the elbow.
cMesh* MakeRagdollModel(iLowLevelGraphics* apGfx) {
  cMesh* pMesh = meshrig::MakeBentBar(apGfx);
  const struct {
    const char* msBone;
    float mfY;
  } vColliders[] = {{"root", 0.5f}, {"tip", 1.5f}};
  for (const auto& c : vColliders) {
    cMeshCollider* pCollider = pMesh->CreateCollider(eCollideShapeType_Box);
    pCollider->msGroup = c.msBone;
    pCollider->mvSize = cVector3f(0.2f, 0.9f, 0.2f);
    pCollider->m_mtxOffset = cMath::MatrixTranslate(cVector3f(0, c.mfY, 0));
  }
  cMeshJoint* pJoint = pMesh->CreatePhysicsJoint(ePhysicsJointType_Ball);
  pJoint->msName = "elbow";
  pJoint->msChildBody = "tip";
  pJoint->msParentBody = "root";
  pJoint->mvPivot = cVector3f(0, 1, 0);
  pJoint->mvPinDir = cVector3f(0, 1, 0);
  pJoint->mfMin = 60;
  pJoint->mfMax = 30;
  return pMesh;
}

float Distance(const cVector3f& a, const cVector3f& b) { return (a - b).Length(); }

}  // namespace

TEST_CASE("A ragdoll falls onto a floor, rests, drives its bones and blends back when faded out") {
  meshrig::cHeadlessGfx gfx;
  physrig::cBulletRig rig(false);
  iPhysicsBody* pFloor = rig.world->CreateBody("floor", rig.world->CreateBoxShape(cVector3f(20, 1, 20), nullptr));
  pFloor->SetMass(0);
  pFloor->SetMatrix(cMath::MatrixTranslate(cVector3f(0, -0.5f, 0)));

  std::unique_ptr<cMesh> pMesh(MakeRagdollModel(&gfx));
  cMeshEntity entity("guard", pMesh.get(), nullptr, nullptr, nullptr);
  // Tilted, so that it topples.
  cMatrixf mtxWorld = cMath::MatrixRotateZ(0.4f);
  mtxWorld.SetTranslation(cVector3f(0, 2, 0));
  entity.SetMatrix(mtxWorld);

  tPhysicsBodyVec vBodies;
  std::vector<iPhysicsJoint*> vJoints;
  pMesh->CreateJointsAndBodies(&vBodies, &entity, &vJoints, mtxWorld, rig.world);
  REQUIRE(vBodies.size() == 4);
  CHECK(vBodies[0]->GetName() == "guard_root");
  CHECK(vBodies[1]->GetName() == "guard_collider_root");
  CHECK(vBodies[2]->GetName() == "guard_tip");
  REQUIRE(vJoints.size() == 1);
  CHECK(vJoints[0]->GetName() == "guard_elbow");
  CHECK(vJoints[0]->GetParentBody() == vBodies[0]);
  CHECK(vJoints[0]->GetChildBody() == vBodies[2]);

  cBoneState* pRoot = entity.GetBoneState(0);
  cBoneState* pTip = entity.GetBoneState(1);
  REQUIRE(pRoot->GetBody() == vBodies[0]);
  CHECK(pRoot->GetColliderBody() == vBodies[1]);
  CHECK(vBodies[0]->IsRagDoll());
  CHECK_FALSE(vBodies[0]->IsActive());  // until the ragdoll is switched on
  // Placed at the entity times the colliders' centre.
  physrig::CheckVec(vBodies[0]->GetWorldPosition(), cMath::MatrixMul(mtxWorld, cVector3f(0, 0.5f, 0)));
  physrig::CheckVec(cMath::MatrixMul(pRoot->GetWorldMatrix(), pRoot->GetBodyMatrix()).GetTranslation(),
                    vBodies[0]->GetWorldPosition());

  entity.SetSkeletonPhysicsActive(true);
  CHECK(vBodies[0]->IsActive());
  const float fStep = 1.0f / 60;
  for (int i = 0; i < 240; ++i) {
    rig.world->Update(fStep);
    entity.UpdateLogic(fStep);
  }
  for (iPhysicsBody* pBody : {vBodies[0], vBodies[2]}) {
    INFO(pBody->GetName() << " at " << pBody->GetWorldPosition().ToString());
    CHECK(pBody->GetLinearVelocity().Length() < 0.05f);
    CHECK(pBody->GetWorldPosition().y < 0.3f);  // lying on the floor
    CHECK(pBody->GetWorldPosition().y > 0.0f);
  }
  // The bones follow the bodies.
  for (cBoneState* pState : {pRoot, pTip}) {
    const cMatrixf mtxBody = cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix());
    physrig::CheckVec(mtxBody.GetTranslation(), pState->GetBody()->GetWorldPosition(), 1e-3f);
  }
  const cVector3f vRagdollTip = pTip->GetWorldPosition();
  const cVector3f vRestTip = cMath::MatrixMul(mtxWorld, cVector3f(0, 1, 0));
  REQUIRE(Distance(vRagdollTip, vRestTip) > 0.5f);

  // Fading out over half a second: the bodies freeze and the pose moves back to the rest pose.
  entity.FadeSkeletonPhysicsWeight(0.5f);
  CHECK_FALSE(vBodies[0]->IsActive());
  float fPrevDistance = Distance(pTip->GetWorldPosition(), vRestTip);
  int lSteps = 0;
  while (entity.GetSkeletonPhysicsActive() && lSteps < 60) {
    rig.world->Update(fStep);
    entity.UpdateLogic(fStep);
    ++lSteps;
    if (!entity.GetSkeletonPhysicsActive()) break;
    const float fDistance = Distance(pTip->GetWorldPosition(), vRestTip);
    CHECK(fDistance <= fPrevDistance + 1e-4f);
    fPrevDistance = fDistance;
  }
  CHECK(lSteps == 30);
  CHECK_FALSE(entity.GetSkeletonPhysicsActive());
  CHECK(entity.GetSkeletonPhysicsWeight() == 1.0f);
  CHECK_FALSE(vBodies[0]->GetEnabled());
  entity.UpdateLogic(fStep);
  physrig::CheckVec(pTip->GetWorldPosition(), vRestTip, 1e-4f);

  // Animated again: the bend acts on the rest pose.
  entity.PlayName("Bend", true, true);
  entity.UpdateLogic(fStep);
  physrig::CheckVec(pTip->GetWorldPosition(), vRestTip, 1e-4f);  // the elbow itself does not move
  // Colliders follow the animated bones while the ragdoll is off.
  entity.SetSkeletonCollidersActive(true);
  entity.UpdateLogic(fStep);
  CHECK(vBodies[3]->IsActive());
  physrig::CheckVec(vBodies[3]->GetWorldPosition(),
                    cMath::MatrixMul(pTip->GetWorldMatrix(), pTip->GetBodyMatrix()).GetTranslation(), 1e-4f);
}

TEST_CASE("Bone colliders against a shape, and the placement read back from the skeleton") {
  meshrig::cHeadlessGfx gfx;
  physrig::cBulletRig rig(false);
  std::unique_ptr<cMesh> pMesh(MakeRagdollModel(&gfx));
  cMeshEntity entity("guard", pMesh.get(), nullptr, nullptr, nullptr);
  cMatrixf mtxWorld = cMath::MatrixRotateY(0.5f);
  mtxWorld.SetTranslation(cVector3f(3, 0, 1));
  entity.SetMatrix(mtxWorld);
  pMesh->CreateJointsAndBodies(nullptr, &entity, nullptr, mtxWorld, rig.world);

  // A small ball at the tip's collider touches that bone only.
  iCollideShape* pBall = rig.world->CreateSphereShape(cVector3f(0.05f, 0.05f, 0.05f), nullptr);
  const cMatrixf mtxAtTip = cMath::MatrixTranslate(cMath::MatrixMul(mtxWorld, cVector3f(0, 1.5f, 0)));
  std::vector<cVector3f> vPoints;
  std::vector<int> vBones;
  CHECK(entity.CheckColliderShapeCollision(rig.world, pBall, mtxAtTip, &vPoints, &vBones));
  CHECK(vBones == std::vector<int>{1});
  CHECK(vPoints.size() == 1);
  CHECK(entity.CheckColliderShapeCollision(rig.world, pBall, mtxAtTip, nullptr, nullptr));
  CHECK_FALSE(entity.CheckColliderShapeCollision(rig.world, pBall, cMath::MatrixTranslate(cVector3f(30, 0, 0)),
                                                 &vPoints, &vBones));

  // Turned by 0.5 about y from the rest pose, standing at the entity's origin.
  cVector3f vPos, vAngles;
  cMatrixf mtxPlace = entity.CalculateTransformFromSkeleton(&vPos, &vAngles);
  physrig::CheckVec(vPos, cVector3f(3, 0, 1));
  physrig::CheckVec(mtxPlace.GetTranslation(), cVector3f(3, 0, 1));
  const cMatrixf mtxExpected = cMath::MatrixRotateY(0.5f);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) CHECK(mtxPlace.m[r][c] == doctest::Approx(mtxExpected.m[r][c]).epsilon(1e-4));
  }
  CHECK(vAngles.x == 0);

  // Aligning puts every ragdoll body back on its bone.
  entity.GetBoneState(1)->GetBody()->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 9, 0)));
  entity.AlignBodiesToSkeleton(false);
  physrig::CheckVec(entity.GetBoneState(1)->GetBody()->GetWorldPosition(),
                    cMath::MatrixMul(mtxWorld, cVector3f(0, 1.5f, 0)), 1e-4f);
}
