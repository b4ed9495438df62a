#pragma once
// The spider: a small enemy that wanders between path nodes, rushes a player it sees, leaps at
// them and bites, scuttles away from the flashlight or after getting stuck, is thrown into a
// short ragdoll by any heavy blow, and dies through that ragdoll. The class, its keys and its six
// states (IDLE, HUNT, ATTACK, FLEE, KNOCKDOWN, DEAD; the other slots stay empty).

#include "GameEnemy.h"

class cGameEnemy_Spider : public iGameEnemy {
 public:
  /// Reads the base and spider keys of apGameElem (null: every default) and builds the states.
  cGameEnemy_Spider(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);
  ~cGameEnemy_Spider() override;

  /// The spider takes no walk orders: always false.
  bool MoveToPos(const kes::cVector3f& avPos) override;
  /// Only a calm (IDLE) spider takes the hint and hunts.
  void ShowPlayer(const kes::cVector3f& avPlayerFeetPos) override;
  bool IsFighting() override;
  void OnUpdate(float afTimeStep) override;
  /// Makes the bite box in the current physics world, then IDLE.
  void OnLoad() override;

  /// Plays asName as the states do (no speed follow, override the move animations); a name the
  /// model lacks logs a warning naming the entity file once and answers false.
  bool PlaySpiderAnim(const kes::tString& asName, bool abLoop, float afFadeTime);

  // Entity-file values; angles in radians.
  bool mbPathFind = true;
  /// The pause at each wander node, seconds, uniform in [min, max).
  float mfIdleMinWaitLength = 0;
  float mfIdleMaxWaitLength = 0;
  float mfAttackDistance = 0;
  /// Strength of the leap (a force for one step, newtons).
  float mfAttackForce = 0;
  float mfAttackJumpTime = 0;
  /// The keys "Attack..." of the bite (its box made when the world loads).
  cEnemyAttackSettings mAttack;
  float mfFleeMinDistance = 0;
  float mfFleeMaxDistance = 0;
  bool mbFleeFromFlashlight = true;
  kes::tString msKnockDownSound;
  kes::tString msDeathSound;
};

//-----------------------------------------------------------------------------------------

/// The reactions the spider's states share: sight starts a hunt, the flashlight a flight, heavy
/// hits and death a knock-down; noises are taken without a reaction.
class iGameEnemyState_Spider_Base : public iGameEnemyState {
 public:
  iGameEnemyState_Spider_Base(int alId, cInit* apInit, iGameEnemy* apEnemy);

  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnTakeHit(float afDamage) override;
  void OnDeath(float afDamage) override;
  void OnFlashlight(const kes::cVector3f& avPosition) override;

 protected:
  cGameEnemy_Spider* mpEnemySpider;
};

#define KES_SPIDER_STATE_COMMON(aClass, aId)                                                        \
 public:                                                                                            \
  aClass(cInit* apInit, iGameEnemy* apEnemy) : iGameEnemyState_Spider_Base(aId, apInit, apEnemy) {} \
  void OnEnterState(iGameEnemyState* apPrevState) override;                                         \
  void OnUpdate(float afTimeStep) override;

/// Wanders from node to node with random pauses.
class cGameEnemyState_Spider_Idle : public iGameEnemyState_Spider_Base {
  KES_SPIDER_STATE_COMMON(cGameEnemyState_Spider_Idle, eEnemyStateId_Idle)
  bool Waiting() const { return mbWaiting; }
  float WaitLeft() const { return mfTime; }

 private:
  void StartWait(float afFadeTime);
  bool mbWaiting = true;
  /// Pause left, seconds.
  float mfTime = 0;
};

/// Runs at the player, along paths or straight, and searches for a while after losing them.
class cGameEnemyState_Spider_Hunt : public iGameEnemyState_Spider_Base {
  KES_SPIDER_STATE_COMMON(cGameEnemyState_Spider_Hunt, eEnemyStateId_Hunt)
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  bool FreePath() const { return mbFreePath; }
  bool LostPlayer() const { return mbLostPlayer; }
  float LostPlayerCount() const { return mfLostPlayerCount; }

 private:
  float mfUpdatePathCount = 0;
  float mfUpdateFreq = 1;
  bool mbFreePath = false;
  bool mbLostPlayer = false;
  float mfLostPlayerCount = 0;
  float mfMaxLostPlayerCount = 0;
};

/// Leaps at the player after AttackJumpTime and bites once within reach after AttackDamageTime.
class cGameEnemyState_Spider_Attack : public iGameEnemyState_Spider_Base {
  KES_SPIDER_STATE_COMMON(cGameEnemyState_Spider_Attack, eEnemyStateId_Attack)
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnPostSceneDraw() override;
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnAnimationOver(const kes::tString& asName) override;
  void OnFlashlight(const kes::cVector3f& avPosition) override;
  bool Attacked() const { return mbAttacked; }
  float JumpTimer() const { return mfJumpTimer; }

 private:
  float mfDamageTimer = 0;
  float mfJumpTimer = 0;
  bool mbAttacked = false;
  /// The model has no "Attack" animation: no end of it will come, so the bite's end ends the attack.
  bool mbNoAnimation = false;
};

/// Scuttles to a node away from the player, then resumes.
class cGameEnemyState_Spider_Flee : public iGameEnemyState_Spider_Base {
  KES_SPIDER_STATE_COMMON(cGameEnemyState_Spider_Flee, eEnemyStateId_Flee)
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  void OnFlashlight(const kes::cVector3f&) override {}
};

/// Two seconds of ragdoll, then up and hunting, or dead.
class cGameEnemyState_Spider_KnockDown : public iGameEnemyState_Spider_Base {
  KES_SPIDER_STATE_COMMON(cGameEnemyState_Spider_KnockDown, eEnemyStateId_KnockDown)
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  /// Ragdoll time left, seconds.
  float mfTimer = 0;
  bool mbRising = false;
};

/// Lies as the "Death" animation leaves it; reacts to nothing.
class cGameEnemyState_Spider_Dead : public iGameEnemyState_Spider_Base {
  KES_SPIDER_STATE_COMMON(cGameEnemyState_Spider_Dead, eEnemyStateId_Dead)
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnTakeHit(float) override {}
  void OnDeath(float) override {}
  void OnFlashlight(const kes::cVector3f&) override {}
};

#undef KES_SPIDER_STATE_COMMON
