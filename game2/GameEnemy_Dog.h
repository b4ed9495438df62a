#pragma once
// The dog: a four-legged hunter that idles or patrols, investigates noises and light, growls
// at a far player, hunts along paths, bites, breaks doors, flees after a bite and calls other
// dogs, is knocked over into a ragdoll by heavy hits and gets up, eats, and dies as a ragdoll.
// The class, its keys, and its thirteen states.

#include "GameEnemy_PackHunter.h"

class cGameEnemy_Dog : public iGameEnemy_PackHunter {
 public:
  /// Reads the base and dog keys of apGameElem (null: every default) and builds the states.
  cGameEnemy_Dog(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);

  /// Slowly heals at or below half its health (not on easy), and keeps its rear out of walls.
  void OnUpdate(float afTimeStep) override;

  /// Step counter of the rear check, shared by every dog.
  static int lAssCount;
};

//-----------------------------------------------------------------------------------------
// The states in which the dog differs from the infected.

class cGameEnemyState_Dog_Investigate : public cGameEnemyState_PackHunter_Investigate {
  KES_PACK_STATE(cGameEnemyState_Dog_Investigate, cGameEnemyState_PackHunter_Investigate, eEnemyStateId_Investigate)
  void OnEnterState(iGameEnemyState* apPrevState) override;
};

class cGameEnemyState_Dog_Hunt : public cGameEnemyState_PackHunter_Hunt {
  KES_PACK_STATE(cGameEnemyState_Dog_Hunt, cGameEnemyState_PackHunter_Hunt, eEnemyStateId_Hunt)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;

 private:
  int mlBreakDoorCount = 0;
  bool mbBreakingDoor = false;
};

class cGameEnemyState_Dog_Attack : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_Dog_Attack, iGameEnemyState_PackHunter_Busy, eEnemyStateId_Attack)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnUpdate(float afTimeStep) override;
  void OnPostSceneDraw() override;
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  float mfDamageTimer = 0;
  float mfJumpTimer = 0;
  bool mbAttacked = false;
};

class cGameEnemyState_Dog_BreakDoor : public cGameEnemyState_PackHunter_BreakDoor {
 public:
  using cGameEnemyState_PackHunter_BreakDoor::cGameEnemyState_PackHunter_BreakDoor;
  /// Rises first when the door blow ends lying, then flees back to the state before the door.
  void OnAnimationOver(const kes::tString& asName) override;
};

/// The dog may also back away from the player, or from a door it struck.
class cGameEnemyState_Dog_Flee : public cGameEnemyState_PackHunter_Flee {
 public:
  using cGameEnemyState_PackHunter_Flee::cGameEnemyState_PackHunter_Flee;
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnUpdate(float afTimeStep) override;
  bool Backwards() const { return mbBackwards; }

 private:
  bool mbBackwards = false;
  float mfCheckBehindTime = 0;
  bool mbBreakingDoor = false;
};

class cGameEnemyState_Dog_KnockDown : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_Dog_KnockDown, iGameEnemyState_PackHunter_Busy, eEnemyStateId_KnockDown)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnLeaveState(iGameEnemyState* apNextState) override;
  void OnUpdate(float afTimeStep) override;
  void OnTakeHit(float) override {}
  void OnAnimationOver(const kes::tString& asName) override;

 private:
  /// Getting up: pushes away every body the dog's body overlaps.
  void PushOverlappingBodies();
  float mfTimer = 0;
  bool mbRising = false;
  int mlPrevToughness = 0;
};

class cGameEnemyState_Dog_Dead : public iGameEnemyState_PackHunter_Busy {
  KES_PACK_STATE(cGameEnemyState_Dog_Dead, iGameEnemyState_PackHunter_Busy, eEnemyStateId_Dead)
  void OnEnterState(iGameEnemyState* apPrevState) override;
  void OnTakeHit(float) override {}
};
