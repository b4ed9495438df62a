#pragma once
// The climb state: the player goes up and down a ladder. It glides the player onto the ladder
// and turns the view to face it, lets the forward and backward keys climb with a step sound at
// every step length, and lets the player off at the bottom, at the top (walking off forwards),
// with interact or examine, or by jumping. Every way out goes to the normal state.

#include "PlayerState.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cGameLadder;

class cPlayerState_Climb : public iPlayerState {
 public:
  /// Reads the "Movement_Climb" speeds and step length (default 0: no climbing that way).
  cPlayerState_Climb(cInit* apInit, cPlayer* apPlayer);

  /// Set by the ladder just before it switches the player into this state.
  void SetLadder(cGameLadder* apLadder, const kes::cVector3f& avStartPos);

  /// Attaching (stage 0) and walking off at the top (stage 2). A ladder gone from the map while
  /// attaching or climbing ends the climb.
  void OnUpdate(float afTimeStep) override;
  /// Let go, unless still attaching.
  void OnStartInteract() override;
  void OnStartExamine() override;
  void OnStartHolster() override { StandardStartHolster(); }
  /// Jumps off; the player's own jump is done here (false).
  bool OnJump() override;
  bool OnStartInventory() override { return false; }
  /// Climbs up (afMul > 0) or down; false, the state moves the body itself.
  bool OnMoveForwards(float afMul, float afTimeStep) override;
  bool OnMoveSideways(float afMul, float afTimeStep) override {
    (void)afMul;
    (void)afTimeStep;
    return false;
  }
  /// The view turns but the body keeps facing the ladder; nothing while attaching.
  bool OnAddYaw(float afVal) override;
  /// The player's own pitch handling, except while attaching.
  bool OnAddPitch(float afVal) override {
    (void)afVal;
    return mlStage != kStageAttach;
  }
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;

  static constexpr int kStageAttach = 0;
  static constexpr int kStageClimb = 1;
  static constexpr int kStageLeaveTop = 2;
  int GetStage() const { return mlStage; }
  /// The ladder climbed; null once it has gone from the map (removed, or the map left).
  cGameLadder* GetLadder() const;
  /// Whether apLadder is the ladder climbed, also while it is being deleted.
  bool IsLadder(const cGameLadder* apLadder) const;
  /// Seconds the glide onto the ladder takes in all.
  float GetAttachLength() const { return mfAttachLength; }

 private:
  /// A sound entity "LadderStep" at the body; nothing for an empty name.
  void PlaySound(const kes::tString& asSound);

  /// The ladder by its name in the map: the map may delete it at any time.
  kes::tString msLadder;
  kes::cVector3f mvStartPos{0, 0, 0};
  int mlStage = kStageAttach;
  float mfAttachTime = 0;
  float mfAttachLength = 0;
  kes::cVector3f mvClimbPos{0, 0, 0};
  kes::cVector3f mvGoalPos{0, 0, 0};
  /// View angles to reach while attaching, radians, and their speeds per second.
  float mfGoalPitch = 0;
  float mfGoalYaw = 0;
  kes::cVector3f mvPosSpeed{0, 0, 0};
  float mfPitchSpeed = 0;
  float mfYawSpeed = 0;
  /// Units per second, and units between step sounds.
  float mfUpSpeed = 0;
  float mfDownSpeed = 0;
  float mfStepLength = 0;
  /// Climbed since the last step sound: positive upwards.
  float mfStepCount = 0;
  bool mbStepPlayed = false;
  float mfSavedMaxPitch = 0;
  float mfSavedMinPitch = 0;
  /// Seconds left of the walk off the top.
  float mfLeaveTime = 0;
};
