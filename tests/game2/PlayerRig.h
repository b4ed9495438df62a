#pragma once
// A headless map for the player's tests: the game's data folder and engine, a tile floor, the
// real player made from a tuning text of the test's own, and logic steps as the game runs them
// (the world first, then the input, then the player).

#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "Player.h"
#include "PlayerMoveState.h"
#include "PlayerState.h"
#include "StandInRig.h"
#include "TriggerHandler.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

/// Reaches the player's states for the tests; the player names it as a friend.
struct cPlayerTestAccess {
  /// Puts apState in the place of the player's state of its own type; returns the old one,
  /// which the caller then owns.
  static iPlayerState* SwapState(cPlayer& aPlayer, iPlayerState* apState) {
    iPlayerState* pOld = aPlayer.mvStates[apState->mType];
    aPlayer.mvStates[apState->mType] = apState;
    return pOld;
  }
  static void SetGroundCount(cPlayer& aPlayer, int alCount) { aPlayer.mlGroundCount = alCount; }
};

namespace playerrig {

/// Round numbers, so that the tests can name what the body gets.
inline const char* kTuning = R"(<Player Width="0.5" Height="1.8" CameraHeightAdd="0.6" Mass="50" CrouchHeight="1.0"
  MaxJumpCount="0.25" MaxGrabDist="2" MaxMoveDist="2" MaxPushDist="2" MaxPushSpeed="2" MaxUseItemDist="2"
  Not_M="40" Coll_M="20" MaxPushMass="60" PushForce="400" MaxStepSize="0.3" StepClimbSpeed="1.5"
  GroundFriction="12" AirFriction="0.5" JumpStartForce="300" FallSpeed_Min="-7" FallSpeed_Med="-10"
  FallSpeed_Max="-14" FallDamage_Min="10" FallDamage_Med="30" FallDamage_Max="70" FallSound_Min=""
  FallSound_Med="" FallSound_Max="" />
<Movement_Walk ForwardSpeed="2" BackwardSpeed="1.5" SidewaySpeed="1.8" ForwardAcc="8" ForwardDeacc="10"
  SidewayAcc="7" SidewayDeacc="9" MaxHeadMove="0.04" MinHeadMove="-0.04" HeadMoveSpeed="0.3" />
<Movement_Run ForwardSpeed="4" BackwardSpeed="2.5" SidewaySpeed="3" ForwardAcc="10" ForwardDeacc="12"
  SidewayAcc="11" SidewayDeacc="13" MaxHeadMove="0.05" MinHeadMove="-0.05" HeadMoveSpeed="0.5" />
<Movement_Crouch ForwardSpeed="1" BackwardSpeed="0.8" SidewaySpeed="0.7" ForwardAcc="6" ForwardDeacc="8"
  SidewayAcc="5" SidewayDeacc="7" MaxHeadMove="0.02" MinHeadMove="-0.02" HeadMoveSpeed="0.1" />
<Movement_Jump ForwardSpeed="2.5" BackwardSpeed="1.5" SidewaySpeed="2" ForwardAcc="2" ForwardDeacc="1"
  SidewayAcc="3" SidewayDeacc="4" />)";

constexpr float kStep = 1.0f / 60;

struct cPlayerRig {
  standinrig::cGameRig rig;
  cTriggerHandler mTriggers{&rig.init};
  /// The user settings, in memory only.
  kes::cConfigFile mSettings{L"player_settings.cfg"};
  std::unique_ptr<cPlayer> mpPlayer;

  /// asTuning: the game tuning file's text (null: kTuning).
  explicit cPlayerRig(const char* asTuning = kTuning) {
    REQUIRE(rig.init.mpGameConfig->LoadFromText(asTuning, "game.cfg"));
    REQUIRE(mSettings.LoadFromText("<Debug ShowHealth=\"true\" />", "player_settings.cfg"));
    rig.init.mpConfig = &mSettings;
    rig.init.mpTriggerHandler = &mTriggers;
    mpPlayer = std::make_unique<cPlayer>(&rig.init);
    rig.init.mpPlayer = mpPlayer.get();
  }
  ~cPlayerRig() {
    mpPlayer.reset();
    rig.init.mpPlayer = nullptr;
    rig.init.mpTriggerHandler = nullptr;
    rig.init.mpConfig = nullptr;
  }

  cPlayer& Player() { return *mpPlayer; }
  kes::iCharacterBody* Body() { return mpPlayer->GetCharacterBody(); }
  kes::iPhysicsWorld* Physics() { return rig.mpWorld->GetPhysicsWorld(); }

  /// A static box of that size centred at avCentre, of the tile material.
  kes::iPhysicsBody* Box(const std::string& asName, const kes::cVector3f& avSize, const kes::cVector3f& avCentre) {
    kes::iPhysicsBody* pBody = Physics()->CreateBody(asName, Physics()->CreateBoxShape(avSize, nullptr));
    pBody->SetMass(0);
    pBody->SetMatrix(kes::cMath::MatrixTranslate(avCentre));
    pBody->SetMaterial(Physics()->GetMaterialFromName("Tile"));
    return pBody;
  }

  /// A 40 by 40 floor with its top at y 0, the player's body made and standing at avFeet, and
  /// a second of steps to settle.
  void Enter(const kes::cVector3f& avFeet = kes::cVector3f(0, 0, 0)) {
    Box("Floor", kes::cVector3f(40, 1, 40), kes::cVector3f(0, -0.5f, 0));
    mpPlayer->OnWorldLoad();
    REQUIRE(Body() != nullptr);
    Body()->SetFeetPosition(avFeet);
    Steps(60);
  }

  /// alSteps logic steps holding forward and sideways (−1, 0 or 1).
  void Steps(int alSteps, float afForward = 0, float afSideways = 0) {
    for (int i = 0; i < alSteps; ++i) {
      rig.mpWorld->Update(kStep);
      mpPlayer->MoveForwards(afForward, kStep);
      mpPlayer->MoveSideways(afSideways, kStep);
      mpPlayer->Update(kStep);
    }
  }
};

}  // namespace playerrig
