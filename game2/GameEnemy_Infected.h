#pragma once
// The infected: a human-like enemy that idles or patrols, investigates noises and light, stares
// at a far player, hunts along paths, swings with claws or a weapon or grabs the player's throat,
// breaks doors, flees from a player out of reach above it and calls others, flinches from heavy
// hits, slowly heals, may carry a weapon and a flashlight, and dies. The class, its save record,
// its keys, and its thirteen states.

#include <set>

#include "GameEnemy.h"

namespace kes {
class iCollideShape;
}

/// The infected's record: the enemy's record plus its weapon and flashlight.
class cGameEnemy_Infected_SaveData : public iGameEnemy_SaveData {
  kSerializableClassInit(cGameEnemy_Infected_SaveData)
 public:
  bool mbHasWeapon = false;
  bool mbHasFlashlight = false;
  kes::tString msWeaponFile;
  float mfWeaponDamage = 0;
  kes::cMatrixf m_mtxWeaponMatrix = kes::cMatrixf::Identity;
};

class cGameEnemy_Infected : public iGameEnemy {
 public:
  /// Reads the base and infected keys of apGameElem (null: every default) and builds the states.
  cGameEnemy_Infected(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);

  iGameEntity_SaveData* CreateSaveData() override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;

  bool MoveToPos(const kes::cVector3f& avPos) override;
  void ShowPlayer(const kes::cVector3f& avPlayerFeetPos) override;
  bool IsFighting() override;
  /// Heals 8.333333 health per second while at or below 0.7 of the maximum.
  void OnUpdate(float afTimeStep) override;
  void OnLoad() override;

  /// Attaches the mesh asFile at the bone "WeaponJoint", placed by a_mtxOffset relative to it;
  /// afDamage is added to every swing. Once only; a mesh that can't be loaded logs a warning and
  /// leaves the infected unarmed (a later call may try again).
  void SetWeapon(const kes::tString& asFile, const kes::cMatrixf& a_mtxOffset, float afDamage, bool abActive);
  /// Attaches the flashlight with its lights and billboards at the bone "FlashlightJoint" and
  /// switches to the flashlight's idle, walk and run animations. Once only; a missing mesh logs a
  /// warning.
  void AddFlashLight(bool abActive);
  bool HasWeapon() const { return mbHasWeapon; }
  bool HasFlashlight() const { return mbHasFlashlight; }
  float GetWeaponDamage() const { return mfWeaponDamage; }
  /// "MaxHealth" of the entity file.
  float GetMaxHealth() const { return mfMaxHealth; }
  /// Warns, once per name, that the model lacks the animation asName, naming the entity file.
  void ReportMissingAnimation(const kes::tString& asName);

  /// The blow of a swing or at a door: apShape afRange ahead of the body; true when anything was
  /// hit.
  bool ShapeAttack(kes::iCollideShape* apShape, float afRange, float afDamage, float afMinMass, float afMaxMass,
                   float afMinImpulse, float afMaxImpulse, int alStrength);
  /// The transform of a hit box afRange ahead of the body, turned with its yaw.
  kes::cMatrixf AttackTransform(float afRange);
  /// Debug drawing of a hit box of size avSize afRange ahead.
  void DrawAttackBox(const kes::cVector3f& avSize, float afRange);

  // Entity-file values (the keys' names without their prefix letter); angles in radians, times
  // in seconds, distances in metres, chances and volumes 0..1.
  float mfLengthBodyToAss = 1.5f;
  float mfMinKnockDamage = 20;
  float mfCertainKnockDamage = 30;
  float mfIdleFOV = 0;
  kes::tString msIdleFoundPlayerSound;
  float mfIdleMinSeeChance = 0.5f;
  float mfIdleMinHearVolume = 0.3f;
  kes::tString msIdleSound;
  float mfIdleSoundMinInteraval = 5;
  float mfIdleSoundMaxInteraval = 30;
  float mfIdleCallBackupChance = 0.5f;
  kes::tString msInvestigateSound;
  kes::tString msInvestigateOverSound;
  kes::tString msAttentionSound;
  float mfAttentionTime = 5;
  float mfAttentionMinDist = 4;
  float mfHuntFOV = 0;
  float mfHuntSpeed = 2;
  float mfHuntForLostPlayerTime = 20;
  float mfHuntMinSeeChance = 0.7f;
  float mfHuntMinHearVolume = 0.2f;
  kes::tString msHuntSound;
  float mfHuntSoundMinInteraval = 5;
  float mfHuntSoundMaxInteraval = 30;
  float mfAttackDistance = 2;
  float mfAttackStillDistance = 2;
  float mfAttackSpeed = 3;
  float mfAttackJumpTime = 2;
  float mfAttackDamageTime = 1;
  float mfAttackStillDamageTime = 1;
  kes::cVector3f mvAttackDamageSize{1, 1, 1};
  float mfAttackDamageRange = 1.5f;
  float mfAttackMinDamage = 10;
  float mfAttackMaxDamage = 20;
  kes::tString msAttackStartSound;
  kes::tString msAttackHitSound;
  float mfAttackMinMass = 10;
  float mfAttackMaxMass = 20;
  float mfAttackMinImpulse = 10;
  float mfAttackMaxImpulse = 20;
  int mlAttackStrength = 7;
  bool mbAttackGrabThroat = false;
  float mfAttackGrabThroatChance = 0;
  float mfAttackGrabThroatDist = 0;
  float mfAttackGrabThroatDamage = 0;
  float mfAttackGrabThroatLength = 0;
  float mfAttackGrabThroatDamageTime = 0;
  kes::tString msBreakDoorAnimation;
  float mfBreakDoorSpeed = 1;
  float mfBreakDoorDamageTime = 1;
  kes::cVector3f mvBreakDoorDamageSize{1, 1, 1};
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

  /// Owned by the physics world; made when the world loads.
  kes::iCollideShape* mpAttackShape = nullptr;
  kes::iCollideShape* mpBreakDoorShape = nullptr;

 private:
  bool mbHasWeapon = false;
  bool mbHasFlashlight = false;
  kes::tString msWeaponFile;
  float mfWeaponDamage = 0;
  kes::cMatrixf m_mtxWeaponMatrix = kes::cMatrixf::Identity;
  /// Animations already reported missing: a state that asks again at every attack logs once.
  std::set<kes::tString> msetMissingAnimations;
};

//-----------------------------------------------------------------------------------------

/// The reactions most infected states share: sight starts a hunt or a stare, noises and light an
/// investigation, heavy hits a flinch, death DEAD.
class iGameEnemyState_Infected_Base : public iGameEnemyState {
 public:
  iGameEnemyState_Infected_Base(int alId, cInit* apInit, iGameEnemy* apEnemy);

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
  /// Plays asName as a special animation and answers its state on the mesh; null, with a
  /// warning naming the entity file, when the model lacks it.
  kes::cAnimationState* PlaySpecialAnim(const kes::tString& asName, bool abLoop, float afFadeTime);
  /// Runs "asCallback(\"name\")" without emptying the callback; nothing for an empty one.
  void RunRepeatingCallback(const kes::tString& asCallback);

  cGameEnemy_Infected* mpEnemyInfected;
};

/// A state that ignores sight, noise and the flashlight.
class iGameEnemyState_Infected_Busy : public iGameEnemyState_Infected_Base {
 public:
  using iGameEnemyState_Infected_Base::iGameEnemyState_Infected_Base;
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
  void OnFlashlight(const kes::cVector3f&) override {}
};

#define KES_INFECTED_STATE_COMMON(aClass, aBase, aId)                          \
 public:                                                                      \
  aClass(cInit* apInit, iGameEnemy* apEnemy) : aBase(aId, apInit, apEnemy) {} \
  void OnEnterState(iGameEnemyState* apPrevState) override;                  \
  void OnLeaveState(iGameEnemyState* apNextState) override;                  \
  void OnUpdate(float afTimeStep) override;

class cGameEnemyState_Infected_Idle : public iGameEnemyState_Infected_Base {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Idle, iGameEnemyState_Infected_Base, eEnemyStateId_Idle)
};

class cGameEnemyState_Infected_Patrol : public iGameEnemyState_Infected_Base {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Patrol, iGameEnemyState_Infected_Base, eEnemyStateId_Patrol)
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  /// Starts the walk to the current route node; a node without a path is skipped after 1 s.
  void WalkToCurrentNode();
  bool mbWaiting = false;
  bool mbAnimation = false;
  float mfIdleSoundTime = 0;
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Infected_Investigate : public iGameEnemyState_Infected_Base {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Investigate, iGameEnemyState_Infected_Base,
                            eEnemyStateId_Investigate)
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  float HearSoundCount() const { return mfHearSoundCount; }

 private:
  float mfIdleSoundTime = 0;
  float mfHearSoundCount = 0;
  float mfHighestVolume = 0;
  /// Kept across investigations on purpose.
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Infected_MoveTo : public iGameEnemyState_Infected_Base {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_MoveTo, iGameEnemyState_Infected_Base, eEnemyStateId_MoveTo)

 private:
  float mfIdleSoundTime = 0;
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Infected_Attention : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Attention, iGameEnemyState_Infected_Busy,
                            eEnemyStateId_Attention)
  void OnFlashlight(const kes::cVector3f& avPosition) override;
  float TimeLeft() const { return mfTimeCount; }

 private:
  float mfTimeCount = 0;
};

class cGameEnemyState_Infected_Eat : public iGameEnemyState_Infected_Base {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Eat, iGameEnemyState_Infected_Base, eEnemyStateId_Eat)
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;

 private:
  float mfTimeCount = 0;
};

class cGameEnemyState_Infected_Hunt : public iGameEnemyState_Infected_Base {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Hunt, iGameEnemyState_Infected_Base, eEnemyStateId_Hunt)
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnFlashlight(const kes::cVector3f&) override {}
  bool LostPlayer() const { return mbLostPlayer; }
  float AttackLockCount() const { return mfAttackLockCount; }

 private:
  float mfUpdatePathCount = 0;
  float mfUpdateFreq = 1;
  bool mbFreePath = false;
  bool mbFoundNoPath = false;
  bool mbLostPlayer = false;
  float mfLostPlayerCount = 0;
  float mfMaxLostPlayerCount = 0;
  float mfAttackLockCount = 0;
  float mfHuntSoundCount = -1;
  int mlStuckAtMaxCount = 0;
};

class cGameEnemyState_Infected_Attack : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Attack, iGameEnemyState_Infected_Busy, eEnemyStateId_Attack)
  void OnPostSceneDraw() override;
  void OnAnimationOver(const kes::tString& asName) override;
  bool GrabThroat() const { return mbGrabThroat; }
  bool Attacked() const { return mbAttacked; }

 private:
  /// Gives the player back control and its own view after a grab.
  void ReleasePlayer();
  bool mbGrabThroat = false;
  float mfGrabCount = 0;
  float mfJumpCount = 0;
  float mfLookCount = 0;
  bool mbAttacked = false;
  kes::cAnimationState* mpAnimState = nullptr;
};

class cGameEnemyState_Infected_BreakDoor : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_BreakDoor, iGameEnemyState_Infected_Busy,
                            eEnemyStateId_BreakDoor)
  void OnPostSceneDraw() override;
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  float mfDamageCount = 0;
  bool mbStopped = false;
  bool mbAttacked = false;
  /// The blow's animation exists: without it the blow ends the state once it has landed.
  bool mbHasAnim = false;
};

class cGameEnemyState_Infected_CallBackup : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_CallBackup, iGameEnemyState_Infected_Busy,
                            eEnemyStateId_CallBackup)
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  bool mbHasAnim = false;
};

class cGameEnemyState_Infected_Flee : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Flee, iGameEnemyState_Infected_Busy, eEnemyStateId_Flee)

 private:
  float mfTimeCount = 0;
};

class cGameEnemyState_Infected_KnockDown : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_KnockDown, iGameEnemyState_Infected_Busy,
                            eEnemyStateId_KnockDown)
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  bool mbHasAnim = false;
};

class cGameEnemyState_Infected_Dead : public iGameEnemyState_Infected_Busy {
  KES_INFECTED_STATE_COMMON(cGameEnemyState_Infected_Dead, iGameEnemyState_Infected_Busy, eEnemyStateId_Dead)
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;
  int AnimOverCount() const { return mlAnimOverCount; }

 private:
  int mlAnimOverCount = 0;
  bool mbHasAnim = false;
};

#undef KES_INFECTED_STATE_COMMON
