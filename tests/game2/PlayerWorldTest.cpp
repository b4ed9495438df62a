// The player in a map: its character body, start positions, walking, the settings it writes
// back, and a tuning file with missing, garbled or out-of-range values.
#include <doctest/doctest.h>

#include <cmath>

#include "PlayerBodyCallback.h"
#include "PlayerRig.h"
#include "scene/Camera3D.h"
#include "system/ConfigFile.h"

using kes::cVector3f;

// One rig serves the whole test, so each part builds on the last: the body is checked as Enter
// leaves it, then placed three times, then walked from the last placement, and finally taken away.
TEST_CASE("the character body as a map gets it, placed at start positions, walking the way it looks") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.rig.mpWorld->CreateStartPos("North")->m_mtxTransform = kes::cMath::MatrixTranslate(cVector3f(1, 0, 2));
  // A turn of -90 degrees about Y takes the forward (0, 0, -1) to (1, 0, 0), the direction the
  // East case expects. The translation is set afterwards, so the turn doesn't move the position.
  kes::cMatrixf mtxEast = kes::cMath::MatrixRotateY(kes::cMath::ToRad(-90));
  mtxEast.SetTranslation(cVector3f(-3, 0, 4));
  rig.rig.mpWorld->CreateStartPos("East")->m_mtxTransform = mtxEast;
  CHECK(rig.rig.Scene()->GetCamera() == player.GetCamera());
  rig.Enter();

  kes::iCharacterBody* pBody = rig.Body();
  CHECK(pBody->GetName() == "Player");
  CHECK(pBody->GetCamera() == player.GetCamera());
  CHECK(pBody->GetCallback() == player.GetBodyCallback());
  CHECK(pBody->GetSize().y == doctest::Approx(1.8f));
  CHECK(pBody->GetMass() == 50);
  CHECK(pBody->GetCustomGravity().y == -18);
  CHECK(pBody->GetMaxGravitySpeed() == 40);
  CHECK(pBody->GetCameraSmoothPosNum() == 6);
  CHECK(pBody->GetMaxStepSize() == doctest::Approx(0.3f));
  CHECK(pBody->GetMaxPushMass() == 60);
  // REQUIRE rather than CHECK, because GetExtraBody(1) below needs the second body to exist.
  REQUIRE(pBody->GetExtraBodyNum() == 2);
  CHECK_FALSE(pBody->IsSaved());
  CHECK_FALSE(pBody->GetExtraBody(1)->IsSaved());

  struct cCase {
    const char* msName;
    cVector3f mvFeet, mvForward;
  };
  // Nowhere expects North's values. It comes right after East, so a player merely left where it
  // stood, at (-3, 0, 4), would fail.
  const cCase cases[] = {
      {"North", {1, 0, 2}, {0, 0, -1}}, {"East", {-3, 0, 4}, {1, 0, 0}}, {"Nowhere", {1, 0, 2}, {0, 0, -1}}};
  for (const cCase& c : cases) {
    CAPTURE(c.msName);
    // Leaving the normal state before each placement makes the state check below prove that
    // SetStartPos itself restores it.
    player.ChangeState(ePlayerState_Message);
    player.SetStartPos(c.msName);
    CHECK(player.GetState() == ePlayerState_Normal);
    CHECK(pBody->GetFeetPosition().x == doctest::Approx(c.mvFeet.x));
    CHECK(pBody->GetFeetPosition().z == doctest::Approx(c.mvFeet.z));
    const cVector3f vForward = player.GetCamera()->GetForward();
    // The tolerance is scaled by one plus the larger value, so an expected 0 still allows about
    // 0.01.
    CHECK(vForward.x == doctest::Approx(c.mvForward.x).epsilon(0.01));
    CHECK(vForward.z == doctest::Approx(c.mvForward.z).epsilon(0.01));
  }
  CHECK(rig.rig.log.Has("Couldn't find start position 'Nowhere'"));

  // A second forward at walking speed (2), straight ahead; the camera rides above the body.
  rig.Steps(30);
  // Taken after the idle steps, so that any settling after the placement doesn't count as walking.
  // The player now stands at North's place facing -Z, so walking lowers z.
  const cVector3f vStart = pBody->GetPosition();
  rig.Steps(60, 1);
  const cVector3f vMoved = pBody->GetPosition() - vStart;
  // A full second at speed 2 would cover 2 units; the bound of 1.5 leaves room for a slower start.
  CHECK(vMoved.z < -1.5f);
  CHECK(std::fabs(vMoved.x) < 0.05f);
  CHECK(pBody->GetFeetPosition().y == doctest::Approx(0).epsilon(0.05));
  CHECK(player.GetCamera()->GetPosition().y > pBody->GetPosition().y + 0.5f);

  player.OnWorldExit();
  CHECK(player.GetCharacterBody() == nullptr);
  rig.Steps(2);  // no body: nothing moves and nothing breaks
}

TEST_CASE("the debug settings are read from, and written back to, the user settings") {
  playerrig::cPlayerRig rig;
  CHECK(rig.Player().mbShowHealth);
  rig.Player().mbShowHealth = false;
  rig.Player().mbShowSoundsPlaying = true;
  // Destroying the player is what writes the settings back, so they can only be read after this.
  rig.mpPlayer.reset();
  // Each default passed here is the opposite of the expected value, so a key that was never
  // written fails the check.
  CHECK_FALSE(rig.mSettings.GetBool("Debug", "ShowHealth", true));
  CHECK(rig.mSettings.GetBool("Debug", "ShowSoundsPlaying", false));
}

TEST_CASE("a bad tuning file gives the defaults with a warning naming the key; the body and camera stay sound") {
  struct cCase {
    const char* msName;
    const char* msTuning;
    const char* msWarning;
    float mfWidth, mfHeight, mfWalkSpeed;
  };
  // A bad value costs only its own key: with Width "wide" the width falls back to 1, while height
  // 1.8 and speed 2 are kept. 1e99 is well formed but beyond a float's range, and is reported as
  // not a number.
  const cCase cases[] = {
      {"no sections", "<Other />", "Missing 'Player/Width'", 1, 1, 0},
      {"a garbled number", R"(<Player Width="wide" Height="1.8" /><Movement_Walk ForwardSpeed="2" />)",
       "'Player/Width' in 'config/game.cfg' is not a number ('wide')", 1, 1.8f, 2},
      {"a negative speed", R"(<Player Width="0.5" Height="1.8" /><Movement_Walk ForwardSpeed="-2" />)",
       "'Movement_Walk/ForwardSpeed' in 'config/game.cfg' is out of range (-2)", 0.5f, 1.8f, 0},
      {"a height of 0", R"(<Player Width="0.5" Height="0" /><Movement_Walk ForwardSpeed="2" />)",
       "'Player/Height' in 'config/game.cfg' is out of range (0)", 0.5f, 1, 2},
      {"a number too big", R"(<Player Width="1e99" Height="1.8" MaxJumpCount="0" />)",
       "'Player/Width' in 'config/game.cfg' is not a number ('1e99')", 1, 1.8f, 0},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.msName);
    // A new rig for each case, so a warning logged by an earlier case can't satisfy this one.
    playerrig::cPlayerRig rig(c.msTuning);
    cPlayer& player = rig.Player();
    CHECK(rig.rig.log.Has(c.msWarning));
    CHECK(player.GetSize().x == c.mfWidth);
    CHECK(player.GetSize().y == c.mfHeight);
    rig.Enter(cVector3f(0, 0.5f, 0));
    CHECK(rig.Body()->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) == c.mfWalkSpeed);
    // Walk, crouch, jump with the button held, land, lean: nothing goes astray.
    player.StartCrouch();
    rig.Steps(10, 1);
    player.StartCrouch();
    player.Jump();
    for (int i = 0; i < 60; ++i) {
      player.SetJumpButtonDown(true);
      player.Lean(1, playerrig::kStep);
      rig.Steps(1, 1, -1);
      const cVector3f vCamera = player.GetCamera()->GetPosition();
      // One infinite or NaN coordinate makes the sum non-finite, so a single test covers all
      // three. REQUIRE stops at the first bad step.
      REQUIRE(std::isfinite(vCamera.x + vCamera.y + vCamera.z));
      REQUIRE(std::isfinite(rig.Body()->GetPosition().y));
    }
  }
}
