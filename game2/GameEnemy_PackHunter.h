#pragma once
// What the dog and the infected share: enemies that idle or patrol, investigate noises and
// light, stop to watch a far player, hunt along paths, strike, break doors, flee and call others
// of their kind, and eat. Their common keys, and the states or parts of states that are the same
// for both; each kind adds its own keys and the states in which it differs.

#include "GameEnemy.h"

class iGameEnemy_PackHunter : public iGameEnemy {
 public:
  iGameEnemy_PackHunter(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);

  /// Only a calm enemy (idle or patrolling) takes a walk order.
  bool MoveToPos(const kes::cVector3f& avPos) override;
  void ShowPlayer(const kes::cVector3f& avPlayerFeetPos) override { HuntWhenCalm(avPlayerFeetPos); }
  bool IsFighting() override { return FightingUnlessCalm(); }
  /// Makes the attack and door boxes in the current physics world, then IDLE.
  void OnLoad() override;

  /// Plays a state's own animation asName; false when the model lacks it (the states then end
  /// without waiting for it).
  virtual bool PlayStateAnim(const kes::tString& asName, bool abLoop, float afFadeTime) {
    PlayAnim(asName, abLoop, afFadeTime);
    return true;
  }

  // Entity-file values besides the senses' (the keys' names without their prefix letter); angles
  // in radians, times in seconds, distances in metres, chances and volumes 0..1.
  float mfLengthBodyToAss = 1.5f;
  float mfMinKnockDamage = 0;
  float mfCertainKnockDamage = 0;
  kes::tString msIdleSound;
  float mfIdleSoundMinInteraval = 0;
  float mfIdleSoundMaxInteraval = 0;
  float mfIdleCallBackupChance = 0;
  kes::tString msInvestigateSound;
  kes::tString msInvestigateOverSound;
  kes::tString msAttentionSound;
  float mfAttentionTime = 0;
  float mfAttentionMinDist = 0;
  float mfAttackDistance = 0;
  float mfAttackJumpTime = 0;
  /// The keys "Attack...".
  cEnemyAttackSettings mAttack;
  kes::tString msBreakDoorAnimation;
  /// The keys "BreakDoor...".
  cEnemyAttackSettings mBreakDoor;
  bool mbBreakDoorRiseAtEnd = false;
  kes::tString msKnockDownSound;
  kes::tString msDeathSound;
  float mfFleePositionChance = 0;
  float mfFleePositionMaxTime = 0;
  float mfFleePositionMinDistance = 0;
  float mfFleePositionMaxDistance = 0;
  float mfFleeBackChance = 0;
  float mfFleeBackTime = 0;
  float mfFleeBackSpeed = 0;
  kes::tString msCallBackupAnimation;
  kes::tString msCallBackupSound;
  float mfCallBackupRange = 0;
  float mfEatFOV = 0;
  float mfEatMinSeeChance = 0;
  float mfEatMinHearVolume = 0;
  /// The animation ATTENTION plays while it watches the player (empty: none).
  kes::tString msAttentionAnimation;

 protected:
  /// Reads the senses' and the shared keys; a missing or garbled key keeps the value the member
  /// holds (angle keys are read in degrees).
  void LoadPackKeys(TiXmlElement* apGameElem);
};

//-----------------------------------------------------------------------------------------

/// The reactions most states of both kinds share: sight starts a hunt or a pause, noises and
/// light an investigation, heavy hits a knock-down, death DEAD.
class iGameEnemyState_PackHunter : public iGameEnemyState {
 public:
  iGameEnemyState_PackHunter(int alId, cInit* apInit, iGameEnemy* apEnemy);

  void OnEnterState(iGameEnemyState* apPrevState) override { (void)apPrevState; }
  void OnUpdate(float afTimeStep) override { (void)afTimeStep; }
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnTakeHit(float afDamage) override;
  void OnDeath(float afDamage) override;
  void OnFlashlight(const kes::cVector3f& avPosition) override;

 protected:
  /// Plays IdleSound at random intervals; afTime is the state's own timer.
  void UpdateIdleSound(float& afTime, float afTimeStep);
  float RandomIdleSoundTime();
  /// A walk that has been stuck 1.5 s: a door ahead is broken, the second time it gives up
  /// (IDLE, true); alCount is the state's own count.
  bool GiveUpWhenStuck(int& alCount);

  iGameEnemy_PackHunter* mpHunter;
};

/// A state that ignores sight, noise and the flashlight.
class iGameEnemyState_PackHunter_Busy : public iGameEnemyState_PackHunter {
 public:
  using iGameEnemyState_PackHunter::iGameEnemyState_PackHunter;
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnFlashlight(const kes::cVector3f&) override {}
};

#define KES_PACK_STATE(aClass, aBase, aId) \
 public:                                   \
  aClass(cInit* apInit, iGameEnemy* apEnemy) : aBase(aId, apInit, apEnemy) {}

class cGameEnemyState_PackHunter_Idle : public iGameEnemyState_PackHunter {
  KES_PACK_STATE(cGameEnemyState_PackHunter_Idle, iGameEnemyState_PackHunter, eEnemyStateId_Idle)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
};

class cGameEnemyState_PackHunter_Patrol : public iGameEnemyState_PackHunter {
  KES_PACK_STATE(cGameEnemyState_PackHunter_Patrol, iGameEnemyState_PackHunter, eEnemyStateId_Patrol)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  /// Starts the walk to the current route node; a node without a path is skipped after 1 s.
  void WalkToCurrentNode();
  bool mbWaiting = false;
  bool mbAnimation = false;
  float mfIdleSoundTime = 0;
  int mlStuckAtMaxCount = 0;
};

/// The walk to a noise or a light; each kind starts it in its own way.
class cGameEnemyState_PackHunter_Investigate : public iGameEnemyState_PackHunter {
 public:
  using iGameEnemyState_PackHunter::iGameEnemyState_PackHunter;
  void OnUpdate(float afTimeStep) override;
  /// A louder noise than the loudest so far starts the investigation anew, after the first 5 s.
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  float HearSoundCount() const { return mfHearSoundCount; }

 protected:
  /// Walks to the path node nearest the point; false when there is none or no path.
  bool WalkToInvestigatedPoint();
  float mfIdleSoundTime = 0;
  float mfHearSoundCount = 0;
  float mfHighestVolume = 0;
  /// Kept across investigations on purpose.
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_PackHunter_MoveTo : public iGameEnemyState_PackHunter {
  KES_PACK_STATE(cGameEnemyState_PackHunter_MoveTo, iGameEnemyState_PackHunter, eEnemyStateId_MoveTo)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;

 private:
  float mfIdleSoundTime = 0;
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_PackHunter_Attention : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_PackHunter_Attention, iGameEnemyState_PackHunter_Busy, eEnemyStateId_Attention)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  /// The light gives the enemy certainty: it hunts.
  void OnFlashlight(const kes::cVector3f& avPosition) override;
  float TimeLeft() const { return mfTimeCount; }

 private:
  float mfTimeCount = 0;
};

class cGameEnemyState_PackHunter_Eat : public iGameEnemyState_PackHunter {
  KES_PACK_STATE(cGameEnemyState_PackHunter_Eat, iGameEnemyState_PackHunter, eEnemyStateId_Eat)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;

 private:
  float mfTimeCount = 0;
};

/// The hunt's path finding and its search after losing the player; each kind decides when it
/// strikes.
class cGameEnemyState_PackHunter_Hunt : public iGameEnemyState_PackHunter {
 public:
  using iGameEnemyState_PackHunter::iGameEnemyState_PackHunter;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnFlashlight(const kes::cVector3f&) override {}
  bool LostPlayer() const { return mbLostPlayer; }

 protected:
  /// The hunt's speed and field of view.
  void EnterHunt();
  /// A fresh path check at once, the player not lost, and the music handler told.
  void StartTrack();
  /// Every mfUpdateFreq s: straight at a player in free line, else a path to the player's last
  /// known place (checked again only after five times as long when there is none).
  void PlanPath(kes::iCharacterBody* apPlayerBody, float afTimeStep);
  /// Runs straight at the player while the line is free or no path was found; true then.
  bool ChaseDirectly(kes::iCharacterBody* apPlayerBody, float afTimeStep);
  /// Whether a blow from here can reach a player that stands higher.
  bool CanReach(kes::iCharacterBody* apBody, kes::iCharacterBody* apPlayerBody);

  float mfUpdatePathCount = 0;
  float mfUpdateFreq = 1;
  bool mbFreePath = false;
  bool mbFoundNoPath = false;
  bool mbLostPlayer = false;
  float mfLostPlayerCount = 0;
  float mfMaxLostPlayerCount = 0;
  int mlStuckAtMaxCount = 0;
};

/// The blow at a door: the wind-up, the stop, one blow; each kind decides what follows.
class cGameEnemyState_PackHunter_BreakDoor : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_PackHunter_BreakDoor, iGameEnemyState_PackHunter_Busy, eEnemyStateId_BreakDoor)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnUpdate(float afTimeStep) override;
  void OnPostSceneDraw() override;

 protected:
  float mfDamageCount = 0;
  bool mbStopped = false;
  bool mbAttacked = false;
  /// The blow's animation exists: without it the blow ends the state once it has landed.
  bool mbHasAnim = false;
  int mlAnimOverCount = 0;
};

/// The flight to a path node, then back to the hunt or a call for help.
class cGameEnemyState_PackHunter_Flee : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_PackHunter_Flee, iGameEnemyState_PackHunter_Busy, eEnemyStateId_Flee)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnUpdate(float afTimeStep) override;

 protected:
  /// The flight's speeds: the hunt's forward, FleeBackSpeed backwards.
  void EnterFlight();
  /// Runs to a path node afDistMul times the flight's distances away (none: back to the hunt)
  /// for at most FleePositionMaxTime.
  void FleeToNode(float afDistMul);
  /// Once the run has ended, stuck or timed out: a lone enemy hunts, one with a fighting mate
  /// near hunts, one far from the player calls others, any other hunts.
  void HuntOrCallBackup();
  float mfTimeCount = 0;
};

class cGameEnemyState_PackHunter_CallBackup : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_PackHunter_CallBackup, iGameEnemyState_PackHunter_Busy, eEnemyStateId_CallBackup)
  /// Tells the first live, active mate of the same type within CallBackupRange where the
  /// player is, and stands still.
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnUpdate(float afTimeStep) override;
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  bool mbHasAnim = false;
};
