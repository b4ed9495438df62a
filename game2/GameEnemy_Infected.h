#pragma once
// The infected: a human-like enemy that idles or patrols, investigates noises and light, stares
// at a far player, hunts along paths, swings with claws or a weapon or grabs the player's throat,
// breaks doors, flees from a player out of reach above it and calls others, flinches from heavy
// hits, slowly heals, may carry a weapon and a flashlight, and dies. The class, its save record,
// its keys, and its thirteen states.

#include "GameEnemy_PackHunter.h"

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

class cGameEnemy_Infected : public iGameEnemy_PackHunter {
 public:
  /// Reads the base and infected keys of apGameElem (null: every default) and builds the states.
  cGameEnemy_Infected(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);

  iGameEntity_SaveData* CreateSaveData() override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;

  /// Heals 8.333333 health per second while at or below 0.7 of the maximum.
  void OnUpdate(float afTimeStep) override;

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

  /// Plays asName as a special animation and answers its state on the mesh; null, with a
  /// warning naming the entity file, when the model lacks it.
  kes::cAnimationState* PlaySpecialAnim(const kes::tString& asName, bool abLoop, float afFadeTime);
  bool PlayStateAnim(const kes::tString& asName, bool abLoop, float afFadeTime) override {
    return PlaySpecialAnim(asName, abLoop, afFadeTime) != nullptr;
  }

  // Entity-file values of the infected's own (the keys' names without their prefix letter).
  kes::tString msHuntSound;
  float mfHuntSoundMinInteraval = 5;
  float mfHuntSoundMaxInteraval = 30;
  float mfAttackStillDistance = 2;
  float mfAttackStillDamageTime = 1;
  bool mbAttackGrabThroat = false;
  float mfAttackGrabThroatChance = 0;
  float mfAttackGrabThroatDist = 0;
  float mfAttackGrabThroatDamage = 0;
  float mfAttackGrabThroatLength = 0;
  float mfAttackGrabThroatDamageTime = 0;

 private:
  bool mbHasWeapon = false;
  bool mbHasFlashlight = false;
  kes::tString msWeaponFile;
  float mfWeaponDamage = 0;
  kes::cMatrixf m_mtxWeaponMatrix = kes::cMatrixf::Identity;
};

//-----------------------------------------------------------------------------------------
// The states in which the infected differs from the dog.

class cGameEnemyState_Infected_Investigate : public cGameEnemyState_PackHunter_Investigate {
  KES_PACK_STATE(cGameEnemyState_Infected_Investigate, cGameEnemyState_PackHunter_Investigate,
                 eEnemyStateId_Investigate)
  /// The sound only when an investigation starts, and nothing more when no path leads there.
  void OnEnterState(iGameEnemyState* apPrevState) override;
};

using cGameEnemyState_Infected_Attention = cGameEnemyState_PackHunter_Attention;

class cGameEnemyState_Infected_Hunt : public cGameEnemyState_PackHunter_Hunt {
  KES_PACK_STATE(cGameEnemyState_Infected_Hunt, cGameEnemyState_PackHunter_Hunt, eEnemyStateId_Hunt)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  float AttackLockCount() const { return mfAttackLockCount; }

 private:
  float mfAttackLockCount = 0;
  float mfHuntSoundCount = -1;
};

class cGameEnemyState_Infected_Attack : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_Infected_Attack, iGameEnemyState_PackHunter_Busy, eEnemyStateId_Attack)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnUpdate(float afTimeStep) override;
  void OnPostSceneDraw() override;
  void OnAnimationOver(const kes::tString& asName) override;
  bool GrabThroat() const { return mbGrabThroat; }
  bool Attacked() const { return mbAttacked; }

 private:
  cGameEnemy_Infected* Infected() { return static_cast<cGameEnemy_Infected*>(mpEnemy); }
  /// Gives the player back control and its own view after a grab.
  void ReleasePlayer();
  bool mbGrabThroat = false;
  float mfGrabCount = 0;
  float mfJumpCount = 0;
  float mfLookCount = 0;
  bool mbAttacked = false;
  kes::cAnimationState* mpAnimState = nullptr;
};

class cGameEnemyState_Infected_BreakDoor : public cGameEnemyState_PackHunter_BreakDoor {
 public:
  using cGameEnemyState_PackHunter_BreakDoor::cGameEnemyState_PackHunter_BreakDoor;
  /// Back to the state before the door.
  void OnAnimationOver(const kes::tString& asName) override;
};

/// A flinch: the infected is healed and hunts on.
class cGameEnemyState_Infected_KnockDown : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_Infected_KnockDown, iGameEnemyState_PackHunter_Busy, eEnemyStateId_KnockDown)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  bool mbHasAnim = false;
};

class cGameEnemyState_Infected_Dead : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_Infected_Dead, iGameEnemyState_PackHunter_Busy, eEnemyStateId_Dead)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;
  int AnimOverCount() const { return mlAnimOverCount; }

 private:
  int mlAnimOverCount = 0;
  bool mbHasAnim = false;
};
