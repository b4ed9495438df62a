// A physics world on the Bullet kit saved through the serializer and restored the way a save
// is restored (CreateSaveObject per record in priority order, then SaveDataSetup for all):
// the bodies come back where they were, moving as they did, and the joints in the same state.
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <string>

#include "PhysWorldRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "scene/Scene.h"
#include "system/SaveData.h"
#include "system/SaveDataHandler.h"
#include "system/SaveObjectHandler.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace {

/// The file a test save goes through: every record of the world.
class cSavedPhysics : public iSerializable {
  kSerializableClassInit(cSavedPhysics)
 public:
  cSaveDataHandler mRecords;
};

}  // namespace

kBeginSerializeBase(cSavedPhysics)
kSerializeClassContainer(mRecords, iSaveData, eSerializeType_ClassPointer)
kEndSerialize()

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// An engine root on the real platform whose scene has a 3D world with a physics world, as a
/// map being played has.
struct cGameRig {
  cGame* mpGame;
  cWorld3D* mpWorld3D;
  iPhysicsWorld* mpWorld;

  cGameRig() {
    cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 64);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new cGame(new cSDLGameSetup(), vars);
    mpWorld3D = new cWorld3D("map", mpGame->GetGraphics(), mpGame->GetResources(), mpGame->GetSound(),
                             mpGame->GetPhysics(), mpGame->GetScene(), mpGame->GetSystem(), mpGame->GetAI(), nullptr);
    mpWorld = mpGame->GetPhysics()->CreateWorld(false);
    mpWorld3D->SetPhysicsWorld(mpWorld, true);
    mpGame->GetScene()->SetWorld3D(mpWorld3D);
  }
  ~cGameRig() {
    mpGame->GetScene()->SetWorld3D(nullptr);
    delete mpWorld3D;
    delete mpGame;
  }
};

/// What is compared before and after: placement and speed of each body, state of each joint.
struct cSnapshot {
  std::map<tString, cMatrixf> m_mapMatrix;
  std::map<tString, cVector3f> m_mapVelocity;
  std::map<tString, float> m_mapJointValue;

  explicit cSnapshot(iPhysicsWorld* apWorld) {
    cPhysicsBodyIterator bodies = apWorld->GetBodyIterator();
    while (bodies.HasNext()) {
      iPhysicsBody* pBody = bodies.Next();
      m_mapMatrix[pBody->GetName()] = pBody->GetLocalMatrix();
      m_mapVelocity[pBody->GetName()] = pBody->GetLinearVelocity();
    }
    cPhysicsJointIterator joints = apWorld->GetJointIterator();
    while (joints.HasNext()) {
      iPhysicsJoint* pJoint = joints.Next();
      m_mapJointValue[pJoint->GetName()] =
          pJoint->GetType() == ePhysicsJointType_Hinge ? pJoint->GetAngle() : pJoint->GetDistance();
    }
  }
};

void CheckSame(const cSnapshot& aBefore, const cSnapshot& aAfter) {
  REQUIRE(aAfter.m_mapMatrix.size() == aBefore.m_mapMatrix.size());
  for (const auto& entry : aBefore.m_mapMatrix) {
    CAPTURE(entry.first);
    REQUIRE(aAfter.m_mapMatrix.count(entry.first) == 1);
    const cMatrixf& a = entry.second;
    const cMatrixf& b = aAfter.m_mapMatrix.at(entry.first);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) CHECK(b.m[r][c] == doctest::Approx(a.m[r][c]).epsilon(1e-4));
    }
    physrig::CheckVec(aAfter.m_mapVelocity.at(entry.first), aBefore.m_mapVelocity.at(entry.first), 1e-3f);
  }
  REQUIRE(aAfter.m_mapJointValue.size() == aBefore.m_mapJointValue.size());
  for (const auto& entry : aBefore.m_mapJointValue) {
    CAPTURE(entry.first);
    REQUIRE(aAfter.m_mapJointValue.count(entry.first) == 1);
    CHECK(aAfter.m_mapJointValue.at(entry.first) == doctest::Approx(entry.second).epsilon(1e-3));
  }
}

}  // namespace

TEST_CASE("a world's bodies and joints saved through the serializer come back in the same state") {
  cGameRig rig;
  iPhysicsWorld* pWorld = rig.mpWorld;

  iPhysicsBody* pFloor = pWorld->CreateBody("floor", pWorld->CreateBoxShape(cVector3f(20, 1, 20), nullptr));
  pFloor->SetPosition(cVector3f(0, -0.5f, 0));
  // A door hinged on the world, swinging, with limits it must keep after the restore.
  iPhysicsBody* pDoor = pWorld->CreateBody("door", pWorld->CreateBoxShape(cVector3f(1, 2, 0.1f), nullptr));
  pDoor->SetMass(5);
  pDoor->SetPosition(cVector3f(0.5f, 1.1f, 3));
  iPhysicsJointHinge* pHinge =
      pWorld->CreateJointHinge("door_hinge", cVector3f(0, 1.1f, 3), cVector3f(0, 1, 0), nullptr, pDoor);
  pHinge->SetMinAngle(-1.2f);
  pHinge->SetMaxAngle(1.2f);
  pDoor->SetAngularVelocity(cVector3f(0, 0.8f, 0));
  pDoor->SetLinearVelocity(cVector3f(0, 0, -0.4f));
  // A drawer sliding out of a cabinet (the parent is a body, saved by its id).
  iPhysicsBody* pCabinet = pWorld->CreateBody("cabinet", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pCabinet->SetPosition(cVector3f(-3, 0.5f, 0));
  iPhysicsBody* pDrawer = pWorld->CreateBody("drawer", pWorld->CreateBoxShape(cVector3f(0.8f, 0.2f, 0.8f), nullptr));
  pDrawer->SetMass(1);
  pDrawer->SetPosition(cVector3f(-3, 1.2f, 0));
  iPhysicsJointSlider* pSlider =
      pWorld->CreateJointSlider("drawer_rail", cVector3f(-3, 1.2f, 0), cVector3f(1, 0, 0), pCabinet, pDrawer);
  pSlider->SetMinDistance(0);
  pSlider->SetMaxDistance(0.6f);
  pDrawer->SetLinearVelocity(cVector3f(0.5f, 0, 0));
  // A crate sliding over the floor.
  iPhysicsBody* pCrate = pWorld->CreateBody("crate", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pCrate->SetMass(3);
  pCrate->SetPosition(cVector3f(4, 0.5f, 0));
  pCrate->SetLinearVelocity(cVector3f(2, 0, 0));

  for (int i = 0; i < 20; ++i) pWorld->Update(kStep);
  const cSnapshot before(pWorld);
  CHECK(pHinge->GetAngle() > 0.1f);
  CHECK(pSlider->GetDistance() > 0.05f);

  // Save to a file and clear the world.
  cSavedPhysics saved;
  pWorld->AddSaveData(&saved.mRecords);
  REQUIRE(saved.mRecords.Size() == 7);
  const std::string sPath = kestest::MakeTempDir("physsave") + "/physics.sav";
  REQUIRE(cSerializeClass::SaveToFile(&saved, cString::To16Char(sPath), "SaveGame"));
  {
    cSaveDataIterator it = saved.mRecords.GetIterator();
    while (it.HasNext()) delete it.Next();
  }
  pWorld->DestroyAll();

  // Restore as a save is restored.
  cSavedPhysics loaded;
  REQUIRE(cSerializeClass::LoadFromFile(&loaded, cString::To16Char(sPath)));
  REQUIRE(loaded.mRecords.Size() == 7);
  cSaveObjectHandler handler;
  cSaveDataIterator it = loaded.mRecords.GetIterator();
  while (it.HasNext()) {
    iSaveData* pData = it.Next();
    CHECK(pData->CreateSaveObject(&handler, rig.mpGame) != nullptr);
  }
  // The objects read their records until they are set up.
  handler.SetUpAll(rig.mpGame);
  it = loaded.mRecords.GetIterator();
  while (it.HasNext()) delete it.Next();

  CheckSame(before, cSnapshot(pWorld));
  iPhysicsJointHinge* pNewHinge = static_cast<iPhysicsJointHinge*>(pWorld->GetJoint("door_hinge"));
  REQUIRE(pNewHinge != nullptr);
  CHECK(pNewHinge->GetMaxAngle() == 1.2f);
  CHECK(pNewHinge->GetChildBody() == pWorld->GetBody("door"));
  iPhysicsJoint* pNewSlider = pWorld->GetJoint("drawer_rail");
  REQUIRE(pNewSlider != nullptr);
  CHECK(pNewSlider->GetParentBody() == pWorld->GetBody("cabinet"));

  // The restored joints keep acting: the door and the drawer stay within their limits.
  for (int i = 0; i < 120; ++i) pWorld->Update(kStep);
  CHECK(pNewHinge->GetAngle() <= 1.2f + 0.05f);
  CHECK(pNewSlider->GetDistance() <= 0.6f + 0.05f);
  CHECK(pWorld->GetBody("door")->GetLocalPosition().y == doctest::Approx(1.1f).epsilon(0.02));
}
