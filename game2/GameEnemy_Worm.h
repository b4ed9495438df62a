#pragma once
// The worm: a large crawler whose head is the character body and whose seven tail segments
// follow the head's track, each with a physics body of its own. It wakes at once, hunts the
// player along paths or straight at it, bites what lies ahead of its head at a fixed interval,
// and dies where it lies. The class, its tail, and its three states (idle, hunt, dead).

#include <list>
#include <optional>
#include <vector>

#include "GameEnemy.h"
#include "physics/PhysicsBodyRef.h"
#include "scene/MeshEntity.h"

namespace kes {
class cBoneState;
class iCollideShape;
class iPhysicsBody;
class iPhysicsWorld;
}  // namespace kes

class cGameEnemy_Worm;

/// The running mean of the last few positions.
class cVector3Smoother {
 public:
  /// Appends a sample, dropping the oldest beyond mlMaxSamples.
  void Add(const kes::cVector3f& avX);
  /// The component-wise mean; (0, 0, 0) while empty.
  kes::cVector3f GetAverage() const;
  size_t GetSampleNum() const { return mlstSamples.size(); }

  int mlMaxSamples = 20;
  std::list<kes::cVector3f> mlstSamples;
};

/// One tail segment: a bone steered by the worm, and the body that makes it solid.
class cWormTailSegment {
 public:
  cVector3Smoother mSmoother;
  kes::cVector3f mvPos{0, 0, 0};
  kes::cVector3f mvGoalForward{0, 0, 1};
  kes::cVector3f mvForward{0, 0, 1};
  kes::cVector3f mvUp{0, 1, 0};
  kes::cVector3f mvRight{1, 0, 0};
  /// Rest distance to the bone before it.
  float mfLength = 0;
  /// Belongs to the entity's body list.
  kes::cPhysicsBodyRef mpBody;
  kes::cBoneState* mpBone = nullptr;
  /// The bone's world rotation at set-up.
  kes::cMatrixf m_mtxBaseRotation = kes::cMatrixf::Identity;
};

/// Places the worm's mesh and tail bones after each animation update.
class cGameEnemy_Worm_MeshCallback : public kes::cMeshEntityCallback {
 public:
  explicit cGameEnemy_Worm_MeshCallback(cGameEnemy_Worm* apWorm) : mpWorm(apWorm) {}
  void AfterAnimationUpdate(kes::cMeshEntity* apMeshEntity, float afTimeStep) override;

  cGameEnemy_Worm* mpWorm;
};

class cGameEnemy_Worm : public iGameEnemy {
 public:
  /// Reads the base and worm keys of apGameElem (null: every default) and builds the states.
  cGameEnemy_Worm(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem);
  ~cGameEnemy_Worm() override;

  void ExtraPostSceneDraw() override;
  /// The worm has no state for walking to a point: always false.
  bool MoveToPos(const kes::cVector3f& avPos) override;
  void ShowPlayer(const kes::cVector3f& avPlayerFeetPos) override;
  bool IsFighting() override;
  void OnUpdate(float afTimeStep) override;
  void OnLoad() override;
  /// The tail bodies follow the worm's active flag.
  void OnSetActive(bool abX) override;
  /// Also puts the tail segments where the record left their bodies, now or, before the world
  /// has loaded, once the tail is built.
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// Builds the tail from the bones "Root" and "Tail01" to "Tail07"; false (logged, no tail)
  /// when the model lacks one of them.
  bool SetupTail();
  /// The bite: the attack box ahead of the head; true when anything was hit.
  bool Attack();
  /// How far ahead of the body the attack box stands: half its depth.
  float AttackRange() const { return mAttack.mvDamageSize.z * 0.5f; }
  /// Places the mesh and the tail bones from the smoothed head and segment positions.
  void PlaceMeshAndBones(kes::cMeshEntity* apMeshEntity);
  /// The crawl sound while hunting and its world still has it, or null.
  kes::cSoundEntity* GetMoveSound();
  /// Destroys the crawl sound when its world still holds it; forgets it either way.
  void DestroyMoveSound();
  /// Stops the crawl sound without its end sound when its world still holds it; forgets it.
  void StopMoveSound();
  const std::vector<cWormTailSegment*>& GetTailSegments() const { return mvTailSegments; }

  // Entity-file values; angles in radians.
  kes::tString msMoveSound;
  kes::tString msHuntSound;
  float mfHuntSoundMinInterval = 0;
  float mfHuntSoundMaxInterval = 0;
  float mfAttackInterval = 0;
  float mfAttackDamage = 0;
  float mfAttackHitSoundInterval = 0;
  /// The keys "Attack..." of the bite (its box made when the world loads).
  cEnemyAttackSettings mAttack;

  kes::cBoneState* mpRootBone = nullptr;
  cVector3Smoother mRootSmoother;
  kes::cVector3f mvRootPos{0, 0, 0};
  kes::cVector3f mvRootMoveDir{0, 0, 1};
  kes::cVector3f mvRootForward{0, 0, 1};
  kes::cVector3f mvRootUp{0, 1, 0};
  kes::cVector3f mvRootRight{1, 0, 0};
  int mlMaxSmoothSamples = 20;
  /// Radians per second.
  float mfTailTurnSpeed = 0;
  bool mbFirstUpdate = false;
  kes::cVector3f mvStartPos{0, 0, 0};

 private:
  void UpdateMoveSound();
  void UpdateTail(float afTimeStep);
  void DeleteTail();
  /// Places each segment, its body and its track at the saved tail positions, then forgets them.
  /// A segment whose saved place was refused is laid as a new tail lies: straight behind the
  /// one before it (the first behind the head) at its rest distance.
  void RestoreTail();
  /// Pulls every segment back from a wall or door between it and the segment before it (the
  /// first: the head's body), head side first.
  void KeepTailInside();
  void KeepSegmentInside(kes::iPhysicsWorld* apPhysics, const kes::cVector3f& avFrom, cWormTailSegment* apSegment);

  kes::cSoundEntityRef mMoveSound;
  cGameEnemy_Worm_MeshCallback* mpMeshCallback = nullptr;
  std::vector<cWormTailSegment*> mvTailSegments;
  /// Tail body positions from a record read before the tail was built; none for a place refused.
  std::vector<std::optional<kes::cVector3f>> mvSavedTailPos;
};

//-----------------------------------------------------------------------------------------

/// What every worm state shares: a sighting starts the hunt, noises are ignored, the
/// flashlight counts as a certain sighting, death is final.
class iGameEnemyState_Worm_Base : public iGameEnemyState {
 public:
  iGameEnemyState_Worm_Base(int alId, cInit* apInit, iGameEnemy* apEnemy);

  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;
  void OnTakeHit(float afDamage) override { (void)afDamage; }
  void OnDeath(float afDamage) override;
  void OnFlashlight(const kes::cVector3f& avPosition) override;

 protected:
  /// The looping "Idle" animation, the base body values.
  void PlayIdle();

  cGameEnemy_Worm* mpWorm;
};

#define KES_WORM_STATE_COMMON(aClass, aId)                                    \
 public:                                                                     \
  aClass(cInit* apInit, iGameEnemy* apEnemy)                                 \
      : iGameEnemyState_Worm_Base(aId, apInit, apEnemy) {}                   \
  void OnEnterState(iGameEnemyState* apPrevState) override;                 \
  void OnUpdate(float afTimeStep) override;

class cGameEnemyState_Worm_Idle : public iGameEnemyState_Worm_Base {
  KES_WORM_STATE_COMMON(cGameEnemyState_Worm_Idle, eEnemyStateId_Idle)
};

class cGameEnemyState_Worm_Hunt : public iGameEnemyState_Worm_Base {
  KES_WORM_STATE_COMMON(cGameEnemyState_Worm_Hunt, eEnemyStateId_Hunt)
  void OnPostSceneDraw() override;
  void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) override;
  bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) override;

  float mfCheckPathCount = 0;
  float mfCheckPathTime = 1;
  bool mbFreePath = false;
  bool mbLostPlayer = false;
  float mfHitSoundCount = 0;
  float mfAttackCount = 0;
  float mfHuntSoundCount = 0;
};

class cGameEnemyState_Worm_Dead : public iGameEnemyState_Worm_Base {
  KES_WORM_STATE_COMMON(cGameEnemyState_Worm_Dead, eEnemyStateId_Dead)
  void OnSeePlayer(const kes::cVector3f&, float) override {}
  bool OnHearNoise(const kes::cVector3f&, float) override { return false; }
};

#undef KES_WORM_STATE_COMMON
