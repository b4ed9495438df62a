// The enemy base: set-up, state table, lifecycle, per-step update, patrol route, sound,
// disappearing of the dead body and the save record.

#include "GameEnemy.h"

#include <tinyxml.h>

#include "GameMusicHandler.h"
#include "GameSwingDoor.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "graphics/BoneState.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "sound/SoundEntity.h"
#include "scene/World3D.h"
#include "resources/EntityFileData.h"
#include "system/Log.h"
#include "system/String.h"
#include "system/XmlFile.h"

// The array's size comes from the enum, so a state added there without a name here leaves a null
// pointer at the end. The names have to stay in the order of the enum's ids.
const char* const gvStateName[eEnemyStateId_LastEnum] = {"IDLE",  "HUNT",        "ATTACK",    "FLEE",       "KNOCKDOWN",
                                                         "DEAD",  "PATROL",      "INVESTIGATE", "BREAKDOOR", "CALLBACKUP",
                                                         "MOVETO", "EAT",        "ATTENTION"};

namespace {
/// Slots of the state table: ids index it directly.
constexpr int kStateSlots = 100;
}  // namespace

// clang-format off
kBeginSerializeBase(cEnemyPatrolNode)
kSerializeVar(msNodeName, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfWaitTime, kes::eSerializeType_Float32)
kSerializeVar(msAnimation, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfScriptWaitTime, kes::eSerializeType_Float32)
kEndSerialize()

kBeginSerialize(iGameEnemy_SaveData, iGameEntity_SaveData)
kSerializeVar(mbHasBeenActivated, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mvCharBodyPosition, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mvCharBodyRotation, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mlCurrentPatrolNode, kes::eSerializeType_Int32)
kSerializeVar(mbStopAtLastPathNode, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfDisappearTime, kes::eSerializeType_Float32)
kSerializeVar(mbDisappearActive, kes::eSerializeType_Bool)
kSerializeVar(mbHasDisappeared, kes::eSerializeType_Bool)
kSerializeVar(mbUsesTriggers, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mvLastPlayerPos, kes::eSerializeType_Vector3f)
kSerializeVar(msOnDeathCallback, kes::eSerializeType_String)
kSerializeVar(msOnAttackCallback, kes::eSerializeType_String)
kSerializeVar(msOnHuntCallback, kes::eSerializeType_String)
kSerializeVar(msAnimOverCallback, kes::eSerializeType_String)
kSerializeVar(msPatrolOverCallback, kes::eSerializeType_String)
kSerializeClassContainer(mvPatrolNodes, cEnemyPatrolNode, kes::eSerializeType_Class)
kSerializeVar(msPenDoor, kes::eSerializeType_String)
kEndSerialize()
// clang-format on

//-----------------------------------------------------------------------------------------

iGameEnemyState::iGameEnemyState(int alId, cInit* apInit, iGameEnemy* apEnemy)
    : mlId(alId), mpInit(apInit), mpPlayer(apInit ? apInit->mpPlayer : nullptr), mpEnemy(apEnemy),
      mpMover(apEnemy->GetMover()) {}

//-----------------------------------------------------------------------------------------

iGameEnemy::iGameEnemy(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEntity(apInit, asName),
      mfFOV(kes::cMath::ToRad(90)),
      mpMover(new cCharacterMove(apInit)),
      mvStates(kStateSlots, nullptr),
      mfCheckForPlayerCount(kes::cMath::RandRectf(0, 0.55f)),
      mfMinBreakAngle(kes::cMath::ToRad(16)) {
  (void)apGameElem;
  mType = eGameEntityType_Enemy;
}

iGameEnemy::~iGameEnemy() {
  // The enemy owns its states and its mover. Unused slots hold null, which delete accepts. The
  // states go first, since they were given the mover's pointer when they were made.
  for (iGameEnemyState* pState : mvStates) delete pState;
  delete mpMover;
}

// Fills the fields that Setup and SetupBody later hand to the body and the mover, so it has to run
// before them. A null element is allowed: Attr then gives null for any key and the text fields
// take their defaults.
void iGameEnemy::LoadBaseProperties(TiXmlElement* apGameElem) {
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  mbShowDebug = kes::cString::ToBool(Attr("ShowDebug"), false);
  mbDisappear = kes::cString::ToBool(Attr("Disappear"), false);
  mfDisappearMinTime = kes::XmlFloat(apGameElem, "DisappearMinTime", 0);
  mfDisappearMaxTime = kes::XmlFloat(apGameElem, "DisappearMaxTime", 0);
  msDisappearPS = kes::cString::ToString(Attr("DisappearPS"), "");
  msDisappearSound = kes::cString::ToString(Attr("DisappearSound"), "");
  mbDisappearFreezesRagdoll = kes::cString::ToBool(Attr("DisappearFreezesRagdoll"), false);
  LoadMusicKeys(apGameElem);

  mfFOV = kes::cMath::ToRad(90);
  // What moves the enemy's body: a number no body can use gets the default, named once.
  auto Ranged = [&](const char* asKey, float afDefault, const kes::cNumberRange& aRange) {
    // No file name is known here, so a warning can name just the enemy and the attribute.
    return kes::EntityFileFloat(apGameElem, asKey, afDefault, aRange, {"", msName});
  };
  mfMaxPushMass = Ranged("MaxPushMass", 0, kes::kMassRange);
  mfPushForce = Ranged("PushForce", 0, kes::kForceRange);
  mfMaxHealth = kes::XmlFloat(apGameElem, "MaxHealth", 0);
  // The enemy starts at full health. Health of 0 or less counts as dead throughout this code, so
  // an enemy without a MaxHealth key starts out dead unless something raises its health later.
  mfHealth = mfMaxHealth;
  mfMaxSeeDist = Ranged("MaxSeeDist", 0, kes::kDistanceRange);
  mfMaxForwardSpeed = Ranged("MaxForwardSpeed", 0, kes::kSpeedRange);
  mfAcceleration = Ranged("Acceleration", 0, kes::kSpeedRange);
  mfDeacceleration = Ranged("Deacceleration", 0, kes::kSpeedRange);
  // This key and the two multipliers below fall back on the value the field already holds, not on
  // 0, so whatever was set before the call survives a missing key.
  mfMaxTurnSpeed = Ranged("MaxTurnSpeed", mfMaxTurnSpeed, kes::kSpeedRange);
  mfAngleDistTurnMul = kes::XmlFloat(apGameElem, "AngleDistTurnMul", mfAngleDistTurnMul);
  // Files give angles in degrees and the fields hold radians: the default 16 becomes about 0.279.
  mfMinBreakAngle = kes::cMath::ToRad(kes::XmlFloat(apGameElem, "MinBreakAngle", 16));
  mfBreakAngleMul = kes::XmlFloat(apGameElem, "BreakAngleMul", mfBreakAngleMul);
  mfStoppedToWalkSpeed = kes::XmlFloat(apGameElem, "StoppedToWalkSpeed", 0);
  mfWalkToStoppedSpeed = kes::XmlFloat(apGameElem, "WalkToStoppedSpeed", 0);
  mfWalkToRunSpeed = kes::XmlFloat(apGameElem, "WalkToRunSpeed", 0);
  mfRunToWalkSpeed = kes::XmlFloat(apGameElem, "RunToWalkSpeed", 0);
  mfMoveAnimSpeedMul = kes::XmlFloat(apGameElem, "MoveAnimSpeedMul", 0);
  mvBodySize = kes::cString::ToVector3f(Attr("BodySize"), kes::cVector3f(0, 0, 0));
  mfBodyMass = Ranged("BodyMass", 10, kes::kMassRange);

  kes::cVector3f vRot = kes::cString::ToVector3f(Attr("ModelOffset_Rot"), kes::cVector3f(0, 0, 0));
  mvModelOffsetAngles = kes::cVector3f(kes::cMath::ToRad(vRot.x), kes::cMath::ToRad(vRot.y), kes::cMath::ToRad(vRot.z));
  // The rotation is assigned as a whole matrix, so the translation has to be put in afterwards or
  // it would be overwritten.
  m_mtxModelOffset = kes::cMath::MatrixRotate(mvModelOffsetAngles, kes::eEulerRotationOrder_XYZ);
  m_mtxModelOffset.SetTranslation(kes::cString::ToVector3f(Attr("ModelOffset_Pos"), kes::cVector3f(0, 0, 0)));

  mbAlignToGroundNormal = kes::cString::ToBool(Attr("AlignToGroundNormal"), false);
  mbAlignToGroundSkipNormal = kes::cString::ToBool(Attr("AlignToGroundSkipNormal"), false);
  msHitPS = kes::cString::ToString(Attr("HitPS"), "");
}

void iGameEnemy::LoadMusicKeys(TiXmlElement* apGameElem) {
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  msCloseMusic = kes::cString::ToString(Attr("CloseMusic"), "");
  mlCloseMusicPrio = kes::XmlInt(apGameElem, "CloseMusicPrio", 0);
  mfCloseMusicStartDist = kes::XmlFloat(apGameElem, "CloseMusicStartDist", 0);
  mfCloseMusicStopDist = kes::XmlFloat(apGameElem, "CloseMusicStopDist", 0);
  msAttackMusic = kes::cString::ToString(Attr("AttackMusic"), "");
  mlAttackMusicPrio = kes::XmlInt(apGameElem, "AttackMusicPrio", 0);
}

// Reads an angle in degrees into a field held in radians, and leaves the field alone when the key
// is missing. The field's own value can't serve as the default, because it would be converted a
// second time: 90 degrees is held as 1.571, and converting that again gives 0.027. A marker far
// outside any real angle tells a missing key apart instead.
void iGameEnemy::ReadAngle(TiXmlElement* apGameElem, const char* asKey, float& afValue) {
  constexpr float kUnread = -1e30f;
  const float fDegrees = kes::XmlFloat(apGameElem, asKey, kUnread);
  if (fDegrees != kUnread) afValue = kes::cMath::ToRad(fDegrees);
}

// Numbers and angles missing from the file keep the values their fields hold, so a kind of enemy
// can set its own defaults before calling this. The found-player sound is different: without its
// key it becomes empty.
void iGameEnemy::LoadSenseKeys(TiXmlElement* apGameElem) {
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  auto Float = [&](const char* asKey, float& afValue) { afValue = kes::XmlFloat(apGameElem, asKey, afValue); };
  ReadAngle(apGameElem, "IdleFOV", mfIdleFOV);
  msIdleFoundPlayerSound = kes::cString::ToString(Attr("IdleFoundPlayerSound"), "");
  Float("IdleMinSeeChance", mfIdleMinSeeChance);
  Float("IdleMinHearVolume", mfIdleMinHearVolume);
  ReadAngle(apGameElem, "HuntFOV", mfHuntFOV);
  Float("HuntSpeed", mfHuntSpeed);
  Float("HuntForLostPlayerTime", mfHuntForLostPlayerTime);
  Float("HuntMinSeeChance", mfHuntMinSeeChance);
  Float("HuntMinHearVolume", mfHuntMinHearVolume);
}

// Makes the character body from the size, mass and model offset read earlier, and shares it
// between the enemy and its mover. Without a physics world it fails before changing anything.
bool iGameEnemy::Setup(kes::cWorld3D* apWorld) {
  kes::iPhysicsWorld* pPhysics = apWorld ? apWorld->GetPhysicsWorld() : nullptr;
  if (pPhysics == nullptr) {
    kes::Error("No physics world for enemy '%s'\n", msName.c_str());
    return false;
  }
  // A world set earlier is kept, although the body is made in the physics world of the one passed
  // in.
  mpWorld = mpWorld ? mpWorld : apWorld;
  kes::iCharacterBody* pBody = pPhysics->CreateCharacterBody("Enemy", mvBodySize);
  pBody->SetEntityOffset(m_mtxModelOffset);
  pBody->SetMass(mfBodyMass);
  pBody->SetMaxStepSize(0.35f);
  pBody->SetStepClimbSpeed(3.35f);
  pBody->SetEntitySmoothPosNum(10);
  pBody->SetGroundFriction(10);
  // Three step rays (straight ahead and 45 degrees to either side) for the kinds that ask.
  pBody->SetAccurateClimbing(mbSideStepRays);
  mpMover->SetCharBody(pBody);
  mpCharBody = pBody;
  SetupBody();
  return true;
}

// Copies the movement fields into the body and the mover. Both hold their own copies, so a later
// change to a field has no effect on them until this runs again. The mover's part is done even
// when there is no body.
void iGameEnemy::SetupBody() {
  if (mpCharBody) {
    mpCharBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mfMaxForwardSpeed);
    // The limit for moving backwards is a negative speed, while the field holds its size: 2 is
    // passed on as -2.
    mpCharBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Forward, -mfMaxBackwardSpeed);
    mpCharBody->SetMoveAcc(kes::eCharDir_Forward, mfAcceleration);
    mpCharBody->SetMoveDeacc(kes::eCharDir_Forward, mfDeacceleration);
    mpCharBody->SetMaxPushMass(mfMaxPushMass);
    mpCharBody->SetPushForce(mfPushForce);
  }
  mpMover->SetMaxTurnSpeed(mfMaxTurnSpeed);
  mpMover->SetAngleDistTurnMul(mfAngleDistTurnMul);
  mpMover->SetMinBreakAngle(mfMinBreakAngle);
  mpMover->SetBreakAngleMul(mfBreakAngleMul);
  mpMover->SetMaxPushMass(mfMaxPushMass);
}

//-----------------------------------------------------------------------------------------
// States

void iGameEnemy::AddState(iGameEnemyState* apState) {
  if (apState == nullptr || apState->GetId() < 0 || apState->GetId() >= kStateSlots) return;
  // The table takes ownership, and a state already in the slot is deleted to make room. Adding the
  // same object twice would therefore store a pointer to a deleted state.
  delete mvStates[apState->GetId()];
  mvStates[apState->GetId()] = apState;
}

iGameEnemyState* iGameEnemy::GetState(int alId) {
  if (alId < 0 || alId >= kStateSlots) return nullptr;
  return mvStates[alId];
}

void iGameEnemy::ChangeState(int alId) {
  // Asking for the current state does nothing, so a state is not left and entered again by
  // repeated requests.
  if (alId == mlCurrentState) return;
  iGameEnemyState* pNext = GetState(alId);
  // A kind without this state keeps the one it is in.
  if (pNext == nullptr) return;
  iGameEnemyState* pPrev = GetState(mlCurrentState);
  // The old state is told which one follows while it is still the current one. There may be no old
  // state, in which case the new one is entered with null.
  if (pPrev) pPrev->OnLeaveState(pNext);
  pNext->SetPreviousState(mlCurrentState);
  // The id changes before OnEnterState runs, so code called from there that looks up the current
  // state finds the new one.
  mlCurrentState = alId;
  pNext->OnEnterState(pPrev);
  // Cleared last, after the new state's entry code, so a sighting made under the old state does
  // not carry over and the player has to be seen afresh.
  mbSeesPlayer = false;
}

//-----------------------------------------------------------------------------------------
// Lifecycle

kes::iPhysicsWorld* iGameEnemy::CurrentPhysics() {
  kes::cWorld3D* pWorld = GetCurrentWorld();
  return pWorld ? pWorld->GetPhysicsWorld() : nullptr;
}

// Runs a script function by name with the enemy's name as its argument: the callback "OnDead" on
// an enemy called "rat1" becomes OnDead("rat1"). The argument is the enemy's own field, passed by
// reference so that it can be emptied.
void iGameEnemy::RunCallback(kes::tString& asCallback) {
  if (asCallback.empty()) return;
  kes::tString sCommand = asCallback + "(\"" + msName + "\")";
  // Emptied before the script runs, not after. A callback thus fires once, and a script that sets
  // a new callback from inside this one does not have it wiped on return.
  asCallback = "";
  RunScript(sCommand);
}

// Connects the enemy to the loaded world: path nodes first, then the body, the mover and the mesh,
// then the kind's own OnLoad. The dead state is entered after OnLoad, so that states and other
// things a kind sets up there are in place.
void iGameEnemy::OnWorldLoad() {
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pWorld) {
    mpNodeContainer = pWorld->CreateAINodeContainer(msEnemyType, msNodeType, mvBodySize, false, 2, 6, 5.0f, 0.41f);
    // The path finder works on the node container, so without one there is none. The mover is
    // given both below even when they are null, which keeps it from holding on to those of an
    // earlier world.
    mpAStar = mpNodeContainer ? pWorld->CreateAStarHandler(mpNodeContainer) : nullptr;
  }
  if (mpCharBody) {
    // A dead enemy's mesh is not tied to the character body, so the body does not carry the corpse
    // along.
    if (mbAttachMeshToBody && mfHealth > 0) mpCharBody->SetEntity(mpMeshEntity);
    // Lets code that meets the physics body find its way back to this enemy.
    if (mpCharBody->GetBody()) mpCharBody->GetBody()->SetUserData(this);
    mpCharBody->Update(0.001f);
  }
  mpMover->SetAStar(mpAStar);
  mpMover->SetNodeContainer(mpNodeContainer);
  if (mpMeshEntity) {
    mpMeshEntity->Stop();
    mpMeshEntity->UpdateLogic(0.005f);
  }
  if (mpInit) {
    // Loaded now so that the first use in play does not have to wait for the files.
    for (const kes::tString& sSound : mvPreloadSounds) mpInit->PreloadSoundEntityData(sSound);
    mpInit->PreloadParticleSystem(msHitPS);
  }

  OnLoad();

  // True just while the dead state is entered from here, so code run by that change can tell a
  // corpse being restored from a death in play.
  mbRestoringDead = true;
  if (mfHealth <= 0) {
    ChangeState(eEnemyStateId_Dead);
    // One ordinary step of a sixtieth of a second, so that the mesh takes up what the dead state
    // has set before it is first shown.
    if (mpMeshEntity) mpMeshEntity->UpdateLogic(1.0f / 60.0f);
  }
  mbRestoringDead = false;
  if (mpMeshEntity) mpMeshEntity->ResetGraphicsUpdated();
}

void iGameEnemy::OnPostLoadScripts() {
  // On its first start the enemy stays where the map puts it and is merely marked as activated. If
  // it is already marked, and is active with a route, it is moved to a random node of that route,
  // so it is not met at the same spot again.
  if (mbActive && !mvPatrolNodes.empty() && mbHasBeenActivated) {
    // The bounds passed are the first and last index: three nodes give 0 and 2. The route is known
    // to have nodes here, so the upper bound is never -1.
    int lIdx = kes::cMath::RandRectl(0, static_cast<int>(mvPatrolNodes.size()) - 1);
    kes::cAINode* pNode = GetPatrolAINode(lIdx);
    if (pNode && mpCharBody) mpCharBody->SetFeetPosition(pNode->GetPosition(), false);
    else if (pNode == nullptr) kes::Warning("Enemy '%s': patrol node '%s' is no path node\n", msName.c_str(),
                                            mvPatrolNodes[lIdx].msNodeName.c_str());
    return;
  }
  mbHasBeenActivated = true;
}

void iGameEnemy::OnSetActive(bool abX) {
  (void)abX;
  // These bodies are switched off whether the enemy is being turned on or off; a living enemy
  // moves by its character body.
  for (kes::iPhysicsBody* pBody : mvBodies) pBody->SetActive(false);
  // A living enemy is set down on the ground found straight below it. If none is found it stays
  // where it is, and a corpse is left as it lies.
  if (mfHealth > 0 && mbPlaceOnGround && mpCharBody) {
    kes::cVector3f vPos;
    if (mGroundFinder.GetGround(CurrentPhysics(), mpCharBody->GetPosition(), kes::cVector3f(0, -1, 0), &vPos, nullptr,
                                10))
      mpCharBody->SetFeetPosition(vPos, false);
  }
  if (mbActive) {
    mbHasBeenActivated = true;
    return;
  }
  // Reached just when the enemy is being switched off. It stops counting as an attacker for the
  // music, and if alive goes back to idle, so that it does not resume an old hunt when switched on
  // again.
  if (mbRemoveAttackerOnDisable && mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->RemoveAttacker(this);
  if (mfHealth > 0 && mlCurrentState != eEnemyStateId_Idle) ChangeState(eEnemyStateId_Idle);
}

void iGameEnemy::OnWorldExit() {
  if (mfHealth <= 0) SetActive(false);
  // Done for living and dead enemies alike, so the music handler does not go on counting an enemy
  // whose world is being left.
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->RemoveAttacker(this);
}

// Runs one step in a fixed order: pose, pen and senses, then movement and animation, then the
// kind's own update and the current state's. The state thus decides on what was sensed in this
// same step, while the orders it gives the mover are carried out in the next.
void iGameEnemy::Update(float afTimeStep) {
  if (!mbActive) return;
  // Only a corpse can be grabbed: its skeleton must be run by physics and its character body
  // switched off, so that the two don't compete for the mesh.
  mbCanBeGrabbed = mpMeshEntity && mpMeshEntity->GetSkeletonPhysicsActive() && mpCharBody && !mpCharBody->IsActive() &&
                   mfHealth <= 0;

  UpdateEnemyPose(afTimeStep);
  UpdatePen();
  UpdateCheckForPlayer(afTimeStep);
  mpMover->Update(afTimeStep);
  UpdateAnimations(afTimeStep);
  OnUpdate(afTimeStep);
  // Looked up after OnUpdate, so if the kind changes state there, the new state gets this step's
  // update.
  if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnUpdate(afTimeStep);

  // The counters may end a little below zero, such as 0.01 less a step of 0.02, so they have to be
  // tested with "> 0" and not for equality with 0.
  if (mfHearPauseTime > 0) mfHearPauseTime -= afTimeStep;
  if (mfDoorBreakCount > 0) mfDoorBreakCount -= afTimeStep;

  UpdateDisappear(afTimeStep);

  // A body that fell out of the world dies there.
  kes::iPhysicsWorld* pPhysics = CurrentPhysics();
  // A world whose extent was never set (no map file) has no bounds.
  if (mbActive && pPhysics && mpCharBody && mpCharBody->GetBody() &&
      pPhysics->GetWorldSizeMin() != pPhysics->GetWorldSizeMax()) {
    kes::cBoundingVolume worldBV;
    worldBV.SetLocalMinMax(pPhysics->GetWorldSizeMin(), pPhysics->GetWorldSizeMax());
    // Touching the world's box is enough to live; the body has to be wholly outside to die. Health
    // goes to 0 before the switch-off because OnSetActive would treat a living enemy differently,
    // putting it on the ground and back to idle.
    if (!kes::cMath::CheckCollisionBV(*mpCharBody->GetBody()->GetBoundingVolume(), worldBV)) {
      SetHealth(0);
      SetActive(false);
    }
  }
}

// Takes a corpse through three stages on successive steps: draw a delay, count it down, vanish.
// With a delay of 1 and steps of 0.25, the first step draws it, the next four bring it to 0 and
// the sixth makes the body disappear.
void iGameEnemy::UpdateDisappear(float afTimeStep) {
  if (!mbDisappear || mfHealth > 0 || mbHasDisappeared) return;
  if (!mbDisappearActive) {
    // The flag is saved along with the time left, so a loaded game goes on with the old countdown
    // and does not draw a new one.
    mbDisappearActive = true;
    mfDisappearTime = kes::cMath::RandRectf(mfDisappearMinTime, mfDisappearMaxTime);
    return;
  }
  if (mfDisappearTime > 0) {
    mfDisappearTime -= afTimeStep;
    return;
  }
  // Set before the effects and kept in the save, so sound and particles come once, even where the
  // corpse stays in the world and goes on being updated.
  mbHasDisappeared = true;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  // The middle of the mesh is used where there is one, since a ragdoll may have come to lie away
  // from the character body that GetPosition reports.
  kes::cVector3f vPos = mpMeshEntity ? mpMeshEntity->GetBoundingVolume()->GetWorldCenter() : GetPosition();
  if (pWorld && !msDisappearSound.empty()) {
    if (kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("Disappear", msDisappearSound, true))
      pSound->SetPosition(vPos);
  }
  if (pWorld && !msDisappearPS.empty()) {
    pWorld->CreateParticleSystem("Disappear", msDisappearPS, kes::cVector3f(1, 1, 1), kes::cMath::MatrixTranslate(vPos));
  }
  if (mbDisappearFreezesRagdoll) {
    if (mpMeshEntity) {
      mpMeshEntity->ResetGraphicsUpdated();
      for (int i = 0; i < mpMeshEntity->GetBoneStateNum(); ++i) {
        // A body without mass is not moved by forces, which fixes the corpse in its pose. Bones
        // without a body are passed over. The enemy stays active in this case, unlike in the other
        // branch.
        if (kes::iPhysicsBody* pBody = mpMeshEntity->GetBoneState(i)->GetBody()) pBody->SetMass(0);
      }
    }
  } else {
    SetActive(false);
  }
}

void iGameEnemy::OnPostSceneDraw() {
  if (!mbActive || !mbShowDebug) return;
  if (mpInit && mpInit->mpGame) mpMover->OnPostSceneDraw(mpInit->mpGame->GetGraphics()->GetLowLevel());
  ExtraPostSceneDraw();
  if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnPostSceneDraw();
}

void iGameEnemy::OnDamage(float afDamage) {
  if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnTakeHit(afDamage);
}

void iGameEnemy::OnDeath(float afDamage) {
  // The script runs before the state hears of the death, and the state is looked up afterwards, so
  // if the script changes the state it is the new one that is told.
  RunCallback(msOnDeathCallback);
  if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnDeath(afDamage);
}

//-----------------------------------------------------------------------------------------
// Sound, position, patrol route

void iGameEnemy::PlaySound(const kes::tString& asName) {
  // An empty name means the enemy has no such sound and is passed over quietly; a name that can't
  // be played gives a warning.
  if (asName.empty()) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::cSoundEntity* pSound = pWorld ? pWorld->CreateSoundEntity("Enemy", asName, true) : nullptr;
  if (pSound == nullptr) {
    kes::Warning("Couldn't play sound '%s'\n", asName.c_str());
    return;
  }
  // The enemy has one voice: its previous sound, if still found in the world, is faded out before
  // the new one takes its place. Because this comes after the check above, a sound that fails to
  // load does not cut off the one playing.
  if (kes::cSoundEntity* pLast = mLastSound.Get(pWorld)) pLast->FadeOut(10);
  mLastSound = pSound;
  if (mpCharBody && mpCharBody->GetBody()) {
    pSound->SetPosition(mpCharBody->GetPosition());
    // As a child of the body, the sound follows the enemy while it plays.
    mpCharBody->GetBody()->AddChild(pSound);
  }
}

// The character body has the first say, then the first physics body, and the stored transform
// serves when the enemy has neither.
kes::cVector3f iGameEnemy::GetPosition() {
  if (mpCharBody) return mpCharBody->GetPosition();
  if (!mvBodies.empty()) return mvBodies[0]->GetWorldPosition();
  return m_mtxTransform.GetTranslation();
}

void iGameEnemy::AddPatrolNode(const kes::tString& asNode, float afTime, const kes::tString& asAnimation) {
  mvPatrolNodes.emplace_back(asNode, afTime, asAnimation);
}

// Drops the route and goes back to the first index, which keeps the index valid for a route added
// later. A living, active enemy returns to idle, since the state it is in may be walking that
// route.
void iGameEnemy::ClearPatrolNodes() {
  mvPatrolNodes.clear();
  mlCurrentPatrolNode = 0;
  if (mbActive && mfHealth > 0 && mlCurrentState != eEnemyStateId_Idle) ChangeState(eEnemyStateId_Idle);
}

// Moves on to the next node, going round at the end: with three nodes, index 2 becomes 3 and then
// 0. Reaching the end also clears the route if the enemy is to stop there.
void iGameEnemy::IncCurrentPatrolNode() {
  ++mlCurrentPatrolNode;
  if (mlCurrentPatrolNode < static_cast<int>(mvPatrolNodes.size())) return;
  mlCurrentPatrolNode = 0;
  if (mbStopAtLastPathNode) ClearPatrolNodes();
  // Runs after the route has been cleared, so nodes that the script adds here are kept.
  // RunCallback empties the name, so later rounds are silent until a script sets it again.
  RunCallback(msPatrolOverCallback);
}

// Gives null for an index outside the route, and callers also have to expect null for a node name
// that the path nodes lack.
kes::cAINode* iGameEnemy::GetPatrolAINode(int alIdx) {
  if (alIdx < 0 || alIdx >= static_cast<int>(mvPatrolNodes.size())) return nullptr;
  return mpMover->GetNodeFromName(mvPatrolNodes[alIdx].msNodeName);
}

//-----------------------------------------------------------------------------------------
// Save record

iGameEntity_SaveData* iGameEnemy::CreateSaveData() { return new iGameEnemy_SaveData(); }

void iGameEnemy::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<iGameEnemy_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mbHasBeenActivated = mbHasBeenActivated;
  if (mpCharBody) {
    pData->mvCharBodyPosition = mpCharBody->GetPosition();
    // Pitch goes in x and yaw in y, the layout LoadFromSaveData reads back; z is unused.
    pData->mvCharBodyRotation = kes::cVector3f(mpCharBody->GetPitch(), mpCharBody->GetYaw(), 0);
  }
  pData->mlCurrentPatrolNode = mlCurrentPatrolNode;
  pData->mbStopAtLastPathNode = mbStopAtLastPathNode;
  pData->mfDisappearTime = mfDisappearTime;
  pData->mbDisappearActive = mbDisappearActive;
  pData->mbHasDisappeared = mbHasDisappeared;
  pData->mbUsesTriggers = mbUsesTriggers;
  pData->mvLastPlayerPos = mvLastPlayerPos;
  pData->msOnDeathCallback = msOnDeathCallback;
  pData->msOnAttackCallback = msOnAttackCallback;
  pData->msOnHuntCallback = msOnHuntCallback;
  pData->msAnimOverCallback = msAnimOverCallback;
  pData->msPatrolOverCallback = msPatrolOverCallback;
  pData->msPenDoor = msPenDoor;
  // The container has to be given its size first, as the loop writes to existing elements by
  // index.
  pData->mvPatrolNodes.Resize(mvPatrolNodes.size());
  for (size_t i = 0; i < mvPatrolNodes.size(); ++i) {
    pData->mvPatrolNodes[i].msNodeName = mvPatrolNodes[i].msNodeName;
    pData->mvPatrolNodes[i].mfWaitTime = mvPatrolNodes[i].mfWaitTime;
    pData->mvPatrolNodes[i].msAnimation = mvPatrolNodes[i].msAnimation;
    pData->mvPatrolNodes[i].mfScriptWaitTime = mvPatrolNodes[i].mfScriptWaitTime;
  }
}

// Restores the record over an enemy already made from the map. Values that could break play are
// checked one by one, and one that fails leaves the enemy's present value and logs a warning, so a
// damaged entry does not spoil the rest.
void iGameEnemy::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<iGameEnemy_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  mbHasBeenActivated = pData->mbHasBeenActivated;
  if (mpCharBody) {
    // The body was made at the enemy's place in the map: a saved place or turn it can't take
    // leaves it so.
    kes::cWorld3D* pWorld = GetCurrentWorld();
    // The check returns the reason a place can't be used, and an empty text means that it can.
    const kes::tString sPlaceWhy =
        UnusableSavedPosition(pData->mvCharBodyPosition, pWorld ? pWorld->GetPhysicsWorld() : nullptr);
    if (sPlaceWhy.empty()) {
      mpCharBody->SetPosition(pData->mvCharBodyPosition, false);
    } else {
      WarnSavedValue(pData->msReadFrom, msName, "", "mvCharBodyPosition", sPlaceWhy,
                     "the enemy keeps its place in the map");
    }
    // Pitch and yaw are taken together or not at all. Yaw is checked only if pitch has passed, so
    // the one warning gives the first reason found.
    kes::tString sTurnWhy =
        UnusableSavedNumber(pData->mvCharBodyRotation.x, kSavedPitchRange, "a pitch past straight up or down");
    if (sTurnWhy.empty())
      sTurnWhy = UnusableSavedNumber(pData->mvCharBodyRotation.y, kSavedYawRange, "more turns than any play makes");
    if (sTurnWhy.empty()) {
      mpCharBody->SetPitch(pData->mvCharBodyRotation.x);
      mpCharBody->SetYaw(pData->mvCharBodyRotation.y);
    } else {
      WarnSavedValue(pData->msReadFrom, msName, "", "mvCharBodyRotation", sTurnWhy,
                     "the enemy keeps the heading the map gives it");
    }
    // Comes after place and turn are settled, because the directions the body moves in follow from
    // its pitch and yaw.
    mpCharBody->UpdateMoveMarix();
  }
  mbStopAtLastPathNode = pData->mbStopAtLastPathNode;
  // The entry pairs the saved time with its allowed range, the reason to log and the field to
  // fill.
  const cSavedNumber vTimes[] = {
      {"mfDisappearTime", pData->mfDisappearTime, kSavedCountdownRange, "longer than any play", mfDisappearTime}};
  LoadSavedNumbers(vTimes, pData->msReadFrom, msName, "the enemy keeps its own");
  mbDisappearActive = pData->mbDisappearActive;
  mbHasDisappeared = pData->mbHasDisappeared;
  mbUsesTriggers = pData->mbUsesTriggers;
  // Hunted towards a place out of the map, the enemy would walk off for good. One that never saw
  // the player saves the place it starts with, which may lie outside the map's box.
  if (pData->mvLastPlayerPos != mvLastPlayerPos) {
    kes::cWorld3D* pWorld = GetCurrentWorld();
    LoadSavedValue("mvLastPlayerPos", pData->mvLastPlayerPos,
                   UnusableSavedPosition(pData->mvLastPlayerPos, pWorld ? pWorld->GetPhysicsWorld() : nullptr),
                   mvLastPlayerPos, pData->msReadFrom, msName, "the enemy keeps its own");
  }
  // Empty names are copied too: a callback that had fired before the save was emptied then, and
  // must not come back from the map's set-up and fire again.
  msOnDeathCallback = pData->msOnDeathCallback;
  msOnAttackCallback = pData->msOnAttackCallback;
  msOnHuntCallback = pData->msOnHuntCallback;
  msAnimOverCallback = pData->msAnimOverCallback;
  msPatrolOverCallback = pData->msPatrolOverCallback;
  // A pen behind a door the map lacks would be let out at once, with a line naming no save.
  if (pData->msPenDoor.empty() ||
      dynamic_cast<cGameSwingDoor*>(mpInit->mpMapHandler->GetGameEntity(pData->msPenDoor, false)) != nullptr) {
    // An empty name is accepted without a look-up, as it means that no door holds the enemy.
    msPenDoor = pData->msPenDoor;
  } else {
    WarnSavedValue(pData->msReadFrom, msName, "", "msPenDoor", "names no door of the map",
                   "the enemy is penned as it is made, by no door");
  }
  // The saved route replaces the map's in length and order. Resizing leaves existing nodes in
  // place, so the wait a node already has is there to fall back on if the saved one is refused.
  mvPatrolNodes.resize(pData->mvPatrolNodes.Size());
  for (size_t i = 0; i < mvPatrolNodes.size(); ++i) {
    mvPatrolNodes[i].msNodeName = pData->mvPatrolNodes[i].msNodeName;
    const cEnemyPatrolNode& saved = pData->mvPatrolNodes[i];
    // Restored ahead of the wait itself, and handed on beside it below, so that the check has the
    // script's wait to go by.
    mvPatrolNodes[i].mfScriptWaitTime = saved.mfScriptWaitTime;
    const cSavedAreaNumber vWait[] = {
        {{"mfWaitTime", saved.mfWaitTime, kes::kTimeRange, "longer than any play", mvPatrolNodes[i].mfWaitTime},
         saved.mfScriptWaitTime}};
    LoadSavedScriptNumbers(vWait, pData->msReadFrom, msName, "the node keeps the wait the map's script gave",
                           "the enemy keeps its own", saved.msNodeName, "patrol node");
    mvPatrolNodes[i].msAnimation = pData->mvPatrolNodes[i].msAnimation;
  }
  // Worked out from the route just restored, so this has to follow the loop. Four nodes allow 0 to
  // 3; an empty route still allows 0, the index an enemy without a route has.
  const int lLastNode = std::max(0, static_cast<int>(mvPatrolNodes.size()) - 1);
  LoadSavedInt("mlCurrentPatrolNode", pData->mlCurrentPatrolNode, 0, lLastNode, "no node of the enemy's route",
               mlCurrentPatrolNode, pData->msReadFrom, msName, "the enemy keeps its own");
  // Its own index may not fit the saved route: the route starts over.
  if (mlCurrentPatrolNode < 0 || mlCurrentPatrolNode >= static_cast<int>(mvPatrolNodes.size())) mlCurrentPatrolNode = 0;
}
