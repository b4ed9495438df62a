// The movement states: the speeds they give the body, crouching under a ceiling, jumping,
// swimming, and the player's camera staying finite under any input.
#include <doctest/doctest.h>

#include <cmath>
#include <random>

#include "PlayerHeadMove.h"
#include "PlayerLean.h"
#include "PlayerMoveState_Swim.h"
#include "PlayerRig.h"
#include "scene/Camera3D.h"

using kes::cVector3f;

namespace {

bool Finite(const cVector3f& avV) { return std::isfinite(avV.x) && std::isfinite(avV.y) && std::isfinite(avV.z); }

}  // namespace

TEST_CASE("each movement state gives the body its speeds, accelerations and head bob") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  kes::iCharacterBody* pBody = rig.Body();
  struct cCase {
    ePlayerMoveState mState;
    float mfForward, mfBackward, mfSideways, mfForwardAcc, mfForwardDeacc, mfSideAcc, mfSideDeacc, mfMaxHead;
  };
  const cCase cases[] = {
      {ePlayerMoveState_Run, 4, 2.5f, 3, 10, 12, 11, 13, 0.05f},
      {ePlayerMoveState_Crouch, 1, 0.8f, 0.7f, 6, 8, 5, 7, 0.02f},
      {ePlayerMoveState_Still, 0, 0, 0, 0, 6, 0, 6, 0.03f},
      {ePlayerMoveState_Jump, 2.5f, 1.5f, 2, 2, 1, 3, 4, 0},
      {ePlayerMoveState_Swim, 2, 1, 1.4f, 8, 12, 8, 12, 0},
      {ePlayerMoveState_Walk, 2, 1.5f, 1.8f, 8, 10, 7, 9, 0.04f},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mState);
    player.ChangeMoveState(ePlayerMoveState_Walk);
    player.ChangeMoveState(c.mState);
    CHECK(player.GetMoveState() == c.mState);
    CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(c.mfForward));
    CHECK(pBody->GetMaxNegativeMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(-c.mfBackward));
    CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Right) == doctest::Approx(c.mfSideways));
    CHECK(pBody->GetMaxNegativeMoveSpeed(kes::eCharDir_Right) == doctest::Approx(-c.mfSideways));
    CHECK(pBody->GetMoveAcc(kes::eCharDir_Forward) == doctest::Approx(c.mfForwardAcc));
    CHECK(pBody->GetMoveDeacc(kes::eCharDir_Forward) == doctest::Approx(c.mfForwardDeacc));
    CHECK(pBody->GetMoveAcc(kes::eCharDir_Right) == doctest::Approx(c.mfSideAcc));
    CHECK(pBody->GetMoveDeacc(kes::eCharDir_Right) == doctest::Approx(c.mfSideDeacc));
    CHECK(player.GetHeadMove()->mfMaxHeadMove == doctest::Approx(c.mfMaxHead));
  }

  // Standing still the health multiplier reaches the body at once; the next start of
  // movement applies the speed multiplier alone.
  rig.Steps(5);
  player.SetHealthSpeedMul(0.5f);
  CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(1));
  player.MoveForwards(1, playerrig::kStep);
  CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(2));
  player.SetSpeedMul(2);
  CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(2));
}

TEST_CASE("crouching: the feet stay put, a ceiling keeps the player down, standing still keeps it low") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter(cVector3f(0, 0, 0));
  kes::iCharacterBody* pBody = rig.Body();

  player.StartCrouch();  // toggle-crouch without a button handler
  REQUIRE(player.GetMoveState() == ePlayerMoveState_Crouch);
  CHECK(pBody->GetSize().y == doctest::Approx(1.0f).epsilon(0.01));
  CHECK(pBody->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));
  rig.Steps(60);
  CHECK(player.GetHeightAdd() == doctest::Approx(-0.8f));

  // A beam from 1.3 to 1.5 right above: standing up is refused, crouch size and speeds stay.
  kes::iPhysicsBody* pBeam = rig.Box("Beam", cVector3f(4, 0.2f, 4), cVector3f(0, 1.4f, 0));
  player.StartCrouch();
  CHECK(player.GetMoveState() == ePlayerMoveState_Crouch);
  CHECK(pBody->GetSize().y == doctest::Approx(1.0f).epsilon(0.01));
  CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(1));
  rig.Steps(10);
  CHECK(pBody->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));

  // Without the beam the player stands; standing still after a crouch keeps the crouch height.
  rig.Physics()->DestroyBody(pBeam);
  player.ChangeMoveState(ePlayerMoveState_Still);
  CHECK(pBody->GetSize().y == doctest::Approx(1.8f).epsilon(0.01));
  CHECK(pBody->GetFeetPosition().y == doctest::Approx(0).epsilon(0.02));
  rig.Steps(60);
  CHECK(player.GetHeightAdd() == doctest::Approx(-0.8f));
}

TEST_CASE("jumping: from a crouch with less speed and force; never landing in the first update") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  kes::iCharacterBody* pBody = rig.Body();

  struct cCase {
    ePlayerMoveState mFrom;
    float mfForward, mfSideways, mfForce;
  };
  const cCase cases[] = {
      {ePlayerMoveState_Walk, 2.5f, 2, 300 * 50},
      {ePlayerMoveState_Crouch, 1.5f, 1.2f, 150 * 50},
      {ePlayerMoveState_Run, 2.5f, 2, 300 * 50},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mFrom);
    player.ChangeMoveState(c.mFrom);
    rig.Steps(2);
    REQUIRE(pBody->GetForce().y == 0);
    player.Jump();
    REQUIRE(player.GetMoveState() == ePlayerMoveState_Jump);
    CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == doctest::Approx(c.mfForward));
    CHECK(pBody->GetMaxPositiveMoveSpeed(kes::eCharDir_Right) == doctest::Approx(c.mfSideways));
    CHECK(pBody->GetForce().y == doctest::Approx(c.mfForce));
    // Still on the ground and at rest: the first update does not land, the second does.
    pBody->SetForce(cVector3f(0, 0, 0));
    player.Update(playerrig::kStep);
    CHECK(player.GetMoveState() == ePlayerMoveState_Jump);
    player.Update(playerrig::kStep);
    CHECK(player.GetMoveState() == c.mFrom);
    player.ChangeMoveState(ePlayerMoveState_Walk);
  }

  // A real jump leaves the ground and lands back in the state it started from; holding the
  // button for a quarter of a second lifts it higher than a tap.
  float fPeak[2] = {0, 0};
  for (int lHold = 0; lHold < 2; ++lHold) {
    player.ChangeMoveState(ePlayerMoveState_Run);
    rig.Steps(30);
    player.Jump();
    for (int i = 0; i < 120; ++i) {
      player.SetJumpButtonDown(lHold == 1 && i < 15);
      rig.Steps(1);
      fPeak[lHold] = std::max(fPeak[lHold], pBody->GetFeetPosition().y);
    }
    CHECK(player.GetMoveState() == ePlayerMoveState_Run);
    CHECK(pBody->IsOnGround());
  }
  CHECK(fPeak[0] > 0.3f);
  CHECK(fPeak[1] > fPeak[0] + 0.1f);
}

TEST_CASE("swimming: weak gravity while idle, none while moving, a lift that fades at the surface") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  kes::iCharacterBody* pBody = rig.Body();

  player.ChangeMoveState(ePlayerMoveState_Run);
  player.SetIsUnderWater(true);
  REQUIRE(player.GetMoveState() == ePlayerMoveState_Swim);
  CHECK(pBody->GetCustomGravity().y == doctest::Approx(-1.8f));
  player.SetIsUnderWater(true);  // already in water: nothing changes
  CHECK(player.GetMoveState() == ePlayerMoveState_Swim);

  player.MoveForwards(1, playerrig::kStep);
  player.Update(playerrig::kStep);
  CHECK(pBody->GetCustomGravity().y == 0);
  player.MoveForwards(0, playerrig::kStep);
  player.Update(playerrig::kStep);
  CHECK(pBody->GetCustomGravity().y == doctest::Approx(-1.8f));

  // The lift with the jump button held, by the centre's depth below the surface.
  const float fHalf = pBody->GetSize().y / 2;
  const float fMass = pBody->GetMass();
  struct cCase {
    float mfDepth, mfLiftPerMass;
  };
  const cCase cases[] = {{2, 10}, {fHalf + 0.01f, 10}, {fHalf / 2, 5}, {0, 0}};
  player.SetJumpButtonDown(true);
  for (const cCase& c : cases) {
    CAPTURE(c.mfDepth);
    pBody->SetForceVelocity(cVector3f(0, 0, 0));
    pBody->SetForce(cVector3f(0, 0, 0));
    player.SetWaterSurfaceY(pBody->GetPosition().y + c.mfDepth);
    player.Update(playerrig::kStep);
    CHECK(pBody->GetForce().y == doctest::Approx(c.mfLiftPerMass * fMass).epsilon(0.001));
  }
  player.SetJumpButtonDown(false);

  // Sinking is braked: a downward velocity gives an upward force of twice it per unit mass.
  pBody->SetForceVelocity(cVector3f(0, -1, 0));
  pBody->SetForce(cVector3f(0, 0, 0));
  player.Update(playerrig::kStep);
  CHECK(pBody->GetForce().y == doctest::Approx(2 * fMass));

  // Out of the water the player walks, whatever it did before, with full gravity again.
  player.SetIsUnderWater(false);
  CHECK(player.GetMoveState() == ePlayerMoveState_Walk);
  CHECK(pBody->GetCustomGravity().y == doctest::Approx(-18));
  CHECK(pBody->GetPitch() == 0);
}

TEST_CASE("the camera stays finite through 600 steps of random input") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  rig.Box("Wall", cVector3f(0.5f, 3, 6), cVector3f(1.5f, 1.5f, 0));
  rig.Box("Crate", cVector3f(1, 0.6f, 1), cVector3f(-1.5f, 0.3f, 0));
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> dir(-1, 1);
  std::uniform_int_distribution<int> action(0, 9);
  std::uniform_real_distribution<float> look(-0.2f, 0.2f);
  for (int i = 0; i < 600; ++i) {
    switch (action(random)) {
      case 0: player.Jump(); break;
      case 1: player.StartCrouch(); break;
      case 2: player.StartRun(); break;
      case 3: player.StopRun(); break;
      case 4: player.SetIsUnderWater(!player.IsUnderWater()); break;
      default: break;
    }
    player.SetJumpButtonDown(action(random) < 5);
    player.AddYaw(look(random));
    player.AddPitch(look(random));
    if (dir(random) != 0) player.Lean(static_cast<float>(dir(random) | 1), playerrig::kStep);
    rig.Steps(1, static_cast<float>(dir(random)), static_cast<float>(dir(random)));
    REQUIRE(Finite(player.GetCamera()->GetPosition()));
    REQUIRE(Finite(rig.Body()->GetPosition()));
    REQUIRE(std::isfinite(player.GetCamera()->GetRoll()));
  }
}
