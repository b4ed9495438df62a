// The character body: its shapes and sizes, walking speeds, the camera and entity that follow
// it (on the scripted kit), and in small Bullet scenes falling, landing, walking, walls,
// steps, slopes, weight on bodies below and riding.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysWorldRig.h"
#include "impl/PhysicsBodyNewton.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "system/SerializeClass.h"

using namespace kes;
using physrig::CheckVec;

namespace {

// Checks the character body on two kinds of rig. On physrig::cFakeRig the tests call the
// character's Update themselves and compare exact places, speeds and shapes; in the Bullet scenes
// world->Update drives character and bodies together, and results are checked within tolerances.
// Most of those scenes build on cFloorRig, whose Stand and Walk step the world at this fixed step,
// and whose cHitCounter records what the character reports. They let the character settle first,
// then act and measure.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kfPi = 3.14159265f;

// Records the character's callbacks for the tests to read afterwards; it changes nothing in the
// character or the bodies.
class cHitCounter : public iCharacterBodyCallback {
 public:
  void OnHitGround(iCharacterBody*, const cVector3f& avVel) override {
    ++mlHits;
    mvLastVel = avVel;
  }
  void OnGravityCollide(iCharacterBody*, iPhysicsBody* apBody, cCollideData*) override { mvBodies.push_back(apBody); }
  int mlHits = 0;
  // Tells something only once mlHits is above 0; a later landing overwrites it.
  cVector3f mvLastVel;
  // One entry for each call, repeats included, so a test that wants the bodies of one update
  // clears it first. The bodies are not owned.
  std::vector<iPhysicsBody*> mvBodies;
};

/// A Bullet world with a 20 x 20 m floor whose top is at y = 0, and a 0.5 x 1.8 x 0.5 character.
struct cFloorRig : physrig::cBulletRig {
  iCharacterBody* mpChar;
  // The character is given its address, so a copy of the rig would still report to the first rig's
  // counter.
  cHitCounter mHits;

  cFloorRig() {
    // Mass 0 makes the floor static; 1 m thick and centred at -0.5, it has its top at 0.
    AddBox("floor", cVector3f(20, 1, 20), cVector3f(0, -0.5f, 0), 0);
    mpChar = world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
    mpChar->SetCallback(&mHits);
  }

  // Takes full edge lengths and the place of the centre, so a box 0.5 high rests on the floor at y
  // = 0.25. A mass of 0 gives a body that the solver does not move.
  iPhysicsBody* AddBox(const char* asName, const cVector3f& avSize, const cVector3f& avPos, float afMass) {
    iPhysicsBody* pBody = world->CreateBody(asName, world->CreateBoxShape(avSize, nullptr));
    pBody->SetMass(afMass);
    pBody->SetPosition(avPos);
    return pBody;
  }

  /// Walks forward (towards -z at yaw 0) for the given time.
  void Walk(float afSeconds) {
    // Adding 0.5 rounds to the nearest step: 0.3 s is 18 steps, even if the float division comes
    // out just below 18.
    for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) {
      // Move has to be repeated before each update; in a step without it the character slows down.
      mpChar->Move(eCharDir_Forward, 1, kStep);
      world->Update(kStep);
    }
  }
  // Without Move, walking speed left from before runs out while the world goes on.
  void Stand(float afSeconds) {
    for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) world->Update(kStep);
  }
};

}  // namespace

TEST_CASE("a character's shape is a sphere when it is as high as wide, else an upright cylinder") {
  physrig::cFakeRig rig;
  struct cCase {
    cVector3f mvSize;
    eCollideShapeType mType;
    cVector3f mvShapeSize;
    float mfFeetDrop;
  };
  // A cylinder's size reads radius, height, radius, with the wider of x and z giving the radius:
  // 0.6 x 1.0 x 0.8 becomes 0.4, 1.0, 0.4. The last column is half the height, the distance from
  // centre to feet.
  const cCase cases[] = {
      {cVector3f(1, 1, 1), eCollideShapeType_Sphere, cVector3f(0.5f, 0.5f, 0.5f), 0.5f},
      {cVector3f(0.5f, 1.8f, 0.5f), eCollideShapeType_Cylinder, cVector3f(0.25f, 1.8f, 0.25f), 0.9f},
      {cVector3f(0.6f, 1.0f, 0.8f), eCollideShapeType_Cylinder, cVector3f(0.4f, 1.0f, 0.4f), 0.5f},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mvSize.ToString());
    iCharacterBody* pChar = rig.world->CreateCharacterBody("char", c.mvSize);
    iCollideShape* pShape = pChar->GetShape();
    CHECK(pShape->GetType() == c.mType);
    CheckVec(pShape->GetSize(), c.mvShapeSize);
    // A fifth of the height: 1.8 gives 0.36.
    CHECK(pChar->GetMaxStepSize() == doctest::Approx(c.mvSize.y * 0.2f));
    if (c.mType == eCollideShapeType_Cylinder) {
      // Cylinders lie along x; the character's stands along y.
      CHECK(pShape->GetOffset().m[1][0] == doctest::Approx(1));
    }
    pChar->SetPosition(cVector3f(0, 5, 0));
    CheckVec(pChar->GetFeetPosition(), cVector3f(0, 5 - c.mfFeetDrop, 0));
    // The position is the centre and the feet lie half a height below, so feet at 0 put the 1.8 m
    // character at 0.9.
    pChar->SetFeetPosition(cVector3f(1, 0, 1));
    CheckVec(pChar->GetPosition(), cVector3f(1, c.mfFeetDrop, 1));

    iPhysicsBody* pBody = pChar->GetBody();
    // To the solver the body has neither mass nor gravity; the character's own update makes it
    // fall and move.
    CHECK(pBody->GetMass() == 0);
    CHECK_FALSE(pBody->GetGravity());
    CHECK(pBody->IsCharacter());
    CHECK(pBody->GetCharacterBody() == pChar);
    rig.world->DestroyCharacterBody(pChar);
  }
}

TEST_CASE("extra sizes are cylinders that take over when made active") {
  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
  // The normal size holds index 0, so the first one added gets 1.
  int lCrouch = pChar->AddExtraSize(cVector3f(0.5f, 0.5f, 0.5f));  // as high as wide, still a cylinder
  CHECK(lCrouch == 1);
  // Fetched before the switch, because GetBody gives the body of whichever size is active.
  iPhysicsBody* pStand = pChar->GetBody();
  iPhysicsBody* pCrouch = pChar->GetExtraBody(lCrouch);
  CHECK(pCrouch->GetShape()->GetType() == eCollideShapeType_Cylinder);
  CHECK_FALSE(pCrouch->IsActive());
  CHECK(pCrouch->IsCharacter());

  pChar->SetActiveSize(lCrouch);
  CHECK(pChar->GetBody() == pCrouch);
  CHECK(pCrouch->IsActive());
  CHECK_FALSE(pStand->IsActive());
  CheckVec(pChar->GetSize(), cVector3f(0.5f, 0.5f, 0.5f));

  // The setting must reach the bodies of both sizes, the inactive one too, or changing size would
  // change what the character collides with.
  pChar->SetCollideCharacter(false);
  CHECK_FALSE(pStand->GetCollideCharacter());
  CHECK_FALSE(pCrouch->GetCollideCharacter());
}

TEST_CASE("walking speeds accelerate to their limit and decelerate to 0 without overshoot") {
  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));
  pChar->SetGravityActive(false);

  // 30 steps are half a second, so the default acceleration has to be about 20 per second squared
  // or more to reach 10.
  for (int i = 0; i < 30; ++i) {
    pChar->Move(eCharDir_Forward, 1, kStep);
    pChar->Update(kStep);
  }
  CHECK(pChar->GetMoveSpeed(eCharDir_Forward) == doctest::Approx(10).epsilon(1e-4));
  for (int i = 0; i < 10; ++i) {
    pChar->Move(eCharDir_Forward, 1, kStep);
    pChar->Update(kStep);
  }
  // Compared exactly: summed float steps would only come near 10, so this holds because the speed
  // is clamped to the limit.
  CHECK(pChar->GetMoveSpeed(eCharDir_Forward) == 10);

  float fPrev = 10;
  // 40 steps are two thirds of a second, in which the speed must fall from 10 to exactly 0. It may
  // neither rise on the way nor cross 0, which would set the character walking backwards after
  // release.
  for (int i = 0; i < 40; ++i) {
    pChar->Update(kStep);
    float fSpeed = pChar->GetMoveSpeed(eCharDir_Forward);
    CHECK(fSpeed >= 0);
    CHECK(fSpeed <= fPrev);
    fPrev = fSpeed;
  }
  CHECK(fPrev == 0);

  // doctest runs the test again from the top for a subcase, so the speed is 0 here.
  SUBCASE("backwards the negative limit holds, and release brings it up to 0") {
    for (int i = 0; i < 60; ++i) {
      pChar->Move(eCharDir_Forward, -1, kStep);
      pChar->Update(kStep);
    }
    CHECK(pChar->GetMoveSpeed(eCharDir_Forward) == -10);
    for (int i = 0; i < 40; ++i) pChar->Update(kStep);
    CHECK(pChar->GetMoveSpeed(eCharDir_Forward) == 0);
  }
}

TEST_CASE("walking forward and sideways together covers the forward limit per second, not more") {
  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));
  pChar->SetGravityActive(false);
  pChar->SetYaw(0.3f);
  // Both speeds start at the limit, so no distance is lost to acceleration: 60 steps of 10 / 60
  // make 10. Simply added, the two directions would cover about 14.1.
  pChar->SetMoveSpeed(eCharDir_Forward, 10);
  pChar->SetMoveSpeed(eCharDir_Right, 10);
  for (int i = 0; i < 60; ++i) {
    pChar->Move(eCharDir_Forward, 1, kStep);
    pChar->Move(eCharDir_Right, 1, kStep);
    pChar->Update(kStep);
  }
  cVector3f vPos = pChar->GetPosition();
  CHECK(std::sqrt(vPos.x * vPos.x + vPos.z * vPos.z) == doctest::Approx(10).epsilon(1e-3));
  CHECK(vPos.y == 0);
  // Turned by the yaw: forward is (-sin, 0, -cos) of it, right (cos, 0, -sin).
  CheckVec(pChar->GetForward(), cVector3f(-std::sin(0.3f), 0, -std::cos(0.3f)));
  CheckVec(pChar->GetRight(), cVector3f(std::cos(0.3f), 0, -std::sin(0.3f)));
}

TEST_CASE("the camera follows the character, smoothed or not") {
  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
  cCamera3D camera;
  pChar->SetCamera(&camera);
  pChar->SetCameraPosAdd(cVector3f(0, -0.2f, 0));
  pChar->SetGravityActive(false);

  SUBCASE("without smoothing it sits at the top of the current size") {
    pChar->SetPosition(cVector3f(1, 2, 3));
    pChar->Update(kStep);
    // Centre 2, less half the height, is the feet at 1.1; adding the height 1.8 and the offset
    // -0.2 gives 2.7.
    CheckVec(camera.GetPosition(), cVector3f(1, 2 - 0.9f + 1.8f - 0.2f, 3));
  }
  SUBCASE("smoothed, it glides unless the place is set without keeping the smoothing") {
    pChar->SetCameraSmoothPosNum(4);
    pChar->SetPosition(cVector3f(0, 1, 0));
    // Four updates fill the whole smoothing window with the same place, so the averages below
    // start from known values.
    for (int i = 0; i < 4; ++i) pChar->Update(kStep);
    CheckVec(camera.GetPosition(), cVector3f(0, 1.7f, 0));

    pChar->SetPosition(cVector3f(4, 1, 0), true);
    pChar->Update(kStep);
    CheckVec(camera.GetPosition(), cVector3f(1, 1.7f, 0));  // (0 + 0 + 0 + 4) / 4

    // False drops the remembered places. Had they been kept, the camera would be at x = (0 + 0 + 4
    // + 8) / 4 = 3.
    pChar->SetPosition(cVector3f(8, 1, 0), false);
    pChar->Update(kStep);
    CheckVec(camera.GetPosition(), cVector3f(8, 1.7f, 0));
  }
}

TEST_CASE("the following entity is placed with the yaw and the entity offset") {
  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("enemy", cVector3f(0.5f, 1.8f, 0.5f));
  iPhysicsBody* pModel = rig.world->CreateBody("model", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pChar->SetEntity(pModel);
  // Half the height down, so the model's origin goes to the character's feet: 1 - 0.9 = 0.1. Lying
  // along y, the offset is not changed by the yaw.
  pChar->SetEntityOffset(cMath::MatrixTranslate(cVector3f(0, -0.9f, 0)));
  pChar->SetGravityActive(false);
  pChar->SetYaw(kfPi / 2);
  pChar->SetPosition(cVector3f(1, 1, 1));
  pChar->Update(kStep);
  CheckVec(pModel->GetLocalPosition(), cVector3f(1, 0.1f, 1));
  // The model's forward (its -z) turned by the yaw.
  CheckVec(cVector3f(-pModel->GetLocalMatrix().m[0][2], 0, -pModel->GetLocalMatrix().m[2][2]), cVector3f(-1, 0, 0));
}

TEST_CASE("a character that wakes bodies above its head wakes only those resting on it") {
  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
  pChar->SetPosition(cVector3f(0, 1, 0));  // top of the head at 1.9
  struct cCase {
    cVector3f mvPos;
    bool mbWoken;
  };
  // Half a box is 0.5, so a centre at 2.41 puts the underside at 1.91, 1 cm above the head, and
  // 2.5 puts it 10 cm above. Sideways the head reaches 0.25: a box at x = 0.3 starts at -0.2 and
  // overlaps it, one at 1.0 starts at 0.5 and does not.
  const cCase cases[] = {
      {cVector3f(0, 2.41f, 0), true},      // resting on the head
      {cVector3f(0, 2.5f, 0), false},      // a gap above the head
      {cVector3f(0.3f, 2.41f, 0), true},   // overlapping the head's edge
      {cVector3f(1.0f, 2.41f, 0), false},  // beside it
  };
  std::vector<iPhysicsBody*> vBoxes;
  for (const cCase& c : cases) {
    iPhysicsBody* pBox = rig.world->CreateBody("box", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
    pBox->SetMass(1);
    pBox->SetPosition(c.mvPos);
    // Put to sleep, so that being enabled later shows that the character woke it.
    pBox->SetEnabled(false);
    vBoxes.push_back(pBox);
  }

  // Only the character is updated, not the world, so the boxes can overlap each other without
  // being pushed apart.
  pChar->Update(kStep);
  for (iPhysicsBody* pBox : vBoxes) CHECK_FALSE(pBox->GetEnabled());  // off by default

  pChar->SetEnableNearbyBodies(true);
  // Gravity is on in this test, so the first update may have moved the character; the gaps of a
  // centimetre need it back at exactly 1.
  pChar->SetPosition(cVector3f(0, 1, 0));
  pChar->Update(kStep);
  for (size_t i = 0; i < vBoxes.size(); ++i) {
    CAPTURE(i);
    CHECK(vBoxes[i]->GetEnabled() == cases[i].mbWoken);
  }
}

TEST_CASE("the character's save record is registered and holds its state") {
  cSerializeSavedClass* pClass = cSerializeClass::GetClass("cSaveData_iCharacterBody");
  REQUIRE(pClass != nullptr);
  CHECK(std::string(pClass->msParentName) == "iSaveData");

  physrig::cFakeRig rig;
  iCharacterBody* pChar = rig.world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
  pChar->AddExtraSize(cVector3f(0.5f, 1, 0.5f));
  // Differs from the default of 10, so the value found in the record and in the copy must have
  // been carried over.
  pChar->SetMaxPositiveMoveSpeed(eCharDir_Right, 4);
  pChar->SetPosition(cVector3f(1, 2, 3));
  cSaveData_iCharacterBody data;
  pChar->SaveToSaveData(&data);
  CHECK(data.msName == "player");
  CHECK(data.mfMaxPosMoveSpeed[1] == 4);
  CheckVec(data.mvPosition, cVector3f(1, 2, 3));
  CHECK(data.mlBodyId == pChar->GetBody()->GetSaveObjectId());
  // The normal size counts as entry 0, so one extra size makes two and the indexes agree with
  // GetExtraBody. It is a REQUIRE because entry 1 is read next.
  REQUIRE(data.mvExtraBodyIds.Size() == 2);
  CHECK(data.mvExtraBodyIds[1] == pChar->GetExtraBody(1)->GetSaveObjectId());

  // Made with another name and size, so the values checked below can't be its own.
  iCharacterBody* pCopy = rig.world->CreateCharacterBody("copy", cVector3f(1, 1, 1));
  pCopy->LoadFromSaveData(&data);
  CHECK(pCopy->GetName() == "player");
  CHECK(pCopy->GetMaxPositiveMoveSpeed(eCharDir_Right) == 4);
  CheckVec(pCopy->GetPosition(), cVector3f(1, 2, 3));
}

//---------------------------------------------------------------------------------------
// Bullet scenes

TEST_CASE("a character falls under gravity and lands once on the floor") {
  cFloorRig rig;
  rig.mpChar->SetFeetPosition(cVector3f(0, 2, 0));
  // Free fall covers about 0.78 m in 0.4 s, leaving the feet near 1.2. The floor is reached after
  // about 0.64 s, well within the time of the second Stand.
  rig.Stand(0.4f);
  CHECK(rig.mpChar->GetFeetPosition().y < 1.5f);
  CHECK_FALSE(rig.mpChar->IsOnGround());
  CHECK(rig.mHits.mlHits == 0);

  rig.Stand(1.6f);
  CHECK(rig.mpChar->IsOnGround());
  // Still 1 after more than a second on the floor: resting contact must not be reported as another
  // landing.
  CHECK(rig.mHits.mlHits == 1);
  CHECK(rig.mHits.mvLastVel.y < -5);  // about sqrt(2 g h)
  // doctest scales epsilon by 1 plus the larger value, so around 0 this allows about 2 cm either
  // way; it is not a relative tolerance that would shrink to nothing.
  CHECK(rig.mpChar->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));
  CHECK(rig.mpChar->GetFeetPosition().y > -0.05f);
}

TEST_CASE("a character walks on the floor and is stopped by a wall") {
  cFloorRig rig;
  rig.mpChar->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
  rig.mpChar->SetFeetPosition(cVector3f(0, 0.01f, 0));
  // Lets the character drop the last centimetre and settle, so the walk starts on the ground.
  rig.Stand(0.5f);
  REQUIRE(rig.mpChar->IsOnGround());

  SUBCASE("on open floor it covers its speed and stays on the ground") {
    rig.Walk(1);
    // At a limit of 2 a second brings at most 2 m, and somewhat less as the speed starts from 0.
    CHECK(rig.mpChar->GetPosition().z < -1.5f);
    CHECK(rig.mpChar->GetPosition().z > -2.1f);
    CHECK(rig.mpChar->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));
    CHECK(rig.mpChar->IsOnGround());
  }
  SUBCASE("a wall ahead stops it at its radius") {
    // The near face is at z = -1.9, so with a radius of 0.25 the centre should stop near -1.65;
    // the check below leaves 3 cm for penetration. Unhindered, 2.5 s would carry the character far
    // beyond it.
    rig.AddBox("wall", cVector3f(4, 3, 0.2f), cVector3f(0, 1.5f, -2), 0);
    rig.Walk(2.5f);
    CHECK(rig.mpChar->GetPosition().z > -1.9f + 0.25f - 0.03f);
    CHECK(rig.mpChar->GetPosition().z < -1.5f);
    // Pushing straight at the wall must not make the character slide along it.
    CHECK(std::fabs(rig.mpChar->GetPosition().x) < 0.01f);
  }
}

TEST_CASE("a character climbs a step lower than its step size, not a higher one") {
  struct cCase {
    float mfStep;
    float mfMaxStep;
    bool mbClimbs;
  };
  // Size y 1.8 gives a step size of 0.36.
  for (const cCase& c : {cCase{0.3f, 0.36f, true}, cCase{0.4f, 0.36f, false}, cCase{0.3f, 0.25f, false}}) {
    CAPTURE(c.mfStep);
    CAPTURE(c.mfMaxStep);
    cFloorRig rig;
    // The default is checked before the case's own limit replaces it.
    CHECK(rig.mpChar->GetMaxStepSize() == doctest::Approx(0.36f));
    rig.mpChar->SetMaxStepSize(c.mfMaxStep);
    rig.mpChar->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
    rig.mpChar->SetStepClimbSpeed(3);
    // The step reaches from z = -1 to -4. Walking 1.5 s at 2 covers 3 m at most, so a character
    // that climbs is still on top when measured.
    rig.AddBox("step", cVector3f(4, c.mfStep, 3), cVector3f(0, c.mfStep / 2, -2.5f), 0);
    rig.mpChar->SetFeetPosition(cVector3f(0, 0.01f, 0));
    rig.Stand(0.3f);
    rig.Walk(1.5f);
    if (c.mbClimbs) {
      CHECK(rig.mpChar->GetFeetPosition().y == doctest::Approx(c.mfStep).epsilon(0.03));
      CHECK(rig.mpChar->GetPosition().z < -1.5f);
    } else {
      CHECK(rig.mpChar->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));
      // Held by the front edge at -1, the centre stays about a radius away, near -0.75.
      CHECK(rig.mpChar->GetPosition().z > -1.0f - 0.03f);
      CHECK(rig.mpChar->GetPosition().z < -0.7f);
    }
  }
}

TEST_CASE("a walking character pushes a body no faster than it walks, however light the body") {
  struct cCase {
    std::string msName;
    cVector3f mvSize;
    float mfMass;
  };
  // A note lying on the floor, a small box and a crate; all within the push mass.
  const cCase cases[] = {{"note", cVector3f(0.15f, 0.005f, 0.2f), 0.2f},
                         {"box", cVector3f(0.1f, 0.1f, 0.1f), 0.2f},
                         {"crate", cVector3f(0.6f, 0.6f, 0.6f), 20}};
  for (bool bIn2D : {true, false}) {
    for (const cCase& c : cases) {
      CAPTURE(c.msName);
      CAPTURE(bIn2D);
      // A new world for each case, so no body or speed is left from the one before.
      cFloorRig rig;
      rig.mpChar->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
      rig.mpChar->SetMaxPushMass(60);
      // Applied in full to 0.2 kg for one step, this force would give 400 / 0.2 / 60, about 33
      // m/s, so light bodies need the push limited by speed. The 20 kg crate would gain just 0.33
      // m/s a step.
      rig.mpChar->SetPushForce(400);
      rig.mpChar->SetPushIn2D(bIn2D);
      rig.mpChar->SetFeetPosition(cVector3f(0, 0.01f, 0));
      iPhysicsBody* pBody = rig.AddBox(c.msName.c_str(), c.mvSize, cVector3f(0, c.mvSize.y / 2, -1), c.mfMass);
      rig.Stand(0.3f);

      float fMaxSpeed = 0;
      // The peak is taken over each of the 120 steps, as a body flung off in one step may have
      // slowed again by the end. Vertical speed is left out.
      for (int i = 0; i < 120; ++i) {
        rig.mpChar->Move(eCharDir_Forward, 1, kStep);
        rig.world->Update(kStep);
        cVector3f vVel = pBody->GetLinearVelocity();
        fMaxSpeed = std::max(fMaxSpeed, std::sqrt(vVel.x * vVel.x + vVel.z * vVel.z));
      }
      // Gives a body that was flung time to slide away before the distance is measured.
      rig.Stand(2);
      // At most the walking speed, and a little for the solver's contacts.
      CHECK(fMaxSpeed <= 2 * 1.15f);
      // Not flung away ahead of the character, and still on the floor.
      const float fAhead = rig.mpChar->GetPosition().z - pBody->GetWorldPosition().z;
      // Forward is -z, so the difference is positive when the body is ahead. The crate in contact
      // is 0.3 + 0.25 = 0.55 ahead; a body the character has walked past gives a negative value
      // and passes.
      CHECK(fAhead < 1.0f);
      CHECK(pBody->GetWorldPosition().y == doctest::Approx(c.mvSize.y / 2).epsilon(0.05));
      // The crate is pushed ahead all the same.
      if (c.mfMass > 1) CHECK(pBody->GetWorldPosition().z < -1.5f);
    }
  }
}

TEST_CASE("a character standing on a slope does not creep down it") {
  cFloorRig rig;
  iPhysicsBody* pRamp = rig.AddBox("ramp", cVector3f(6, 0.5f, 6), cVector3f(0, 0, 0), 0);
  // Turned about x, the ramp falls along z, so creeping would show in z and y. Unhindered, gravity
  // along this slope would carry the character several metres in 2 s.
  cMatrixf mtxRamp = cMath::MatrixRotateX(0.25f);
  mtxRamp.SetTranslation(cVector3f(10, 1, 0));
  pRamp->SetMatrix(mtxRamp);
  rig.mpChar->SetFeetPosition(cVector3f(10, 1.6f, 0));
  rig.Stand(1);
  REQUIRE(rig.mpChar->IsOnGround());
  // Taken after a second of settling, so the drop onto the ramp does not count as creep.
  cVector3f vRest = rig.mpChar->GetPosition();
  rig.Stand(2);
  CHECK(std::fabs(rig.mpChar->GetPosition().z - vRest.z) < 0.02f);
  CHECK(std::fabs(rig.mpChar->GetPosition().y - vRest.y) < 0.02f);
}

TEST_CASE("a loose body in the head of a character on a thin floor never pushes it through the floor") {
  // A 0.3 m box made deep in the head (as an item dropped at the eyes of one who crouches) or
  // falling onto it: its push down outweighs the floor's push up, and the 0.1 m floor is thin.
  struct cCase {
    const char* msHow;
    bool mbCrouched;
    float mfBoxY;
    cVector3f mvBoxSpeed;
  };
  const cCase cases[] = {
      {"standing, made in the head", false, 1.6f, cVector3f(0, 0, 0)},
      {"crouched, made in the head", true, 0.85f, cVector3f(0, 0, 0)},
      {"crouched, thrown down into the head", true, 0.95f, cVector3f(0.5f, -4, 0)},
  };
  for (const cCase& c : cases) {
    INFO(std::string(c.msHow));
    physrig::cBulletRig rig;
    // Built on the plain Bullet rig because the floor of cFloorRig is 1 m thick and would hide the
    // problem.
    iPhysicsBody* pFloor = rig.world->CreateBody("floor", rig.world->CreateBoxShape(cVector3f(20, 0.1f, 20), nullptr));
    pFloor->SetPosition(cVector3f(0, -0.05f, 0));
    iCharacterBody* pChar = rig.world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
    pChar->AddExtraSize(cVector3f(0.5f, 1, 0.5f));
    if (c.mbCrouched) pChar->SetActiveSize(1);
    // Set after the size is chosen, since the centre's height above the feet depends on it: 0.9
    // standing, 0.5 crouched.
    pChar->SetFeetPosition(cVector3f(0, 0, 0));
    for (int i = 0; i < 30; ++i) rig.world->Update(kStep);
    REQUIRE(pChar->IsOnGround());

    iPhysicsBody* pBox = rig.world->CreateBody("box", rig.world->CreateBoxShape(cVector3f(0.3f, 0.3f, 0.3f), nullptr));
    pBox->SetMass(2);
    // Half the box is 0.15. At 1.6 it fills 1.45 to 1.75, inside the standing head; at 0.85 it
    // ends level with the crouched top at 1; at 0.95 it sticks out by 0.1.
    pBox->SetPosition(cVector3f(0, c.mfBoxY, 0));
    pBox->SetLinearVelocity(c.mvBoxSpeed);
    float fLowest = 0;
    for (int i = 0; i < 180; ++i) {
      rig.world->Update(kStep);
      // Keeps the deepest point of the 3 s, so sinking in and coming back up also fails.
      fLowest = std::min(fLowest, pChar->GetFeetPosition().y);
    }
    // A body resting on the head still presses him down by its shallow contact, a few mm a step.
    CHECK(fLowest > -0.02f);
    CHECK(pChar->GetFeetPosition().y > -0.02f);
  }
}

TEST_CASE("a character weighs on a dynamic body that lets it, and not on a static one") {
  cFloorRig rig;
  rig.mpChar->SetMass(70);
  // The cast is for GetTotalForce, which shows the load before a world step turns it into motion.
  cPhysicsBodyNewton* pCrate =
      static_cast<cPhysicsBodyNewton*>(rig.AddBox("crate", cVector3f(1, 0.5f, 1), cVector3f(0, 0.25f, 0), 20));
  rig.mpChar->SetFeetPosition(cVector3f(0, 0.52f, 0));
  rig.Stand(0.5f);
  REQUIRE(rig.mpChar->IsOnGround());

  pCrate->ClearForces();
  // The character alone is updated, with the world standing still, so the force read is what this
  // one update added.
  rig.mpChar->Update(kStep);
  CheckVec(pCrate->GetTotalForce(), cVector3f(0, 0, 0));  // not pushed by character gravity

  pCrate->SetPushedByCharacterGravity(true);
  // Standing on the crate during the settling may already have filled the list; now one update
  // must add exactly one entry.
  rig.mHits.mvBodies.clear();
  rig.mpChar->Update(kStep);
  // The whole weight in one update: 70 * 9.8 = 686 downwards.
  CheckVec(pCrate->GetTotalForce(), cVector3f(0, -70 * 9.8f, 0), 0.01f);
  CHECK(rig.mHits.mvBodies == std::vector<iPhysicsBody*>{pCrate});
}

TEST_CASE("a body frozen on the head of a character that wakes bodies above it comes down when the head goes") {
  // A 0.5 m box on the head of the 1.8 m character, frozen as a body resting there is; the head
  // then leaves without touching it: the box must come down and rest on what is under it.
  struct cCase {
    const char* msHow;
    // Kept as a function so that the head leaves after the box has been frozen, in the way each
    // case describes.
    std::function<void(iCharacterBody*)> mLeave;
  };
  const cCase cases[] = {
      {"placed elsewhere", [](iCharacterBody* apChar) { apChar->SetFeetPosition(cVector3f(2, 0, 0)); }},
      {"crouched",
       [](iCharacterBody* apChar) {
         apChar->SetActiveSize(1);
         apChar->SetFeetPosition(cVector3f(0, 0, 0));
       }},
  };
  for (const cCase& c : cases) {
    INFO(std::string(c.msHow));
    cFloorRig rig;
    rig.mpChar->AddExtraSize(cVector3f(0.5f, 1, 0.5f));
    rig.mpChar->SetEnableNearbyBodies(true);
    rig.mpChar->SetFeetPosition(cVector3f(0, 0, 0));
    // The underside starts at 1.81, a centimetre above the head, and the box settles with its
    // centre at 1.8 + 0.25 = 2.05.
    iPhysicsBody* pBox = rig.AddBox("box", cVector3f(0.5f, 0.5f, 0.5f), cVector3f(0, 2.06f, 0), 1);
    rig.Stand(0.5f);
    REQUIRE(pBox->GetWorldPosition().y == doctest::Approx(2.05f).epsilon(0.005));
    // Frozen by hand instead of waiting for the solver to do it. Since the head then leaves
    // without touching the box, the character has to wake it, or it would hang in the air.
    pBox->SetEnabled(false);

    c.mLeave(rig.mpChar);
    rig.Stand(3);
    // On the floor or the crouched head (its top at 1), at rest.
    CHECK(pBox->GetWorldPosition().y < 1.3f);
    // The height alone would also pass for a box still falling; its centre should rest at 0.25 on
    // the floor or 1.25 on the crouched head.
    CHECK(pBox->GetLinearVelocity().Length() < 0.01f);
  }
}

TEST_CASE("a platform that carries characters moves one standing on it, from the update after landing") {
  cFloorRig rig;
  iPhysicsBody* pLift = rig.AddBox("lift", cVector3f(3, 0.2f, 3), cVector3f(5, 0.5f, 0), 0);
  pLift->SetCanAttachCharacter(true);
  // The lift's top is at 0.6, so the character lands from 1 cm above.
  rig.mpChar->SetFeetPosition(cVector3f(5, 0.61f, 0));
  rig.Stand(0.5f);
  REQUIRE(rig.mpChar->IsOnGround());
  REQUIRE(rig.mpChar->GetAttachedBody() == pLift);
  // The link is held on both sides: the character knows its platform and the platform its riders.
  CHECK(pLift->GetAttachedCharacters().size() == 1);

  float fStartX = rig.mpChar->GetPosition().x;
  for (int i = 0; i < 30; ++i) {
    // 30 moves of 0.02 make 0.6. The tolerance works out at about 0.08, so a lag of a step or two
    // is allowed, but not being left behind.
    pLift->SetPosition(pLift->GetLocalPosition() + cVector3f(0.02f, 0, 0));
    rig.world->Update(kStep);
  }
  CHECK(rig.mpChar->GetPosition().x - fStartX == doctest::Approx(0.6f).epsilon(0.05));

  // A body that goes away lets go of its riders.
  rig.world->DestroyBody(pLift);
  CHECK(rig.mpChar->GetAttachedBody() == nullptr);
  // Falling the 0.6 m to the floor takes about 0.35 s, so half a second is enough to land.
  rig.Stand(0.5f);
  CHECK(rig.mpChar->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));
}
