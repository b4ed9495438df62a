// Placing a model's descriptions in a world: joint limits and ends, bodies per sub mesh
// group, shared groups, missing shapes, node-model bodies, particle systems and sounds.
#include <doctest/doctest.h>

#include <memory>

#include "../physics/PhysWorldRig.h"
#include "MeshRig.h"
#include "ParticleWorldSupport.h"
#include "graphics/BoneState.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "sound/SoundEntity.h"

using namespace kes;
using meshrig::cHeadlessGfx;
using meshrig::cLogCapture;
using physrig::CheckVec;

namespace {

/// A rigid model of sub meshes on nodes of their own name, each in the group given.
cMesh* MakeRigidModel(iLowLevelGraphics* apGfx, const std::vector<std::pair<const char*, const char*>>& avParts) {
  // Meshes come back as raw pointers; the tests wrap them in a unique_ptr. The sub mesh, its group
  // and its node are separate names here, so a test can make them agree or differ on purpose.
  cMesh* pMesh = new cMesh("cabinet", nullptr, nullptr);
  float fX = 0;
  for (const auto& part : avParts) {
    cSubMesh* pSub = pMesh->CreateSubMesh(part.first);
    pSub->SetGroup(part.second);
    pSub->SetNodeName(part.first);
    pSub->SetModelScale(cVector3f(1, 1, 1));
    // Parts stand 2 apart along x in list order: the first at 0, the second at 2, the third at 4.
    // Tests place their colliders by these numbers, so changing the step shifts the expected body
    // positions.
    pSub->SetLocalTransform(cMath::MatrixTranslate(cVector3f(fX, 0, 0)));
    pSub->SetVertexBuffer(
        meshrig::MakeBuffer(apGfx, {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0)}, {0, 1, 2}));
    // The node bears the sub mesh's name and takes the same matrix, so a lookup by node name and
    // the sub mesh's own transform lead to the same place.
    cNode3D* pNode = pMesh->GetRootNode()->CreateChild3D(part.first);
    pNode->SetSource(part.first);
    pNode->SetMatrix(pSub->GetLocalTransform());
    pMesh->AddNode(pNode);
    fX += 2;
  }
  return pMesh;
}

// Adds a box of side 1 with its centre at avPos in model space. The group string ties it to a sub
// mesh group or a bone; an empty string leaves it outside every group.
cMeshCollider* AddBox(cMesh* apMesh, const char* asGroup, const cVector3f& avPos) {
  cMeshCollider* pCollider = apMesh->CreateCollider(eCollideShapeType_Box);
  pCollider->msGroup = asGroup;
  pCollider->mvSize = cVector3f(1, 1, 1);
  pCollider->m_mtxOffset = cMath::MatrixTranslate(avPos);
  return pCollider;
}

}  // namespace

TEST_CASE("Joint descriptions: kinds, limits, world placement and names") {
  physrig::cFakeRig rig;
  iPhysicsBody* pA = rig.world->CreateBody("a", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  iPhysicsBody* pB = rig.world->CreateBody("b", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  cMesh mesh("m", nullptr, nullptr);
  const cMatrixf mtxWorld = cMath::MatrixTranslate(cVector3f(10, 0, 0));

  cMeshJoint* pHinge = mesh.CreatePhysicsJoint(ePhysicsJointType_Hinge);
  pHinge->msName = "hinge";
  // Hinge limits are given in degrees and the minimum as a positive swing to the other side: 30
  // and 60 must come out as -30 and +60 degrees, in radians.
  pHinge->mfMin = 30;
  pHinge->mfMax = 60;
  pHinge->mvPivot = cVector3f(1, 2, 3);
  pHinge->mvPinDir = cVector3f(0, 1, 0);
  auto* pHingeJoint =
      dynamic_cast<iPhysicsJointHinge*>(mesh.CreateJointInWorld("e_", pHinge, pA, pB, mtxWorld, rig.world));
  REQUIRE(pHingeJoint != nullptr);
  CHECK(pHingeJoint->GetName() == "e_hinge");
  CHECK(pHingeJoint->GetMinAngle() == doctest::Approx(cMath::ToRad(-30)));
  CHECK(pHingeJoint->GetMaxAngle() == doctest::Approx(cMath::ToRad(60)));
  // The pivot is in model space and goes through the world matrix: (1, 2, 3) moved by (10, 0, 0)
  // gives (11, 2, 3).
  CheckVec(pHingeJoint->GetPivotPoint(), cVector3f(11, 2, 3));

  cMeshJoint* pSlider = mesh.CreatePhysicsJoint(ePhysicsJointType_Slider);
  pSlider->msName = "slider";
  // Slider limits are distances and pass through unchanged; unlike the hinge's minimum, -0.5 keeps
  // its sign and no conversion to radians takes place.
  pSlider->mfMin = -0.5f;
  pSlider->mfMax = 0.5f;
  pSlider->mvPinDir = cVector3f(1, 0, 0);
  auto* pSliderJoint =
      dynamic_cast<iPhysicsJointSlider*>(mesh.CreateJointInWorld("e", pSlider, nullptr, pB, mtxWorld, rig.world));
  REQUIRE(pSliderJoint != nullptr);
  CHECK(pSliderJoint->GetName() == "eslider");  // the prefix as passed
  CHECK(pSliderJoint->GetMinDistance() == doctest::Approx(-0.5f));
  CHECK(pSliderJoint->GetMaxDistance() == doctest::Approx(0.5f));
  CHECK(pSliderJoint->GetParentBody() == nullptr);

  // A joint type of 7 must end in a null result, even though both bodies are valid.
  cMeshJoint* pOdd = mesh.CreatePhysicsJoint(static_cast<ePhysicsJointType>(7));
  CHECK(mesh.CreateJointInWorld("e_", pOdd, pA, pB, mtxWorld, rig.world) == nullptr);
}

TEST_CASE("Shapes from colliders; unknown kinds give no shape and no compound entry") {
  physrig::cFakeRig rig;
  cMesh mesh("m", nullptr, nullptr);
  // With no colliders there is nothing to build, so the result is null rather than an empty shape.
  CHECK(mesh.CreateCollideShape(rig.world) == nullptr);
  AddBox(&mesh, "", cVector3f(0, 0, 0));
  iCollideShape* pSingle = mesh.CreateCollideShape(rig.world);
  REQUIRE(pSingle != nullptr);
  CHECK(pSingle->GetType() == eCollideShapeType_Box);
  // This description stays in the mesh as collider 1, and the later checks count on that index.
  mesh.CreateCollider(static_cast<eCollideShapeType>(9));
  // One good collider and one of an unknown kind: the good one alone, not a compound with a hole.
  iCollideShape* pShape = mesh.CreateCollideShape(rig.world);
  REQUIRE(pShape != nullptr);
  CHECK(pShape->GetType() == eCollideShapeType_Box);
  // The mesh now holds three descriptions, of which two give a shape. That is enough for a
  // compound, and it must have 2 entries, not 3.
  AddBox(&mesh, "", cVector3f(0, 2, 0));
  iCollideShape* pCompound = mesh.CreateCollideShape(rig.world);
  REQUIRE(pCompound != nullptr);
  CHECK(pCompound->GetType() == eCollideShapeType_Compound);
  CHECK(pCompound->GetSubShapeNum() == 2);
  CHECK(mesh.CreateCollideShapeFromCollider(mesh.GetCollider(1), rig.world) == nullptr);
}

TEST_CASE("Bodies per sub mesh group, joint ends found by name, and the failure lines") {
  // Locals are destroyed in reverse order: the entity first, then the mesh it points to, then the
  // physics rig, and the graphics back end last. Keep the declarations in this order.
  cHeadlessGfx gfx;
  cLogCapture log("mesh_instancing_groups");
  physrig::cFakeRig rig;
  // Each part stands for one case. The frame and the door have a collider group each, the handle's
  // group is the name of the door's node, a and b claim the same group, and c has a group without
  // colliders. Along x they stand at 0, 2, 4, 6, 8 and 10.
  std::unique_ptr<cMesh> pMesh(MakeRigidModel(
      &gfx, {{"frame", "frame_g"}, {"door", "door_g"}, {"handle", "door"}, {"a", "twin"}, {"b", "twin"}, {"c", "c"}}));
  AddBox(pMesh.get(), "frame_g", cVector3f(0, 0, 0));
  AddBox(pMesh.get(), "door_g", cVector3f(2, 0, 0));
  AddBox(pMesh.get(), "twin", cVector3f(6, 0, 0));
  // Joint ends are sub mesh names, not group names. The first joint finds both ends, the second
  // has an empty parent, the third names a parent that does not exist and the fourth a child that
  // does not exist.
  struct {
    const char* msName;
    const char* msChild;
    const char* msParent;
  } vJoints[] = {{"hinge", "door", "frame"}, {"held", "frame", ""}, {"lost", "door", "wall"}, {"orphan", "ghost", ""}};
  for (const auto& j : vJoints) {
    cMeshJoint* pJoint = pMesh->CreatePhysicsJoint(ePhysicsJointType_Hinge);
    pJoint->msName = j.msName;
    pJoint->msChildBody = j.msChild;
    pJoint->msParentBody = j.msParent;
    pJoint->mvPinDir = cVector3f(0, 1, 0);
  }
  cMeshEntity entity("cab", pMesh.get(), nullptr, nullptr, nullptr);
  CHECK(entity.HasSeparateSubMeshTransforms());

  tPhysicsBodyVec vBodies;
  std::vector<iPhysicsJoint*> vJointsMade;
  // Lifting the model by 5 shows that the world matrix is applied: the door at (2, 0, 0) must give
  // a body at (2, 5, 0).
  const cMatrixf mtxWorld = cMath::MatrixTranslate(cVector3f(0, 5, 0));
  pMesh->CreateJointsAndBodies(&vBodies, &entity, &vJointsMade, mtxWorld, rig.world);

  // Six sub meshes give two bodies. The handle rides on the door, the twins block each other
  // although their group has a collider, and c has no shape.
  REQUIRE(vBodies.size() == 2);
  CHECK(vBodies[0]->GetName() == "cab_frame");
  CHECK(vBodies[1]->GetName() == "cab_door");
  // Nothing in this model sets a mass, so this is the value a group body gets without one.
  CHECK(vBodies[1]->GetMass() == 1);
  CHECK(entity.GetSubMeshEntity(1)->GetBody() == vBodies[1]);
  // The body sits where its sub mesh was, the sub mesh entity now rides on it.
  CheckVec(vBodies[1]->GetWorldPosition(), cVector3f(2, 5, 0));
  CheckVec(entity.GetSubMeshEntity(1)->GetLocalPosition(), cVector3f(0, 0, 0));
  // The handle's group names the door's node: it hangs on the door, with no body of its own.
  CHECK(entity.GetSubMeshEntity(2)->GetEntityParent() == entity.GetSubMeshEntity(1));
  CHECK(entity.GetSubMeshEntity(2)->GetBody() == nullptr);

  // Both twins report the clash, each naming the other, so neither wins by coming first.
  CHECK(log.Has("ERROR: SubMesh a shares group with b\n"));
  CHECK(log.Has("ERROR: SubMesh b shares group with a\n"));
  CHECK(log.Has("ERROR: No shapes for submesh 'c' with group: 'c' in mesh 'cabinet'\n"));
  CHECK(log.Has("WARNING: Parent body 'wall' for joint 'lost' in mesh 'cabinet' does not exist!\n"));
  CHECK(log.Has("ERROR: Child body 'ghost' for joint 'orphan' in mesh 'cabinet' does not exist!\n"));

  // A missing end drops the joint whether it is the parent, logged as a warning, or the child,
  // logged as an error. Only an empty parent name means the world. The joints made keep the order
  // of their descriptions.
  REQUIRE(vJointsMade.size() == 2);
  CHECK(vJointsMade[0]->GetName() == "cab_hinge");
  CHECK(vJointsMade[0]->GetParentBody() == vBodies[0]);
  CHECK(vJointsMade[0]->GetChildBody() == vBodies[1]);
  CHECK(vJointsMade[1]->GetName() == "cab_held");
  CHECK(vJointsMade[1]->GetParentBody() == nullptr);  // held to the world
}

TEST_CASE("A ragdoll bone's body is centred between its colliders, which sit on either side") {
  cHeadlessGfx gfx;
  physrig::cFakeRig rig;
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  // The boxes are centred at y = 1 and y = 3, so the body belongs at y = 2 and the shapes at -1
  // and +1 from it.
  AddBox(pMesh.get(), "root", cVector3f(0, 1, 0));
  AddBox(pMesh.get(), "root", cVector3f(0, 3, 0));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  tPhysicsBodyVec vBodies;
  // The model has no joint descriptions, and null is passed for the joint list.
  pMesh->CreateJointsAndBodies(&vBodies, &entity, nullptr, cMatrixf::Identity, rig.world);
  REQUIRE(vBodies.size() == 2);  // a ragdoll and a collider body for the root; the tip has none
  CheckVec(vBodies[0]->GetWorldPosition(), cVector3f(0, 2, 0));
  iCollideShape* pShape = vBodies[0]->GetShape();
  // Both bodies of the bone use the very same shape object, so a change to its offsets would show
  // in both.
  CHECK(vBodies[1]->GetShape() == pShape);
  CHECK(vBodies[1]->GetMass() == 0);
  CHECK_FALSE(vBodies[1]->GetCollideCharacter());
  REQUIRE(pShape->GetSubShapeNum() == 2);
  CheckVec(pShape->GetSubShape(0)->GetOffset().GetTranslation(), cVector3f(0, -1, 0));
  CheckVec(pShape->GetSubShape(1)->GetOffset().GetTranslation(), cVector3f(0, 1, 0));
  CHECK(entity.GetBoneState(1)->GetBody() == nullptr);
}

TEST_CASE("Node-model bodies follow their sub mesh entities; group-less colliders carry the entity") {
  cHeadlessGfx gfx;
  cLogCapture log("mesh_instancing_nodes");
  physrig::cFakeRig rig;
  // The lid stands at x = 0 with a group of its own; the box stands at x = 2 with an empty group.
  std::unique_ptr<cMesh> pMesh(MakeRigidModel(&gfx, {{"lid", "lid_g"}, {"box", ""}}));
  AddBox(pMesh.get(), "lid_g", cVector3f(0, 0, 0));
  AddBox(pMesh.get(), "", cVector3f(0, -1, 0));
  cMeshEntity entity("chest", pMesh.get(), nullptr, nullptr, nullptr);
  tPhysicsBodyVec vBodies;
  const cMatrixf mtxWorld = cMath::MatrixTranslate(cVector3f(3, 0, 0));
  pMesh->CreateNodeBodies(&vBodies, &entity, rig.world, mtxWorld);
  REQUIRE(vBodies.size() == 2);
  CHECK(vBodies[0]->GetName() == "chest_lid");
  // The lid's body has no mass and no gravity because its sub mesh entity drives it, which the
  // update flag below switches on.
  CHECK(vBodies[0]->GetMass() == 0);
  CHECK_FALSE(vBodies[0]->GetGravity());
  CHECK(entity.GetSubMeshEntity(0)->GetUpdateBody());
  // The collider without a group does not count as a shape for the sub mesh whose group is empty;
  // it goes to the entity's body instead.
  CHECK(log.Has("WARNING: No shapes for sub mesh 'box' with group: ''\n"));
  CHECK(vBodies[1]->GetName() == "chest");
  CHECK(entity.GetBody() == vBodies[1]);
  // The entity's body stands at the world matrix itself, not at its collider's centre, which would
  // be (3, -1, 0).
  CheckVec(vBodies[1]->GetWorldPosition(), cVector3f(3, 0, 0));
  CHECK(entity.GetParentNode() == vBodies[1]->GetNode());
  // Each update moves the lid's body to the lid.
  entity.GetSubMeshEntity(0)->SetPosition(cVector3f(0, 4, 0));
  entity.UpdateLogic(0.01f);
  // The body takes the position set on the lid's entity as it is, without the 3 along x from the
  // world matrix.
  CheckVec(vBodies[0]->GetWorldPosition(), cVector3f(0, 4, 0));
  // The entity is destroyed before the rig that holds this body, so it is taken off the body's
  // node first.
  vBodies[1]->GetNode()->RemoveEntity(&entity);
}

TEST_CASE("Particle systems and sound entities are named after the instance and attached") {
  cHeadlessGfx gfx;
  // The name handed to the rig is the particle type used below without its extension.
  physrig::cFakeRig rig{true, {"fire"}};
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshParticleSystem* pPS = pMesh->CreateParticleSystem();
  pPS->msName = "smoke";
  pPS->msType = "fire.ps";
  // The parent is the name of a bone, so the system must end up on that bone's state. The sound
  // names no parent and goes on the entity itself.
  pPS->msParent = "tip";
  pPS->m_mtxTransform = cMatrixf::Identity;
  cMeshSoundEntity* pSound = pMesh->CreateSoundEntity();
  pSound->msName = "hum";
  pSound->msType = "hum.snt";
  pSound->mvPosition = cVector3f(1, 2, 3);
  {
    cMeshEntity entity("robot", pMesh.get(), nullptr, nullptr, nullptr);
    cParticleSystem3D* pSystem = pMesh->CreateParticleSystemInWorld("robot", pPS, &entity, &rig.world3D);
    REQUIRE(pSystem != nullptr);
    CHECK(pSystem->GetName() == "robot_smoke");
    CHECK(pSystem->GetDataName() == "fire.ps");
    CHECK(pSystem->GetParentNode() == entity.GetBoneState(1));
    cSoundEntity* pMade = pMesh->CreateSoundEntityInWorld("robot", pSound, &entity, &rig.world3D);
    REQUIRE(pMade != nullptr);
    CHECK(pMade->GetName() == "robot_hum");
    CHECK_FALSE(pMade->GetRemoveWhenOver());
    CHECK(pMade->GetEntityParent() == &entity);
    CheckVec(pMade->GetLocalPosition(), cVector3f(1, 2, 3));
    // Both objects were made in the rig's world, which outlives this block, so they are detached
    // before the entity goes.
    entity.GetBoneState(1)->RemoveEntity(pSystem);
    entity.RemoveChild(pMade);
  }
}
