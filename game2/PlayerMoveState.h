#pragma once
// The base of the movement states: each sets how fast the player's character body may move,
// how the head bobs, which footsteps play and how high the camera sits. The player holds one
// object per state and switches between them with cPlayer::ChangeMoveState.

#include "PlayerTypes.h"
#include "system/String.h"

namespace kes {
class cConfigFile;
class iCharacterBody;
}  // namespace kes

class cInit;
class cPlayer;
class cPlayerHeadMove;

class iPlayerMoveState {
 public:
  iPlayerMoveState(cPlayer* apPlayer, cInit* apInit, ePlayerMoveState aType);
  virtual ~iPlayerMoveState() {}

  iPlayerMoveState(const iPlayerMoveState&) = delete;
  iPlayerMoveState& operator=(const iPlayerMoveState&) = delete;

  /// The body's speed limits and accelerations with the player's speed and health
  /// multipliers; nothing without a body.
  void SetupBody();
  /// Once per start of movement: the speeds with the speed multiplier alone, then the head
  /// movement's values, and the head movement starts. Nothing while started.
  void Start();
  /// Stops the head movement; not started any more.
  void Stop();
  /// Entering as a change of movement state does, without the head-height option.
  void InitState(iPlayerMoveState* apPrevState);
  /// Moves the player's camera height toward this state's target, then OnUpdate.
  void Update(float afTimeStep);
  /// Copies the five head-movement values to the player's head movement, without starting it.
  void SetHeadMoveValues();

  /// apPrevState may be null (a map was entered).
  virtual void EnterState(iPlayerMoveState* apPrevState) { (void)apPrevState; }
  virtual void LeaveState(iPlayerMoveState* apNextState) { (void)apNextState; }
  virtual void OnUpdate(float afTimeStep) { (void)afTimeStep; }
  /// Asked with the move amount (−1, 0 or 1) and step time once the player state allowed it.
  virtual bool OnMoveForwards(float afMul, float afTimeStep) {
    (void)afMul;
    (void)afTimeStep;
    return true;
  }
  virtual bool OnMoveSideways(float afMul, float afTimeStep) {
    (void)afMul;
    (void)afTimeStep;
    return true;
  }
  virtual bool OnJump() { return true; }

  bool mbActive = false;
  /// Units per second.
  float mfForwardSpeed = 3;
  float mfBackwardSpeed = 1.5f;
  float mfSidewaySpeed = 2;
  /// Units per second per second.
  float mfForwardAcc = 6;
  float mfForwardDeacc = 12;
  float mfSidewayAcc = 6;
  float mfSidewayDeacc = 12;
  /// Head bob: highest and lowest offset (units), speed and return speed (units per second).
  float mfMaxHeadMove = 0.05f;
  float mfMinHeadMove = -0.06f;
  float mfHeadMoveSpeed = 0.38f;
  float mfHeadMoveBackSpeed = 0.23f;
  /// Volume of this state's footsteps; 0 or less plays none.
  float mfFootStepMul = 1;
  kes::tString msStepType = "walk";
  /// Camera height offset this state moves the player's toward, at this speed per second.
  float mfHeightAddTarget = 0;
  float mfHeightAddSpeed = 1.5f;

  ePlayerMoveState mPrevMoveState = ePlayerMoveState_Walk;
  ePlayerMoveState mType;

 protected:
  /// Speeds, accelerations and head bob from a section of the tuning file, in the order
  /// ForwardSpeed … HeadMoveSpeed; abHeadMove false reads only the seven speed keys.
  void ReadSection(const kes::tString& asSection, bool abHeadMove);
  /// The player's character body, or null between maps.
  kes::iCharacterBody* Body();
  /// The shared part of SetupBody and Start.
  void ApplySpeeds(float afMul);

  cPlayer* mpPlayer;
  cPlayerHeadMove* mpHeadMove;
  cInit* mpInit;
  kes::cConfigFile* mpGameConfig;
};
