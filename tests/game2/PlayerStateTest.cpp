// The player's state switching, its input gates and the crosshair's border.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ButtonHandler.h"
#include "Inventory.h"
#include "PlayerRig.h"
#include "scene/Camera3D.h"

using kes::cVector2f;
using kes::cVector3f;

namespace {

/// Records its handlers with the player's state at the time; with mbRefuse its EnterState
/// switches back to the state it came from, as a state does that cannot take its body.
class cRecordingState : public iPlayerState {
 public:
  // The log belongs to the test and is shared by both recorders, so the calls on different states
  // come out in one list in the order they were made.
  cRecordingState(cInit* apInit, cPlayer* apPlayer, ePlayerState aType, std::vector<std::string>* apLog)
      : iPlayerState(apInit, apPlayer, aType), mpLog(apLog) {}
  void OnUpdate(float) override {}
  void OnStartInteract() override {}
  void OnStartExamine() override {}
  // Logs the call first, so a refused entry still shows in the log before the switch back is asked
  // for.
  void EnterState(iPlayerState* apPrev) override {
    Record("enter from " + std::to_string(apPrev->mType));
    // The player still reports the old state here, so this nested call asks for the state that is
    // already current. It therefore adds no enter or leave to the log, and the outer switch has to
    // notice it and not go on to make this state current.
    if (mbRefuse) mpPlayer->ChangeState(apPrev->mType);
  }
  void LeaveState(iPlayerState* apNext) override { Record("leave to " + std::to_string(apNext->mType)); }

  bool mbRefuse = false;

 private:
  // Writes the recorder's own state, the event and the state the player reports at that moment. "6
  // enter from 1 in 1" means that Grab was entered from Push while the player still said Push.
  void Record(const std::string& asWhat) {
    mpLog->push_back(std::to_string(mType) + " " + asWhat + " in " + std::to_string(mpPlayer->GetState()));
  }
  std::vector<std::string>* mpLog;
};

}  // namespace

TEST_CASE("state switching: leave, then enter while the old state is current; a switch made on entering wins") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  std::vector<std::string> vLog;
  auto* pPush = new cRecordingState(&rig.rig.init, &player, ePlayerState_Push, &vLog);
  auto* pGrab = new cRecordingState(&rig.rig.init, &player, ePlayerState_Grab, &vLog);
  pGrab->mbRefuse = true;
  // SwapState hands back the state it replaces, which is deleted here; the recorder stays with the
  // player in its place.
  delete cPlayerTestAccess::SwapState(player, pPush);
  delete cPlayerTestAccess::SwapState(player, pGrab);

  // Every state exists from the start and has not been entered.
  for (int i = 0; i < ePlayerState_LastEnum; ++i) {
    // ePlayerState_LastEnum stands for "no previous state", as no real state has that value.
    CHECK(player.GetStateData(static_cast<ePlayerState>(i))->mPrevState == ePlayerState_LastEnum);
  }

  struct cCase {
    ePlayerState mTo;
    std::vector<std::string> mvLog;
    ePlayerState mAfter;
  };
  // The rows run in order on one player, each starting from the state the row before left. Only
  // Push (1) and Grab (6) record, so leaving or entering Normal (0) shows only through the other
  // side: the first row logs Push's entry but nothing of Normal's leaving.
  const cCase cases[] = {
      {ePlayerState_Push, {"1 enter from 0 in 0"}, ePlayerState_Push},
      {ePlayerState_Push, {}, ePlayerState_Push},  // the current state: nothing is called
      {ePlayerState_Grab, {"1 leave to 6 in 1", "6 enter from 1 in 1"}, ePlayerState_Push},  // refused
      {ePlayerState_Normal, {"1 leave to 0 in 1"}, ePlayerState_Normal},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mTo);
    vLog.clear();
    player.ChangeState(c.mTo);
    // The whole list is compared, so an extra call or a wrong order fails as well as a missing
    // one.
    CHECK(vLog == c.mvLog);
    CHECK(player.GetState() == c.mAfter);
  }
  CHECK(pPush->mPrevState == ePlayerState_Normal);
  // A refused entry must not leave its mark: EnterState ran on Grab, yet its previous state is
  // still unset.
  CHECK(pGrab->mPrevState == ePlayerState_LastEnum);  // never entered
  CHECK(player.GetStateData(ePlayerState_Normal)->mPrevState == ePlayerState_Push);

  // Switching control off returns to the normal state; Reset sets it without leaving.
  player.ChangeState(ePlayerState_Push);
  player.SetActive(false);
  CHECK(player.GetState() == ePlayerState_Normal);
  player.ChangeState(ePlayerState_Push);
  // Cleared after the switch to Push, so that an entry found below could only come from Reset.
  vLog.clear();
  player.Reset();
  CHECK(player.GetState() == ePlayerState_Normal);
  CHECK(vLog.empty());
}

TEST_CASE("the crosshair stays 130 and 95 inside the screen and says when a border stopped it") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  struct cCase {
    cVector2f mvStart, mvDelta, mvEnd;
    bool mbClamped;
  };
  // The position is held within 130 to 669 across and 95 to 504 down. 400 + 400 = 800 stops at
  // 669, and 300 - 300 = 0 stops at 95. Standing exactly on the limit does not count as stopped,
  // as the fourth row shows, while 400 + 269.5 = 669.5 is half a unit over and does.
  const cCase cases[] = {
      {{400, 300}, {10, -20}, {410, 280}, false}, {{400, 300}, {400, -300}, {669, 95}, true},
      {{400, 300}, {-400, 300}, {130, 504}, true}, {{669, 504}, {0, 0}, {669, 504}, false},
      {{400, 300}, {269.5f, 0}, {669, 300}, true},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mvDelta.x);
    CAPTURE(c.mvDelta.y);
    player.SetCrossHairPos(c.mvStart);
    CHECK(player.AddCrossHairPos(c.mvDelta) == c.mbClamped);
    CHECK(player.GetCrossHairPos().x == c.mvEnd.x);
    CHECK(player.GetCrossHairPos().y == c.mvEnd.y);
  }
}

TEST_CASE("input gates: the state, the ground count, water and the jump count") {
  // doctest runs the test case anew for each SUBCASE, so each of them starts with a fresh rig and
  // a player in the normal state.
  playerrig::cPlayerRig rig;
  cInventory inventory(&rig.rig.init);
  cButtonHandler buttons(&rig.rig.init);
  rig.rig.init.mpInventory = &inventory;
  rig.rig.init.mpButtonHandler = &buttons;
  cPlayer& player = rig.Player();
  rig.Enter();
  kes::cCamera3D* pCamera = player.GetCamera();

  SUBCASE("a move of 0 asks the states but moves nothing; a move on ground does") {
    // An amount of 0 must not set the moving flag, or a player standing still would count as
    // walking.
    player.MoveForwards(0, playerrig::kStep);
    CHECK_FALSE(player.IsMoving());
    player.MoveSideways(-1, playerrig::kStep);
    CHECK(player.IsMoving());
  }

  SUBCASE("moving and jumping stay allowed for 25 steps after the ground is left") {
    REQUIRE(player.GetGroundCount() == 25);
    // High enough that the body finds no ground again during the 25 steps counted below.
    rig.Body()->SetFeetPosition(cVector3f(0, 50, 0));
    for (int i = 1; i <= 25; ++i) {
      rig.Steps(1);
      CHECK(player.GetGroundCount() == 25 - i);
      player.MoveForwards(1, playerrig::kStep);
      // After step 24 the count is 1 and the move is still taken; after step 25 it is 0 and the
      // move is refused. That last pass also shows that the moving flag does not stay set from the
      // step before.
      CHECK(player.IsMoving() == (i < 25));
    }
    CHECK_FALSE(player.CanMove());
    // Water allows moving by itself, with the ground count still at 0.
    player.SetIsUnderWater(true);
    CHECK(player.CanMove());
  }

  SUBCASE("the message state refuses moving, looking, jumping and the inventory") {
    player.ChangeState(ePlayerState_Message);
    const float fYaw = pCamera->GetYaw();
    player.AddYaw(0.5f);
    player.AddPitch(0.5f);
    player.MoveForwards(1, playerrig::kStep);
    // The press raises the jump count before Jump is called, so the 0 checked below comes from
    // Jump clearing it.
    player.SetJumpButtonDown(true);
    player.Jump();
    player.StartInventory();
    CHECK(pCamera->GetYaw() == fYaw);
    CHECK_FALSE(player.IsMoving());
    CHECK(player.GetMoveState() == ePlayerMoveState_Walk);
    CHECK(player.GetJumpCount() == 0);  // reset even without a jump
    CHECK_FALSE(inventory.IsActive());
  }

  SUBCASE("looking: the body follows the yaw, the pitch stops at 70 degrees up and 85 down and can be inverted") {
    player.AddYaw(0.3f);
    // Yaw input is taken with its sign turned: adding 0.3 turns the camera to -0.3.
    CHECK(pCamera->GetYaw() == doctest::Approx(-0.3f));
    CHECK(rig.Body()->GetYaw() == doctest::Approx(-0.3f));
    // 3 radians is about 172 degrees, far past either limit. Positive input looks down, so this
    // ends at -85 degrees and the opposite input at +70.
    player.AddPitch(3);
    CHECK(pCamera->GetPitch() == doctest::Approx(kes::cMath::ToRad(-85)));
    player.AddPitch(-3);
    CHECK(pCamera->GetPitch() == doctest::Approx(kes::cMath::ToRad(70)));
    buttons.mbInvertMouseY = true;
    // Starts from the upper limit on purpose: without inverting, -0.2 would push further up and
    // stay at 70 degrees, so only the inverted sign can bring the pitch down.
    player.AddPitch(-0.2f);
    CHECK(pCamera->GetPitch() == doctest::Approx(kes::cMath::ToRad(70) - 0.2f));
    player.StartInventory();
    CHECK(inventory.IsActive());
  }

  SUBCASE("the jump button: held it counts steps, released it ends the lift") {
    player.SetJumpButtonDown(true);
    player.SetJumpButtonDown(true);
    // Each call with the button down adds one logic step's length, so two calls give two steps.
    CHECK(player.GetJumpCount() == doctest::Approx(2 * rig.rig.mpGame->GetStepSize()));
    player.SetJumpButtonDown(false);
    // Letting go sets the count to 0.25 instead of clearing it, whatever few steps had been
    // counted.
    CHECK(player.GetJumpCount() == doctest::Approx(0.25f));
  }

  SUBCASE("run and crouch input is ignored in water") {
    player.SetIsUnderWater(true);
    REQUIRE(player.GetMoveState() == ePlayerMoveState_Swim);
    player.StartCrouch();
    player.StartRun();
    CHECK(player.GetMoveState() == ePlayerMoveState_Swim);
    player.Jump();  // the swim state refuses it
    CHECK(player.GetMoveState() == ePlayerMoveState_Swim);
  }
  // The inventory and the button handler are declared after the rig and so are destroyed before
  // it. The pointers are cleared so that the rig's teardown does not find them dangling.
  rig.rig.init.mpInventory = nullptr;
  rig.rig.init.mpButtonHandler = nullptr;
}
