#pragma once
// The base of every enemy: a game entity carried by a character body that its path mover
// drives, with senses for the player and for noises, movement animation, a patrol route, and a
// table of state objects to which every decision is handed. The kinds derive from it, fill the
// table and supply MoveToPos, OnUpdate and OnLoad.

#include <limits>
#include <set>
#include <vector>

#include "CharacterMove.h"
#include "GameEntity.h"
#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"
#include "sound/SoundEntity.h"
#include "system/Container.h"
#include "system/SerializeClass.h"

namespace kes {
class iCharacterBody;
class iCollideShape;
class cAnimationState;
class cSoundEntity;
class cWorld3D;
}  // namespace kes

class cGameTrigger;
class cPlayer;
class TiXmlElement;
class iGameEnemy;

/// The state ids; the value is the slot in an enemy's state table.
enum eEnemyStateId {
  eEnemyStateId_Idle = 0,
  eEnemyStateId_Hunt = 1,
  eEnemyStateId_Attack = 2,
  eEnemyStateId_Flee = 3,
  eEnemyStateId_KnockDown = 4,
  eEnemyStateId_Dead = 5,
  eEnemyStateId_Patrol = 6,
  eEnemyStateId_Investigate = 7,
  eEnemyStateId_BreakDoor = 8,
  eEnemyStateId_CallBackup = 9,
  eEnemyStateId_MoveTo = 10,
  eEnemyStateId_Eat = 11,
  eEnemyStateId_Attention = 12,
  eEnemyStateId_LastEnum = 13
};

/// The names of the state ids, "IDLE" to "ATTENTION", indexed by id.
extern const char* const gvStateName[eEnemyStateId_LastEnum];

/// One node of an enemy's patrol route.
class cEnemyPatrolNode : public kes::iSerializable {
  kSerializableClassInit(cEnemyPatrolNode)
 public:
  cEnemyPatrolNode() = default;
  cEnemyPatrolNode(const kes::tString& asNode, float afWaitTime, const kes::tString& asAnimation)
      : msNodeName(asNode), mfWaitTime(afWaitTime), msAnimation(asAnimation), mfScriptWaitTime(afWaitTime) {}

  /// The name of a path node of the map.
  kes::tString msNodeName;
  /// Seconds to wait there.
  float mfWaitTime = 0;
  /// Animation while waiting; empty for none.
  kes::tString msAnimation;
  /// The wait the map's script gave when it added the node, which a refused saved wait falls
  /// back to; not given in a record without one.
  float mfScriptWaitTime = std::numeric_limits<float>::quiet_NaN();
};

/// An enemy's record between visits of its map; the entity file makes the enemy, so the record
/// never creates one.
class iGameEnemy_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(iGameEnemy_SaveData)
  static constexpr float kNotGiven = std::numeric_limits<float>::quiet_NaN();

 public:
  bool mbHasBeenActivated = false;
  /// Not given (NaN) until read or stored: the enemy checks them when it takes them up.
  kes::cVector3f mvCharBodyPosition{kNotGiven, kNotGiven, kNotGiven};
  /// x: pitch, y: yaw, radians.
  kes::cVector3f mvCharBodyRotation{kNotGiven, kNotGiven, kNotGiven};
  int mlCurrentPatrolNode = 0;
  bool mbStopAtLastPathNode = false;
  float mfDisappearTime = 0;
  bool mbDisappearActive = false;
  bool mbHasDisappeared = false;
  bool mbUsesTriggers = true;
  kes::cVector3f mvLastPlayerPos{0, 0, 0};
  kes::tString msOnDeathCallback;
  kes::tString msOnAttackCallback;
  kes::tString msOnHuntCallback;
  kes::tString msAnimOverCallback;
  kes::tString msPatrolOverCallback;
  kes::cContainerVec<cEnemyPatrolNode> mvPatrolNodes;
  kes::tString msPenDoor;
};

/// One blow of an enemy: the keys "<prefix>Speed", "<prefix>DamageTime" and the rest that an
/// attack and a door blow share, and the box that carries it.
struct cEnemyAttackSettings {
  float mfSpeed = 0;
  float mfDamageTime = 0;
  kes::cVector3f mvDamageSize{0, 0, 0};
  float mfDamageRange = 0;
  float mfMinDamage = 0;
  float mfMaxDamage = 0;
  kes::tString msStartSound;
  kes::tString msHitSound;
  float mfMinMass = 0;
  float mfMaxMass = 0;
  float mfMinImpulse = 0;
  float mfMaxImpulse = 0;
  int mlStrength = 0;
  /// The hit box of size mvDamageSize; owned by the physics world, made when the world loads.
  kes::iCollideShape* mpShape = nullptr;

  /// Reads the keys of asPrefix from apGameElem (null: none); a missing or garbled key keeps
  /// the value the settings hold.
  void Read(TiXmlElement* apGameElem, const kes::tString& asPrefix);
  /// A damage drawn between the minimum and the maximum.
  float RandomDamage() const;
};

/// One state of an enemy. The enemy owns it and hands its events to the current state only.
class iGameEnemyState {
 public:
  iGameEnemyState(int alId, cInit* apInit, iGameEnemy* apEnemy);
  virtual ~iGameEnemyState() {}

  virtual void OnEnterState(iGameEnemyState* apPrevState) = 0;
  virtual void OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }
  virtual void OnUpdate(float afTimeStep) = 0;
  virtual void OnDraw() {}
  virtual void OnPostSceneDraw() {}
  /// afChance: 1 near the enemy, 0 at the edge of its sight.
  virtual void OnSeePlayer(const kes::cVector3f& avPosition, float afChance) = 0;
  /// True when the noise was taken (no further trigger is offered in this step).
  virtual bool OnHearNoise(const kes::cVector3f& avPosition, float afVolume) = 0;
  virtual void OnTakeHit(float afDamage) = 0;
  virtual void OnDeath(float afDamage) = 0;
  virtual void OnAnimationOver(const kes::tString& asName) { (void)asName; }
  virtual void OnFlashlight(const kes::cVector3f& avPosition) = 0;

  int GetId() const { return mlId; }
  int GetPreviousState() const { return mlPreviousState; }
  void SetPreviousState(int alX) { mlPreviousState = alX; }

 protected:
  //------------------------------------------------------------------------------------
  // What the kinds' states share (GameEnemyStates.cpp)

  /// The player's character body, or null.
  kes::iCharacterBody* PlayerBody();
  float PlayerHealth();
  int Difficulty();
  /// The music handler's list of enemies that fight the player.
  void AddAttacker();
  void RemoveAttacker();
  /// Runs "asCallback(\"name\")" without emptying the callback; nothing for an empty one.
  void RunRepeatingCallback(const kes::tString& asCallback);
  /// Sets the body's forward speed limit (no body: nothing).
  void SetForwardSpeed(float afSpeed);
  /// afSpeed for the difficulty: 0.7 of it on easy, afHardMul times it on hard.
  float HuntSpeed(float afSpeed, float afHardMul);
  /// Plays asSound when afTime has run out and draws the next wait in [afMin, afMax);
  /// afTime is the state's own timer.
  void UpdateRandomSound(float& afTime, float afTimeStep, float afMin, float afMax, const kes::tString& asSound);
  /// The move animations, the base body values and the field of view afFOV.
  void EnterWalkingState(float afFOV);
  /// A noise of at least afMinVolume, not at the enemy itself, is investigated.
  bool InvestigateNoise(const kes::cVector3f& avPosition, float afVolume, float afMinVolume);
  /// A hit of at least afMinDamage knocks down by chance (afDamage / afCertainDamage), or for
  /// certain from afCertainDamage on unless it was a melee blow.
  void KnockDownByHit(float afDamage, float afMinDamage, float afCertainDamage);

  /// A hunt that lost the player takes them up again on a sighting of at least afMinChance:
  /// the path is planned again at once.
  void RegainPlayerBySight(bool& abLost, float& afPathCount, float afChance, float afMinChance);
  /// ... or on a noise of at least afMinVolume by a path node, which becomes the player's place.
  bool RegainPlayerByNoise(bool& abLost, float& afPathCount, const kes::cVector3f& avPosition, float afVolume,
                           float afMinVolume);
  /// The search after losing the player: once the walk has ended (and, with abSightKeeps, the
  /// player is out of sight) the player counts as lost for afMaxTime; the enemy walks straight
  /// on until that time is up or it is stuck, then idles.
  void SearchForLostPlayer(bool& abLost, float& afCount, float afMaxTime, bool abSightKeeps, float afTimeStep);
  /// Leaves the attack or the door: hearing rests 2 s and the stuck time starts over.
  void EndBlow();
  /// The player's and the enemy's bodies for a hunt's step; false, and IDLE, when the player is
  /// dead or either body is missing.
  bool BodiesToHunt(kes::iCharacterBody*& apPlayerBody, kes::iCharacterBody*& apBody);


  int mlId;
  cInit* mpInit;
  cPlayer* mpPlayer;
  iGameEnemy* mpEnemy;
  cCharacterMove* mpMover;
  /// The state current before the last change into this one; -1 for none.
  int mlPreviousState = -1;
};

/// Hit test of the sight rays: see-through bodies and the body the player holds pass.
class cLineOfSightRayCallback : public kes::iPhysicsRayCallback {
 public:
  void Reset(cInit* apInit);
  bool Intersected() const { return mbIntersected; }
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  bool mbIntersected = false;
  kes::cPhysicsBodyRef mpSkipBody;
};

/// Hit test of the door check: a movable entity body, a swing door or a breakable object.
class cEnemyCheckForDoor : public kes::iPhysicsRayCallback {
 public:
  bool CheckDoor(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart, const kes::cVector3f& avEnd);
  bool BeforeIntersect(kes::iPhysicsBody* apBody) override;
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  bool mbIntersected = false;
};

class iGameEnemy : public iGameEntity {
 public:
  /// apGameElem: the entity file's "GAME" element for the kind's constructor (may be null).
  iGameEnemy(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem = nullptr);
  /// Deletes the mover and every state object.
  ~iGameEnemy() override;

  //------------------------------------------------------------------------------------
  // Set-up (GameEnemy.cpp)

  /// Reads the base keys of the "GAME" element (null: every default).
  void LoadBaseProperties(TiXmlElement* apGameElem);
  /// Creates and configures the character body in apWorld's physics world; false without one.
  bool Setup(kes::cWorld3D* apWorld);
  /// Puts the base movement values back on the body and the mover.
  void SetupBody();

  //------------------------------------------------------------------------------------
  // States

  /// Stores the state in the slot of its id (null or an id out of range is ignored).
  void AddState(iGameEnemyState* apState);
  /// Null when no state has that id.
  iGameEnemyState* GetState(int alId);
  /// Leaves the current state and enters alId; the current id or an empty slot does nothing.
  void ChangeState(int alId);
  int GetCurrentStateId() const { return mlCurrentState; }

  //------------------------------------------------------------------------------------
  // Animation (GameEnemyAnimation.cpp)

  /// Starts the mesh entity's animation asName; an unknown name is ignored.
  void PlayAnim(const kes::tString& asName, bool abLoop, float afFadeTime, bool abDependsOnSpeed = false,
                float afSpeedMul = 1.0f, bool abSyncWithPrevious = false, bool abOverideMove = true);
  void UseMoveStateAnimations();
  void UpdateAnimations(float afTimeStep);
  void UpdateEnemyPose(float afTimeStep);
  kes::cAnimationState* GetCurrentAnimation() const { return mpCurrentAnim; }
  int GetMoveAnimState() const { return mlMoveAnimState; }
  bool GetOverrideMoveAnims() const { return mbOverrideMoveAnims; }

  //------------------------------------------------------------------------------------
  // Senses (GameEnemySenses.cpp)

  /// The sight test, every mfCheckForPlayerRate seconds.
  void UpdateCheckForPlayer(float afTimeStep);
  bool CanSeePlayer();
  /// Whether the eyes see avTarget, a body of size avTargetSize; abClose skips the view cone.
  bool LineOfSight(const kes::cVector3f& avTarget, const kes::cVector3f& avTargetSize, bool abClose);
  virtual bool HandleTrigger(cGameTrigger* apTrigger);
  bool HandleSoundTrigger(cGameTrigger* apTrigger);
  virtual void OnFlashlight(const kes::cVector3f& avPosition);
  /// A door or movable entity body right ahead.
  bool CheckForDoor();
  /// Another live, active enemy of the same type within afDist of the feet.
  bool CheckForTeamMate(float afDist, bool abCheckIfFighting);

  //------------------------------------------------------------------------------------
  // The kinds' operations

  /// The order to walk to a point; false when the kind refuses it.
  virtual bool MoveToPos(const kes::cVector3f& avPos) {
    (void)avPos;
    return false;
  }
  /// A team mate tells where the player is.
  virtual void ShowPlayer(const kes::cVector3f& avPlayerFeetPos) { (void)avPlayerFeetPos; }
  virtual bool IsFighting() { return false; }
  virtual void ExtraPostSceneDraw() {}
  /// The kind's own work in each step.
  virtual void OnUpdate(float afTimeStep) { (void)afTimeStep; }
  /// The kind's work once its world has loaded; it enters a first state.
  virtual void OnLoad() {}

  //------------------------------------------------------------------------------------
  // Entity hooks

  void OnSetActive(bool abX) override;
  void OnWorldLoad() override;
  void OnPostLoadScripts() override;
  void OnWorldExit() override;
  void Update(float afTimeStep) override;
  void OnDraw() override {}
  void OnPostSceneDraw() override;
  void OnPlayerPick() override {}
  void OnPlayerInteract() override {}
  void OnDamage(float afDamage) override;
  void OnDeath(float afDamage) override;

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  //------------------------------------------------------------------------------------
  // Other operations

  /// Plays a sound entity that follows the enemy, fading out the previous one; a name that
  /// makes no sound logs "Couldn't play sound '<name>'".
  void PlaySound(const kes::tString& asName);
  /// Warns, once per name, that the model lacks the animation asName, naming the entity file.
  void ReportMissingAnimation(const kes::tString& asName);
  /// The character body's centre (the first body's or the placement without one).
  virtual kes::cVector3f GetPosition();

  /// The transform of a hit box afRange ahead of the body, turned with its yaw.
  kes::cMatrixf AttackTransform(float afRange);
  /// The blow of aAttack's box afRange ahead of the body with afDamage, at the player and at
  /// bodies; true when anything was hit.
  bool ShapeAttack(const cEnemyAttackSettings& aAttack, float afRange, float afDamage);
  /// Debug drawing of a hit box of size avSize afRange ahead.
  void DrawAttackBox(const kes::cVector3f& avSize, float afRange);

  /// The mesh's bones take over (abAlignBodies: from the pose it shows) and the character body
  /// lets go of the mesh and rests; the walk stops.
  void StartRagdoll(bool abAlignBodies);
  /// The character body carries the mesh again.
  void EndRagdoll();
  /// The floor below avFrom within 10 m (avFrom itself without one).
  kes::cVector3f GroundBelow(const kes::cVector3f& avFrom);
  /// Up from the ragdoll: the body's feet at avFeet turned to the model's yaw afModelYaw, the
  /// body carrying the mesh, and three steps so that body and mesh agree before the next frame.
  void StandUpAt(const kes::cVector3f& avFeet, float afModelYaw);
  virtual kes::iCharacterBody* GetCharacterBody() { return mpCharBody; }
  cCharacterMove* GetMover() { return mpMover; }

  void AddPatrolNode(const kes::tString& asNode, float afTime, const kes::tString& asAnimation);
  void ClearPatrolNodes();
  void IncCurrentPatrolNode();
  /// The AI node a route node names, or null.
  kes::cAINode* GetPatrolAINode(int alIdx);
  /// The scene's current world's physics world, or null.
  kes::iPhysicsWorld* CurrentPhysics();

  /// Pens the enemy behind the swing door asDoor (empty: lets it out). A penned enemy neither
  /// sees, hears nor hunts the player until the door is opened or a noise is made at it; either
  /// lets out every enemy penned behind that door and shows them the player, and a noise also
  /// unbolts the door.
  void SetPenDoor(const kes::tString& asDoor) { msPenDoor = asDoor; }
  const kes::tString& GetPenDoor() const { return msPenDoor; }
  bool IsPenned() const { return !msPenDoor.empty(); }

  bool GetUsesTriggers() const { return mbUsesTriggers; }
  void SetUsesTriggers(bool abX) { mbUsesTriggers = abX; }
  /// Bits of eGameTriggerType this enemy listens for.
  int GetTriggerTypes() const { return mlTriggerTypes; }
  const kes::tString& GetEnemyType() const { return msEnemyType; }
  /// The particle system a melee hit on this enemy shows (empty: none).
  const kes::tString& GetHitPS() const { return msHitPS; }
  bool SeesPlayer() const { return mbSeesPlayer; }
  int GetPlayerInLOSCount() const { return mlPlayerInLOSCount; }

  const kes::tString& GetCloseMusic() const { return msCloseMusic; }
  int GetCloseMusicPrio() const { return mlCloseMusicPrio; }
  float GetCloseMusicStartDist() const { return mfCloseMusicStartDist; }
  float GetCloseMusicStopDist() const { return mfCloseMusicStopDist; }
  const kes::tString& GetAttackMusic() const { return msAttackMusic; }
  int GetAttackMusicPrio() const { return mlAttackMusicPrio; }

  //------------------------------------------------------------------------------------
  // Read and set directly by the states, the loader and the script functions.

  bool mbPlaceOnGround = true;
  bool mbAttachMeshToBody = true;
  bool mbRemoveAttackerOnDisable = true;
  cEnemyFindGround mGroundFinder;
  kes::tString msEnemyType;
  /// Seconds left during which sound triggers are ignored.
  float mfHearPauseTime = 0;
  kes::cAStarHandler* mpAStar = nullptr;
  kes::cAINodeContainer* mpNodeContainer = nullptr;
  /// The point MOVETO and INVESTIGATE walk to.
  kes::cVector3f mvMoveToPos{0, 0, 0};
  /// Seconds of EAT; set before use.
  float mfEatTime = 0;
  /// Set while an object lures the enemy to itself, so that no other object lures it meanwhile;
  /// not saved (a loaded map's objects lure anew).
  bool mbAttracted = false;
  std::vector<kes::tString> mvPreloadSounds;
  /// Set only while a dead enemy is put into DEAD at world load.
  bool mbRestoringDead = false;
  bool mbHasBeenActivated = false;
  /// The player's last known feet position.
  kes::cVector3f mvLastPlayerPos{0, 0, 0};
  kes::tString msOnDeathCallback;
  kes::tString msOnAttackCallback;
  kes::tString msOnHuntCallback;
  kes::tString msAnimOverCallback;
  kes::tString msPatrolOverCallback;
  std::vector<cEnemyPatrolNode> mvPatrolNodes;
  int mlCurrentPatrolNode = 0;
  /// Seconds to wait at the reached node and waited so far.
  float mfPatrolWaitTime = 0;
  float mfPatrolWaitCount = 0;
  bool mbStopAtLastPathNode = false;
  /// Door-hit timer, seconds; raised by door blows, counted down each step.
  float mfDoorBreakCount = 0;
  // The senses' entity-file values: fields of view in radians (degrees in the file), chances and
  // volumes 0..1, speeds in metres per second.
  float mfIdleFOV = 0;
  kes::tString msIdleFoundPlayerSound;
  float mfIdleMinSeeChance = 0;
  float mfIdleMinHearVolume = 0;
  float mfHuntFOV = 0;
  float mfHuntSpeed = 0;
  float mfHuntForLostPlayerTime = 0;
  float mfHuntMinSeeChance = 0;
  float mfHuntMinHearVolume = 0;

  /// Field of view in radians; the kinds set it per state.
  float mfFOV;
  float mfFOVHeightMul = 0.7f;
  float mfMaxSeeDist = 0;
  /// "ModelOffset_Rot" in radians.
  kes::cVector3f mvModelOffsetAngles{0, 0, 0};

  bool mbDisappear = false;
  float mfDisappearMinTime = 0;
  float mfDisappearMaxTime = 0;
  kes::tString msDisappearPS;
  kes::tString msDisappearSound;
  bool mbDisappearFreezesRagdoll = false;
  float mfDisappearTime = 0;
  bool mbDisappearActive = false;
  bool mbHasDisappeared = false;

 protected:
  void UpdateDisappear(float afTimeStep);
  /// Lets the pen out once its door stands open or is broken.
  void UpdatePen();
  /// A noise at avSource: true when it lies at the pen's door, which then lets the pen out.
  bool NoiseAtPenDoor(const kes::cVector3f& avSource);
  /// Every enemy penned behind this one's door goes free and is shown the player; abUnbolt
  /// unlocks the door as well.
  void FreePen(bool abUnbolt);
  /// The music the music handler plays for this enemy ("CloseMusic" and the rest).
  void LoadMusicKeys(TiXmlElement* apGameElem);
  /// The senses' keys ("IdleFOV" to "HuntMinHearVolume"); a missing or garbled key keeps the
  /// value the member holds.
  void LoadSenseKeys(TiXmlElement* apGameElem);
  /// afValue from the key asKey of apGameElem in degrees; kept when the key does not read.
  static void ReadAngle(TiXmlElement* apGameElem, const char* asKey, float& afValue);
  /// Runs "func(\"name\")" after emptying the callback; nothing for an empty one.
  void RunCallback(kes::tString& asCallback);
  /// A calm enemy (idle, patrolling or investigating) told where the player is hunts there.
  void HuntWhenCalm(const kes::cVector3f& avPlayerFeetPos);
  /// Active, alive and neither idle, patrolling nor investigating.
  bool FightingUnlessCalm();

  bool mbUsesTriggers = true;
  kes::tString msPenDoor;
  int mlTriggerTypes = 1;
  bool mbSideStepRays = false;
  cCharacterMove* mpMover;
  kes::cSoundEntityRef mLastSound;
  cLineOfSightRayCallback mLineOfSightCallback;
  cEnemyCheckForDoor mDoorCallback;
  std::vector<iGameEnemyState*> mvStates;
  int mlCurrentState = -1;

  kes::cAnimationState* mpCurrentAnim = nullptr;
  bool mbAnimSpeedFollowsMove = false;
  float mfAnimSpeedMul = 1;
  bool mbOverrideMoveAnims = false;
  int mlMoveAnimState = 4;

  bool mbAlignToGroundNormal = false;
  bool mbAlignToGroundSkipNormal = false;
  kes::cMatrixf m_mtxPrevPose = kes::cMatrixf::Identity;
  kes::cMatrixf m_mtxGoalPose = kes::cMatrixf::Identity;
  float mfPoseBlend = 0;

  float mfCheckForPlayerCount;
  float mfCheckForPlayerRate = 0.55f;
  bool mbSeesPlayer = false;
  int mlPlayerInLOSCount = 0;
  int mlPlayerInLOSNeeded = 3;
  float mfTrackLostPlayerTime = 0;

  kes::tString msCloseMusic;
  int mlCloseMusicPrio = 0;
  float mfCloseMusicStartDist = 0;
  float mfCloseMusicStopDist = 0;
  kes::tString msAttackMusic;
  int mlAttackMusicPrio = 0;

  bool mbShowDebug = false;
  kes::tString msNodeType = "ground";
  kes::cVector3f mvBodySize{0, 0, 0};
  float mfBodyMass = 10;
  float mfMaxForwardSpeed = 0;
  float mfMaxBackwardSpeed = 1;
  float mfAcceleration = 0;
  float mfDeacceleration = 0;
  float mfMaxTurnSpeed = 8.5f;
  float mfAngleDistTurnMul = 2.3f;
  float mfMinBreakAngle;
  float mfBreakAngleMul = 1.5f;
  kes::cMatrixf m_mtxModelOffset = kes::cMatrixf::Identity;
  float mfMaxPushMass = 0;
  float mfPushForce = 0;
  float mfMaxHealth = 0;
  float mfStoppedToWalkSpeed = 0;
  float mfWalkToStoppedSpeed = 0;
  float mfWalkToRunSpeed = 0;
  float mfRunToWalkSpeed = 0;
  float mfMoveAnimSpeedMul = 0;
  kes::tString msBackwardAnim = "Backward";
  kes::tString msIdleAnim = "Idle";
  kes::tString msWalkAnim = "Walk";
  kes::tString msRunAnim = "Run";
  kes::tString msHitPS;
  /// Animations already reported missing: a state that asks again at every attack logs once.
  std::set<kes::tString> msetMissingAnimations;
};
