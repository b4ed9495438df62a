#pragma once
// The dog: a four-legged hunter that idles or patrols, investigates noises and light, growls
// at a far player, hunts along paths, bites, breaks doors, flees after a bite and calls other
// dogs, is knocked over into a ragdoll by heavy hits and gets up, eats, and dies as a ragdoll.
// The class, its keys, and its thirteen states.

#include "GameEnemy.h"

namespace kes {
class iCollideShape;
}

class cGameEnemy_Dog : public iGameEnemy {
 public:
  /// Reads the base and dog keys of apGameElem (null: every default) and builds the states.
  cGameEnemy_Dog(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);

  bool MoveToPos(const kes::cVector3f& avPos) override;
  void ShowPlayer(const kes::cVector3f& avPlayerFeetPos) override;
  bool IsFighting() override;
  void OnUpdate(float afTimeStep) override;
  void OnLoad() override;

  /// The bite or door blow: apShape ahead of the dog by afRange; true when anything was hit.
  bool ShapeAttack(kes::iCollideShape* apShape, float afRange, float afMinDamage, float afMaxDamage, float afMinMass,
                   float afMaxMass, float afMinImpulse, float afMaxImpulse, int alStrength);
  /// The transform of a hit box afRange ahead of the body.
  kes::cMatrixf AttackTransform(float afRange);
  /// Debug drawing of a hit box of size avSize afRange ahead.
  void DrawAttackBox(const kes::cVector3f& avSize, float afRange);

  /// Step counter of the rear check, shared by every dog.
  static int lAssCount;

  // Entity-file values (the keys' names without their prefix letter); angles in radians.
  float mfLengthBodyToAss = 1.5f;
  float mfMinKnockDamage = 0;
  float mfCertainKnockDamage = 0;
  float mfIdleFOV = 0;
  kes::tString msIdleFoundPlayerSound;
  float mfIdleMinSeeChance = 0;
  float mfIdleMinHearVolume = 0;
  kes::tString msIdleSound;
  float mfIdleSoundMinInteraval = 0;
  float mfIdleSoundMaxInteraval = 0;
  float mfIdleCallBackupChance = 0;
  kes::tString msInvestigateSound;
  kes::tString msAttentionSound;
  float mfAttentionTime = 0;
  float mfAttentionMinDist = 0;
  float mfHuntFOV = 0;
  float mfHuntSpeed = 0;
  float mfHuntForLostPlayerTime = 0;
  float mfHuntMinSeeChance = 0;
  float mfHuntMinHearVolume = 0;
  float mfAttackDistance = 0;
  float mfAttackSpeed = 0;
  float mfAttackJumpTime = 0;
  float mfAttackDamageTime = 0;
  kes::cVector3f mvAttackDamageSize{0, 0, 0};
  float mfAttackDamageRange = 0;
  float mfAttackMinDamage = 0;
  float mfAttackMaxDamage = 0;
  kes::tString msAttackStartSound;
  kes::tString msAttackHitSound;
  float mfAttackMinMass = 0;
  float mfAttackMaxMass = 0;
  float mfAttackMinImpulse = 0;
  float mfAttackMaxImpulse = 0;
  int mlAttackStrength = 0;
  kes::tString msBreakDoorAnimation;
  float mfBreakDoorSpeed = 0;
  float mfBreakDoorDamageTime = 0;
  kes::cVector3f mvBreakDoorDamageSize{0, 0, 0};
  float mfBreakDoorDamageRange = 0;
  float mfBreakDoorMinDamage = 0;
  float mfBreakDoorMaxDamage = 0;
  kes::tString msBreakDoorStartSound;
  kes::tString msBreakDoorHitSound;
  float mfBreakDoorMinMass = 0;
  float mfBreakDoorMaxMass = 0;
  float mfBreakDoorMinImpulse = 0;
  float mfBreakDoorMaxImpulse = 0;
  int mlBreakDoorStrength = 0;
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

  /// Owned by the physics world.
  kes::iCollideShape* mpAttackShape = nullptr;
  kes::iCollideShape* mpBreakDoorShape = nullptr;
};

//-----------------------------------------------------------------------------------------

/// The reactions most dog states share: sight starts a hunt or a pause, noises and light an
/// investigation, heavy hits a knock-down, death DEAD.
class iGameEnemyState_Dog_Base : public iGameEnemyState {
 public:
  iGameEnemyState_Dog_Base(int alId, cInit* apInit, iGameEnemy* apEnemy);

  void OnDraw() override {}
  void OnPostSceneDraw() override {}
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnTakeHit(float afDamage) override;
  void OnDeath(float afDamage) override;
  void OnAnimationOver(const kes::tString& asName) override { (void)asName; }
  void OnFlashlight(const kes::cVector3f& avPosition) override;

 protected:
  /// The player's character body, or null.
  kes::iCharacterBody* PlayerBody();
  float PlayerHealth();
  /// Plays IdleSound at random intervals; afTime is the state's own timer.
  void UpdateIdleSound(float& afTime, float afTimeStep);
  float RandomIdleSoundTime();
  void RemoveAttacker();
  int Difficulty();

  cGameEnemy_Dog* mpEnemyDog;
};

/// A state that ignores sight, noise and the flashlight.
class iGameEnemyState_Dog_Busy : public iGameEnemyState_Dog_Base {
 public:
  using iGameEnemyState_Dog_Base::iGameEnemyState_Dog_Base;
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnFlashlight(const kes::cVector3f&) override {}
};

#define KES_DOG_STATE_COMMON(aClass, aBase, aId)                                        \
 public:                                                                               \
  aClass(cInit* apInit, iGameEnemy* apEnemy) : aBase(aId, apInit, apEnemy) {}          \
  void OnEnterState(iGameEnemyState* apPrevState) override;                           \
  void OnLeaveState(iGameEnemyState* apNextState) override;                           \
  void OnUpdate(float afTimeStep) override;

class cGameEnemyState_Dog_Idle : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Idle, iGameEnemyState_Dog_Base, eEnemyStateId_Idle)
};

class cGameEnemyState_Dog_Patrol : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Patrol, iGameEnemyState_Dog_Base, eEnemyStateId_Patrol)
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  /// Starts the walk to the current route node; a node without a path is skipped after 1 s.
  void WalkToCurrentNode();
  bool mbWaiting = false;
  bool mbAnimation = false;
  float mfIdleSoundTime = 0;
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Dog_Investigate : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Investigate, iGameEnemyState_Dog_Base, eEnemyStateId_Investigate)
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;

 private:
  float mfIdleSoundTime = 0;
  float mfHearSoundCount = 0;
  float mfHighestVolume = 0;
  /// Kept across investigations on purpose.
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Dog_MoveTo : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_MoveTo, iGameEnemyState_Dog_Base, eEnemyStateId_MoveTo)

 private:
  float mfIdleSoundTime = 0;
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Dog_Attention : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Attention, iGameEnemyState_Dog_Base, eEnemyStateId_Attention)
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnFlashlight(const kes::cVector3f& avPosition) override;

 private:
  float mfTime = 0;
};

class cGameEnemyState_Dog_Eat : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Eat, iGameEnemyState_Dog_Base, eEnemyStateId_Eat)
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;

 private:
  float mfTime = 0;
};

class cGameEnemyState_Dog_Hunt : public iGameEnemyState_Dog_Base {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Hunt, iGameEnemyState_Dog_Base, eEnemyStateId_Hunt)
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnFlashlight(const kes::cVector3f&) override {}
  bool LostPlayer() const { return mbLostPlayer; }

 private:
  float mfUpdatePathCount = 0;
  float mfUpdateFreq = 1;
  bool mbFreePath = false;
  bool mbLostPlayer = false;
  float mfLostPlayerCount = 0;
  float mfMaxLostPlayerCount = 0;
  bool mbFoundNoPath = false;
  int mlStuckAtMaxCount = 0;
  int mlBreakDoorCount = 0;
  bool mbBreakingDoor = false;
};

class cGameEnemyState_Dog_Attack : public iGameEnemyState_Dog_Busy {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Attack, iGameEnemyState_Dog_Busy, eEnemyStateId_Attack)
  void OnPostSceneDraw() override;
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  float mfDamageTimer = 0;
  float mfJumpTimer = 0;
  bool mbAttacked = false;
};

class cGameEnemyState_Dog_BreakDoor : public iGameEnemyState_Dog_Busy {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_BreakDoor, iGameEnemyState_Dog_Busy, eEnemyStateId_BreakDoor)
  void OnPostSceneDraw() override;
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  float mfDamageTimer = 0;
  bool mbAttacked = false;
  bool mbStopped = false;
  int mlAnimOverCount = 0;
};

class cGameEnemyState_Dog_CallBackup : public iGameEnemyState_Dog_Busy {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_CallBackup, iGameEnemyState_Dog_Busy, eEnemyStateId_CallBackup)
  void OnAnimationOver(const kes::tString& asName) override;
};

class cGameEnemyState_Dog_Flee : public iGameEnemyState_Dog_Busy {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Flee, iGameEnemyState_Dog_Busy, eEnemyStateId_Flee)
  bool Backwards() const { return mbBackwards; }

 private:
  float mfTimer = 0;
  bool mbBackwards = false;
  float mfCheckBehindTime = 0;
  bool mbBreakingDoor = false;
};

class cGameEnemyState_Dog_KnockDown : public iGameEnemyState_Dog_Busy {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_KnockDown, iGameEnemyState_Dog_Busy, eEnemyStateId_KnockDown)
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  /// Getting up: pushes away every body the dog's body overlaps.
  void PushOverlappingBodies();
  float mfTimer = 0;
  bool mbRising = false;
  int mlPrevToughness = 0;
};

class cGameEnemyState_Dog_Dead : public iGameEnemyState_Dog_Busy {
  KES_DOG_STATE_COMMON(cGameEnemyState_Dog_Dead, iGameEnemyState_Dog_Busy, eEnemyStateId_Dead)
  void OnTakeHit(float) override {}
};

#undef KES_DOG_STATE_COMMON
