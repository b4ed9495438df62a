// The stand-in player: a character body made in the current map carrying the scene's camera,
// placed at a start position, walked and turned only while active, and gone when the map is
// left.
#include <doctest/doctest.h>

#include <cmath>

#include "Player.h"
#include "StandInRig.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

using kes::cVector3f;

namespace {

/// A floor of 40 by 40 with its top at y 0, and two start positions: "North" at (1, 0, 2)
/// looking along −z, "East" at (-3, 0, 4) turned a quarter to the right.
void BuildRoom(standinrig::cGameRig& rig) {
  kes::iPhysicsWorld* pPhysicsWorld = rig.mpWorld->GetPhysicsWorld();
  kes::iPhysicsBody* pFloor =
      pPhysicsWorld->CreateBody("Floor", pPhysicsWorld->CreateBoxShape(cVector3f(40, 1, 40), nullptr));
  pFloor->SetMass(0);
  pFloor->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(0, -0.5f, 0)));
  rig.mpWorld->CreateStartPos("North")->m_mtxTransform = kes::cMath::MatrixTranslate(cVector3f(1, 0, 2));
  kes::cMatrixf mtxEast = kes::cMath::MatrixRotateY(kes::cMath::ToRad(-90));
  mtxEast.SetTranslation(cVector3f(-3, 0, 4));
  rig.mpWorld->CreateStartPos("East")->m_mtxTransform = mtxEast;
}

/// Steps the map and the player as the game does, holding forward (1) or nothing (0).
void Walk(standinrig::cGameRig& rig, cPlayer& aPlayer, float afForward, int alSteps) {
  const float fStep = 1.0f / 60;
  for (int i = 0; i < alSteps; ++i) {
    aPlayer.MoveForwards(afForward, fStep);
    rig.mpWorld->Update(fStep);
    aPlayer.Update(fStep);
  }
}

}  // namespace

TEST_CASE("the player stands at its start position, walks the way it looks and carries the camera") {
  standinrig::cGameRig rig;
  BuildRoom(rig);
  cPlayer player(&rig.init);
  rig.init.mpPlayer = &player;
  REQUIRE(player.GetCamera() != nullptr);
  CHECK(rig.Scene()->GetCamera() == player.GetCamera());

  player.OnWorldLoad();
  kes::iCharacterBody* pBody = player.GetCharacterBody();
  REQUIRE(pBody != nullptr);
  CHECK(pBody->GetCamera() == player.GetCamera());
  CHECK(pBody->GetSize().y == doctest::Approx(1.8f));  // the tuning file's height

  player.SetStartPos("North");
  CHECK(pBody->GetFeetPosition().x == doctest::Approx(1));
  CHECK(pBody->GetFeetPosition().z == doctest::Approx(2));
  const cVector3f vStart = pBody->GetPosition();

  Walk(rig, player, 1, 60);
  const cVector3f vMoved = pBody->GetPosition() - vStart;
  CHECK(vMoved.z < -1.0f);  // a second at walking speed, straight ahead
  CHECK(std::abs(vMoved.x) < 0.05f);
  CHECK(pBody->GetFeetPosition().y == doctest::Approx(0).epsilon(0.05));  // on the floor
  const cVector3f vCamera = player.GetCamera()->GetPosition();
  CHECK(vCamera.x == doctest::Approx(pBody->GetPosition().x).epsilon(0.01));
  CHECK(vCamera.z == doctest::Approx(pBody->GetPosition().z).epsilon(0.01));
  CHECK(vCamera.y > pBody->GetPosition().y);

  // Turned a quarter to the left, the next steps go along −x.
  Walk(rig, player, 0, 60);
  player.AddYaw(-kes::cMath::ToRad(90));
  CHECK(pBody->GetYaw() == doctest::Approx(player.GetCamera()->GetYaw()));
  const cVector3f vBeforeTurn = pBody->GetPosition();
  Walk(rig, player, 1, 30);
  CHECK(pBody->GetPosition().x < vBeforeTurn.x - 0.3f);

  // Inactive, it neither turns nor walks.
  Walk(rig, player, 0, 60);
  player.SetActive(false);
  const cVector3f vStill = pBody->GetPosition();
  const float fYaw = player.GetCamera()->GetYaw();
  player.AddYaw(1);
  player.AddPitch(1);
  Walk(rig, player, 1, 30);
  CHECK((pBody->GetPosition() - vStill).Length() < 0.01f);
  CHECK(player.GetCamera()->GetYaw() == fYaw);

  player.OnWorldExit();
  CHECK(player.GetCharacterBody() == nullptr);
  rig.init.mpPlayer = nullptr;
}

TEST_CASE("start positions: turned as they are, the first one for an unknown name") {
  standinrig::cGameRig rig;
  BuildRoom(rig);
  cPlayer player(&rig.init);
  player.OnWorldLoad();
  kes::iCharacterBody* pBody = player.GetCharacterBody();
  REQUIRE(pBody != nullptr);

  player.SetStartPos("East");
  CHECK(pBody->GetFeetPosition().x == doctest::Approx(-3));
  const cVector3f vForward = player.GetCamera()->GetForward();
  CHECK(vForward.x == doctest::Approx(1).epsilon(0.01));
  CHECK(std::abs(vForward.z) < 0.01f);

  player.SetStartPos("Nowhere");
  CHECK(rig.log.Has("Couldn't find start position 'Nowhere'"));
  CHECK(pBody->GetFeetPosition().x == doctest::Approx(1));
  CHECK(pBody->GetFeetPosition().z == doctest::Approx(2));
  player.OnWorldExit();
}
