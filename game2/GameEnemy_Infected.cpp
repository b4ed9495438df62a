// The infected class with its weapon, flashlight and save record, its shared state reactions
// and its calm states (idle, patrol, investigate, move-to, attention, eat).

#include "GameEnemy_Infected.h"

#include <tinyxml.h>

#include <algorithm>

#include "GameMusicHandler.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/AnimationState.h"
#include "graphics/Billboard.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/String.h"
#include "AttackHandler.h"

// clang-format off
kBeginSerialize(cGameEnemy_Infected_SaveData, iGameEnemy_SaveData)
kSerializeVar(mbHasWeapon, kes::eSerializeType_Bool)
kSerializeVar(mbHasFlashlight, kes::eSerializeType_Bool)
kSerializeVar(msWeaponFile, kes::eSerializeType_String)
kSerializeVar(mfWeaponDamage, kes::eSerializeType_Float32)
kSerializeVar(m_mtxWeaponMatrix, kes::eSerializeType_Matrixf)
kEndSerialize()
// clang-format on

namespace {
/// Health per second an infected regains below kHealLimit of its maximum.
constexpr float kHealPerSecond = 8.333333f;
constexpr float kHealLimit = 0.7f;
}  // namespace

cGameEnemy_Infected::cGameEnemy_Infected(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy(apInit, asName, apGameElem) {
  LoadBaseProperties(apGameElem);
  // Every value keeps its default (the member's initial value) when its key is missing.
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  auto Float = [&](const char* asKey, float& afValue) { afValue = kes::cString::ToFloat(Attr(asKey), afValue); };
  auto Str = [&](const char* asKey, kes::tString& asValue) { asValue = kes::cString::ToString(Attr(asKey), ""); };
  auto Angle = [&](const char* asKey, float afDefaultDeg, float& afValue) {
    afValue = kes::cMath::ToRad(kes::cString::ToFloat(Attr(asKey), afDefaultDeg));
  };
  auto Vec = [&](const char* asKey, kes::cVector3f& avValue) {
    avValue = kes::cString::ToVector3f(Attr(asKey), avValue);
  };
  auto Int = [&](const char* asKey, int& alValue) { alValue = kes::cString::ToInt(Attr(asKey), alValue); };
  auto Bool = [&](const char* asKey, bool& abValue) { abValue = kes::cString::ToBool(Attr(asKey), abValue); };

  Float("LengthBodyToAss", mfLengthBodyToAss);
  Float("MinKnockDamage", mfMinKnockDamage);
  Float("CertainKnockDamage", mfCertainKnockDamage);
  Angle("IdleFOV", 100, mfIdleFOV);
  Str("IdleFoundPlayerSound", msIdleFoundPlayerSound);
  Float("IdleMinSeeChance", mfIdleMinSeeChance);
  Float("IdleMinHearVolume", mfIdleMinHearVolume);
  Str("IdleSound", msIdleSound);
  Float("IdleSoundMinInteraval", mfIdleSoundMinInteraval);
  Float("IdleSoundMaxInteraval", mfIdleSoundMaxInteraval);
  Float("IdleCallBackupChance", mfIdleCallBackupChance);
  Str("InvestigateSound", msInvestigateSound);
  Str("InvestigateOverSound", msInvestigateOverSound);
  Str("AttentionSound", msAttentionSound);
  Float("AttentionTime", mfAttentionTime);
  Float("AttentionMinDist", mfAttentionMinDist);
  Angle("HuntFOV", 140, mfHuntFOV);
  Float("HuntSpeed", mfHuntSpeed);
  Float("HuntForLostPlayerTime", mfHuntForLostPlayerTime);
  Float("HuntMinSeeChance", mfHuntMinSeeChance);
  Float("HuntMinHearVolume", mfHuntMinHearVolume);
  Str("HuntSound", msHuntSound);
  Float("HuntSoundMinInteraval", mfHuntSoundMinInteraval);
  Float("HuntSoundMaxInteraval", mfHuntSoundMaxInteraval);
  Float("AttackDistance", mfAttackDistance);
  Float("AttackStillDistance", mfAttackStillDistance);
  Float("AttackSpeed", mfAttackSpeed);
  Float("AttackJumpTime", mfAttackJumpTime);
  Float("AttackDamageTime", mfAttackDamageTime);
  Float("AttackStillDamageTime", mfAttackStillDamageTime);
  Vec("AttackDamageSize", mvAttackDamageSize);
  Float("AttackDamageRange", mfAttackDamageRange);
  Float("AttackMinDamage", mfAttackMinDamage);
  Float("AttackMaxDamage", mfAttackMaxDamage);
  Str("AttackStartSound", msAttackStartSound);
  Str("AttackHitSound", msAttackHitSound);
  Float("AttackMinMass", mfAttackMinMass);
  Float("AttackMaxMass", mfAttackMaxMass);
  Float("AttackMinImpulse", mfAttackMinImpulse);
  Float("AttackMaxImpulse", mfAttackMaxImpulse);
  Int("AttackStrength", mlAttackStrength);
  Bool("AttackGrabThroat", mbAttackGrabThroat);
  Float("AttackGrabThroatChance", mfAttackGrabThroatChance);
  Float("AttackGrabThroatDist", mfAttackGrabThroatDist);
  Float("AttackGrabThroatDamage", mfAttackGrabThroatDamage);
  Float("AttackGrabThroatLength", mfAttackGrabThroatLength);
  Float("AttackGrabThroatDamageTime", mfAttackGrabThroatDamageTime);
  Str("BreakDoorAnimation", msBreakDoorAnimation);
  Float("BreakDoorSpeed", mfBreakDoorSpeed);
  Float("BreakDoorDamageTime", mfBreakDoorDamageTime);
  Vec("BreakDoorDamageSize", mvBreakDoorDamageSize);
  Float("BreakDoorDamageRange", mfBreakDoorDamageRange);
  Float("BreakDoorMinDamage", mfBreakDoorMinDamage);
  Float("BreakDoorMaxDamage", mfBreakDoorMaxDamage);
  Str("BreakDoorStartSound", msBreakDoorStartSound);
  Str("BreakDoorHitSound", msBreakDoorHitSound);
  Float("BreakDoorMinMass", mfBreakDoorMinMass);
  Float("BreakDoorMaxMass", mfBreakDoorMaxMass);
  Float("BreakDoorMinImpulse", mfBreakDoorMinImpulse);
  Float("BreakDoorMaxImpulse", mfBreakDoorMaxImpulse);
  Int("BreakDoorStrength", mlBreakDoorStrength);
  Bool("BreakDoorRiseAtEnd", mbBreakDoorRiseAtEnd);
  Str("KnockDownSound", msKnockDownSound);
  Str("DeathSound", msDeathSound);
  Float("FleePositionChance", mfFleePositionChance);
  Float("FleePositionMaxTime", mfFleePositionMaxTime);
  Float("FleePositionMinDistance", mfFleePositionMinDistance);
  Float("FleePositionMaxDistance", mfFleePositionMaxDistance);
  Float("FleeBackChance", mfFleeBackChance);
  Float("FleeBackTime", mfFleeBackTime);
  Float("FleeBackSpeed", mfFleeBackSpeed);
  Str("CallBackupAnimation", msCallBackupAnimation);
  Str("CallBackupSound", msCallBackupSound);
  Float("CallBackupRange", mfCallBackupRange);
  Angle("EatFOV", 0, mfEatFOV);
  Float("EatMinSeeChance", mfEatMinSeeChance);
  Float("EatMinHearVolume", mfEatMinHearVolume);

  for (const kes::tString* pSound :
       {&msIdleSound, &msInvestigateSound, &msInvestigateOverSound, &msAttentionSound, &msHuntSound,
        &msAttackStartSound, &msAttackHitSound, &msBreakDoorStartSound, &msBreakDoorHitSound, &msKnockDownSound,
        &msDeathSound, &msCallBackupSound})
    mvPreloadSounds.push_back(*pSound);
  // It climbs steps that lie to either side of its way as well.
  mbSideStepRays = true;

  AddState(new cGameEnemyState_Infected_Idle(apInit, this));
  AddState(new cGameEnemyState_Infected_Hunt(apInit, this));
  AddState(new cGameEnemyState_Infected_Attack(apInit, this));
  AddState(new cGameEnemyState_Infected_Flee(apInit, this));
  AddState(new cGameEnemyState_Infected_KnockDown(apInit, this));
  AddState(new cGameEnemyState_Infected_Dead(apInit, this));
  AddState(new cGameEnemyState_Infected_Patrol(apInit, this));
  AddState(new cGameEnemyState_Infected_Investigate(apInit, this));
  AddState(new cGameEnemyState_Infected_BreakDoor(apInit, this));
  AddState(new cGameEnemyState_Infected_CallBackup(apInit, this));
  AddState(new cGameEnemyState_Infected_MoveTo(apInit, this));
  AddState(new cGameEnemyState_Infected_Eat(apInit, this));
  AddState(new cGameEnemyState_Infected_Attention(apInit, this));
}

void cGameEnemy_Infected::OnLoad() {
  if (kes::iPhysicsWorld* pPhysics = CurrentPhysics()) {
    mpAttackShape = pPhysics->CreateBoxShape(mvAttackDamageSize, nullptr);
    mpBreakDoorShape = pPhysics->CreateBoxShape(mvBreakDoorDamageSize, nullptr);
  }
  ChangeState(eEnemyStateId_Idle);
}

void cGameEnemy_Infected::OnUpdate(float afTimeStep) {
  if (mbActive && mfHealth > 0 && mfHealth <= mfMaxHealth * kHealLimit) mfHealth += kHealPerSecond * afTimeStep;
}

bool cGameEnemy_Infected::MoveToPos(const kes::cVector3f& avPos) {
  if (mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol) return false;
  mvMoveToPos = avPos;
  ChangeState(eEnemyStateId_MoveTo);
  return true;
}

void cGameEnemy_Infected::ShowPlayer(const kes::cVector3f& avPlayerFeetPos) {
  if (mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol &&
      mlCurrentState != eEnemyStateId_Investigate)
    return;
  mvLastPlayerPos = avPlayerFeetPos;
  ChangeState(eEnemyStateId_Hunt);
}

bool cGameEnemy_Infected::IsFighting() {
  if (!mbActive || mfHealth <= 0) return false;
  return mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol &&
         mlCurrentState != eEnemyStateId_Investigate;
}

//-----------------------------------------------------------------------------------------
// Weapon and flashlight

namespace {
/// The mesh of asFile from the resources, or null with the warning naming it.
kes::cMesh* LoadGearMesh(cInit* apInit, const kes::tString& asFile) {
  kes::cMesh* pMesh = nullptr;
  if (apInit && apInit->mpGame) pMesh = apInit->mpGame->GetResources()->GetMeshManager()->CreateMesh(asFile);
  if (pMesh == nullptr) kes::Warning("Could not load mesh '%s'\n", asFile.c_str());
  return pMesh;
}

void SetShown(kes::iEntity3D* apEntity, bool abActive) {
  apEntity->SetActive(abActive);
  apEntity->SetVisible(abActive);
}
}  // namespace

void cGameEnemy_Infected::SetWeapon(const kes::tString& asFile, const kes::cMatrixf& a_mtxOffset, float afDamage,
                                    bool abActive) {
  if (mbHasWeapon) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::cMesh* pMesh = LoadGearMesh(mpInit, asFile);
  if (pMesh == nullptr || pWorld == nullptr) return;
  kes::cMeshEntity* pWeapon = pWorld->CreateMeshEntity("WeaponObject", pMesh, true);
  pWeapon->SetMatrix(a_mtxOffset);
  AttachMeshEntityToBone(pWeapon, "WeaponJoint");
  pWeapon->SetIsSaved(false);
  SetShown(pWeapon, abActive);

  mbHasWeapon = true;
  msWeaponFile = asFile;
  mfWeaponDamage = afDamage;
  m_mtxWeaponMatrix = a_mtxOffset;
}

void cGameEnemy_Infected::AddFlashLight(bool abActive) {
  if (mbHasFlashlight) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::cMesh* pMesh = LoadGearMesh(mpInit, "weapon_flashlight_no_ray.dae");
  if (pMesh == nullptr || pWorld == nullptr) return;
  kes::cMeshEntity* pLightEntity = pWorld->CreateMeshEntity("WeaponObject", pMesh, true);
  pLightEntity->SetMatrix(kes::cMath::MatrixRotate(
      kes::cVector3f(kes::cMath::ToRad(35), 0, kes::cMath::ToRad(60)), kes::eEulerRotationOrder_XYZ));

  for (int i = 0; i < pMesh->GetLightNum(); ++i) {
    kes::iLight3D* pLight = pMesh->CreateLightInWorld("Flashlight_light", pMesh->GetLight(i), pLightEntity, pWorld);
    if (pLight == nullptr) continue;
    SetShown(pLight, abActive);
    pLight->SetIsSaved(false);
    mvLights.push_back(pLight);
  }
  for (int i = 0; i < pMesh->GetBillboardNum(); ++i) {
    kes::cBillboard* pBillboard =
        pMesh->CreateBillboardInWorld("Flashlight_bb", pMesh->GetBillboard(i), pLightEntity, pWorld);
    SetShown(pBillboard, abActive);
    mvBillboards.push_back(pBillboard);
  }
  AttachMeshEntityToBone(pLightEntity, "FlashlightJoint");
  pLightEntity->SetIsSaved(false);
  SetShown(pLightEntity, abActive);

  mbHasFlashlight = true;
  msIdleAnim = "IdleFlashlight";
  msWalkAnim = "WalkFlashlight";
  msRunAnim = "RunFlashlight";
}

void cGameEnemy_Infected::ReportMissingAnimation(const kes::tString& asName) {
  if (!msetMissingAnimations.insert(asName).second) return;
  kes::Warning("Enemy '%s' of '%s' has no animation '%s'\n", msName.c_str(), msFileName.c_str(), asName.c_str());
}

//-----------------------------------------------------------------------------------------
// Save record

iGameEntity_SaveData* cGameEnemy_Infected::CreateSaveData() { return new cGameEnemy_Infected_SaveData(); }

void cGameEnemy_Infected::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEnemy::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameEnemy_Infected_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mbHasWeapon = mbHasWeapon;
  pData->mbHasFlashlight = mbHasFlashlight;
  pData->msWeaponFile = msWeaponFile;
  pData->mfWeaponDamage = mfWeaponDamage;
  pData->m_mtxWeaponMatrix = m_mtxWeaponMatrix;
}

void cGameEnemy_Infected::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEnemy::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameEnemy_Infected_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // The weapon's values first: SetWeapon takes them from these members.
  msWeaponFile = pData->msWeaponFile;
  mfWeaponDamage = pData->mfWeaponDamage;
  m_mtxWeaponMatrix = pData->m_mtxWeaponMatrix;
  if (pData->mbHasWeapon) SetWeapon(msWeaponFile, m_mtxWeaponMatrix, mfWeaponDamage, mbActive);
  if (pData->mbHasFlashlight) AddFlashLight(mbActive);
}

//-----------------------------------------------------------------------------------------
// Blows

kes::cMatrixf cGameEnemy_Infected::AttackTransform(float afRange) {
  kes::cMatrixf mtx =
      kes::cMath::MatrixRotate(kes::cVector3f(0, mpCharBody->GetYaw(), 0), kes::eEulerRotationOrder_XYZ);
  mtx.SetTranslation(mpCharBody->GetPosition() + mpCharBody->GetForward() * afRange);
  return mtx;
}

bool cGameEnemy_Infected::ShapeAttack(kes::iCollideShape* apShape, float afRange, float afDamage, float afMinMass,
                                      float afMaxMass, float afMinImpulse, float afMaxImpulse, int alStrength) {
  if (apShape == nullptr || mpCharBody == nullptr || mpInit == nullptr || mpInit->mpAttackHandler == nullptr)
    return false;
  return mpInit->mpAttackHandler->CreateShapeAttack(apShape, AttackTransform(afRange), mpCharBody->GetPosition(),
                                                    afDamage, afMinMass, afMaxMass, afMinImpulse, afMaxImpulse,
                                                    alStrength, eAttackTargetFlag_Player | eAttackTargetFlag_Body,
                                                    nullptr);
}

void cGameEnemy_Infected::DrawAttackBox(const kes::cVector3f& avSize, float afRange) {
  if (mpCharBody == nullptr || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::iLowLevelGraphics* pLowLevel = mpInit->mpGame->GetGraphics()->GetLowLevel();
  auto* pCamera = dynamic_cast<kes::cCamera3D*>(mpInit->mpGame->GetScene()->GetCamera());
  if (pLowLevel == nullptr || pCamera == nullptr) return;
  pLowLevel->SetMatrix(kes::eMatrix_ModelView,
                       kes::cMath::MatrixMul(pCamera->GetViewMatrix(), AttackTransform(afRange)));
  pLowLevel->DrawBoxMaxMin(avSize * 0.5f, avSize * -0.5f, kes::cColor(1, 0, 1, 1));
}

//-----------------------------------------------------------------------------------------
// Shared reactions

iGameEnemyState_Infected_Base::iGameEnemyState_Infected_Base(int alId, cInit* apInit, iGameEnemy* apEnemy)
    : iGameEnemyState(alId, apInit, apEnemy), mpEnemyInfected(static_cast<cGameEnemy_Infected*>(apEnemy)) {}

kes::iCharacterBody* iGameEnemyState_Infected_Base::PlayerBody() {
  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  return pPlayer ? pPlayer->GetCharacterBody() : nullptr;
}

float iGameEnemyState_Infected_Base::PlayerHealth() {
  return mpInit && mpInit->mpPlayer ? mpInit->mpPlayer->GetHealth() : 0;
}

int iGameEnemyState_Infected_Base::Difficulty() { return mpInit ? mpInit->mDifficulty : eGameDifficulty_Normal; }

float iGameEnemyState_Infected_Base::RandomIdleSoundTime() {
  return kes::cMath::RandRectf(mpEnemyInfected->mfIdleSoundMinInteraval, mpEnemyInfected->mfIdleSoundMaxInteraval);
}

void iGameEnemyState_Infected_Base::UpdateIdleSound(float& afTime, float afTimeStep) {
  if (afTime <= 0) {
    afTime = RandomIdleSoundTime();
    mpEnemy->PlaySound(mpEnemyInfected->msIdleSound);
  } else {
    afTime -= afTimeStep;
  }
}

void iGameEnemyState_Infected_Base::RemoveAttacker() {
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->RemoveAttacker(mpEnemy);
}

kes::cAnimationState* iGameEnemyState_Infected_Base::PlaySpecialAnim(const kes::tString& asName, bool abLoop,
                                                                      float afFadeTime) {
  mpEnemy->PlayAnim(asName, abLoop, afFadeTime);
  kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity();
  kes::cAnimationState* pAnim = pMesh ? pMesh->GetAnimationStateFromName(asName) : nullptr;
  if (pAnim == nullptr) mpEnemyInfected->ReportMissingAnimation(asName);
  return pAnim;
}

void iGameEnemyState_Infected_Base::RunRepeatingCallback(const kes::tString& asCallback) {
  if (asCallback.empty() || mpInit == nullptr) return;
  mpInit->RunScriptCommand(asCallback + "(\"" + mpEnemy->GetName() + "\")");
}

void iGameEnemyState_Infected_Base::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  if (PlayerHealth() <= 0 || afChance < mpEnemyInfected->mfIdleMinSeeChance || pPlayerBody == nullptr) return;
  float fDist = (mpEnemy->GetCharacterBody()->GetFeetPosition() - pPlayerBody->GetFeetPosition()).Length();
  if (fDist >= mpEnemyInfected->mfAttentionMinDist) {
    mpEnemy->ChangeState(eEnemyStateId_Attention);
  } else {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mpEnemy->PlaySound(mpEnemyInfected->msIdleFoundPlayerSound);
  }
}

bool iGameEnemyState_Infected_Base::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (afVolume < mpEnemyInfected->mfIdleMinHearVolume) return false;
  if ((mpEnemy->GetCharacterBody()->GetPosition() - avPosition).Length() <= 0.4f) return false;
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
  return true;
}

void iGameEnemyState_Infected_Base::OnTakeHit(float afDamage) {
  if (afDamage < mpEnemyInfected->mfMinKnockDamage) return;
  bool bMelee = mpInit && mpInit->mbWeaponAttacking;
  float fCertain = mpEnemyInfected->mfCertainKnockDamage;
  bool bCertain = !bMelee && afDamage >= fCertain;
  // A zero certain damage knocks down for certain; by chance it would divide by zero.
  bool bChance = fCertain > 0 ? afDamage / fCertain > kes::cMath::RandRectf(0, 1) : afDamage > 0;
  if (bCertain || bChance) mpEnemy->ChangeState(eEnemyStateId_KnockDown);
}

void iGameEnemyState_Infected_Base::OnDeath(float afDamage) {
  (void)afDamage;
  mpEnemy->ChangeState(eEnemyStateId_Dead);
}

void iGameEnemyState_Infected_Base::OnFlashlight(const kes::cVector3f& avPosition) {
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
}

//-----------------------------------------------------------------------------------------
// IDLE

void cGameEnemyState_Infected_Idle::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyInfected->mfIdleFOV;
  RemoveAttacker();
}

void cGameEnemyState_Infected_Idle::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_Idle::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!mpEnemy->mvPatrolNodes.empty()) mpEnemy->ChangeState(eEnemyStateId_Patrol);
}

//-----------------------------------------------------------------------------------------
// PATROL

void cGameEnemyState_Infected_Patrol::WalkToCurrentNode() {
  kes::cAINode* pNode = mpEnemy->GetPatrolAINode(mpEnemy->mlCurrentPatrolNode);
  // A route node that names no path node is passed like one without a path.
  if (pNode == nullptr || !mpMover->MoveToPos(pNode->GetPosition())) {
    mpEnemy->IncCurrentPatrolNode();
    mbWaiting = true;
    mpEnemy->mfPatrolWaitTime = 1;
  }
}

void cGameEnemyState_Infected_Patrol::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyInfected->mfIdleFOV;
  if (mpEnemy->mfDoorBreakCount > 3) mpEnemy->mfDoorBreakCount = 0;
  mbWaiting = false;
  mbAnimation = false;
  mlStuckAtMaxCount = 0;
  mfIdleSoundTime = RandomIdleSoundTime();
  mpMover->SetMaxDoorToughness(-1);
  WalkToCurrentNode();
  RemoveAttacker();
}

void cGameEnemyState_Infected_Patrol::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_Patrol::OnUpdate(float afTimeStep) {
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (mbWaiting) {
    if (mpEnemy->mfPatrolWaitCount < mpEnemy->mfPatrolWaitTime) {
      mpEnemy->mfPatrolWaitCount += afTimeStep;
      return;
    }
    if (mbAnimation) {
      // Let the node's animation play out; OnAnimationOver clears the flag.
      kes::cAnimationState* pAnim = mpEnemy->GetCurrentAnimation();
      if (pAnim) pAnim->SetLoop(false);
      else mbAnimation = false;
      return;
    }
    mpEnemy->mfPatrolWaitCount = 0;
    mpEnemy->UseMoveStateAnimations();
    mbWaiting = false;
    WalkToCurrentNode();
    return;
  }

  if (mpMover->GetStuckCounter() > 1.7f) {
    if (mpEnemy->CheckForDoor()) {
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
    } else if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mpEnemy->mfPatrolWaitTime = 1;
      mpEnemy->IncCurrentPatrolNode();
    }
    mpMover->SetStuckCounter(0);
  }
  if (mpMover->IsMoving()) return;
  if (mpEnemy->mvPatrolNodes.empty()) return;

  // A copy: advancing may clear the route.
  cEnemyPatrolNode node = mpEnemy->mvPatrolNodes[mpEnemy->mlCurrentPatrolNode];
  mpEnemy->mfPatrolWaitTime = node.mfWaitTime;
  if (!node.msAnimation.empty()) {
    mpEnemy->PlayAnim(node.msAnimation, true, 0.2f);
    // An animation the model lacks is not waited for.
    mbAnimation = mpEnemy->GetCurrentAnimation() && mpEnemy->GetCurrentAnimation()->GetName() == node.msAnimation;
  }
  mbWaiting = true;
  mpEnemy->IncCurrentPatrolNode();
}

void cGameEnemyState_Infected_Patrol::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mbAnimation = false;
}

//-----------------------------------------------------------------------------------------
// INVESTIGATE

void cGameEnemyState_Infected_Investigate::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyInfected->mfIdleFOV;

  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(mpEnemy->mvMoveToPos, 0, 5, true, 0.1f);
  if (mpEnemy->mfDoorBreakCount > 6) {
    mpEnemy->mfDoorBreakCount = 0;
    mpMover->SetMaxDoorToughness(0);
  }
  if (pNode == nullptr || !mpMover->MoveToPos(pNode->GetPosition())) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return;
  }
  mpMover->SetMaxDoorToughness(-1);
  RemoveAttacker();
  mfIdleSoundTime = RandomIdleSoundTime();
  if (mlPreviousState != eEnemyStateId_Investigate) {
    mfHighestVolume = 0;
    mpEnemy->PlaySound(mpEnemyInfected->msInvestigateSound);
  }
  mfHearSoundCount = 5;
}

void cGameEnemyState_Infected_Investigate::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_Investigate::OnUpdate(float afTimeStep) {
  if (mfHearSoundCount > 0) mfHearSoundCount = std::max(0.0f, mfHearSoundCount - afTimeStep);
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (mpMover->GetStuckCounter() > 1.5f) {
    if (mlStuckAtMaxCount == 1) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mpEnemy->PlaySound(mpEnemyInfected->msInvestigateOverSound);
      mlStuckAtMaxCount = 0;
    } else {
      if (mpEnemy->CheckForDoor()) mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
      mpMover->SetStuckCounter(0);
      ++mlStuckAtMaxCount;
    }
  }
  if (!mpMover->IsMoving()) {
    mlStuckAtMaxCount = 0;
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    mpEnemy->PlaySound(mpEnemyInfected->msInvestigateOverSound);
  }
}

bool cGameEnemyState_Infected_Investigate::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (mfHearSoundCount > 0 || afVolume <= mfHighestVolume || afVolume < mpEnemyInfected->mfIdleMinHearVolume)
    return false;
  mfHighestVolume = afVolume;
  mpEnemy->mvMoveToPos = avPosition;
  mlPreviousState = eEnemyStateId_Investigate;
  OnEnterState(this);
  return true;
}

//-----------------------------------------------------------------------------------------
// MOVETO

void cGameEnemyState_Infected_MoveTo::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyInfected->mfIdleFOV;
  mpEnemy->PlaySound(mpEnemyInfected->msInvestigateSound);
  if (mpMover->MoveToPos(mpEnemy->mvMoveToPos)) {
    RemoveAttacker();
    mfIdleSoundTime = RandomIdleSoundTime();
    mlStuckAtMaxCount = 0;
  } else {
    mpEnemy->ChangeState(mlPreviousState < 0 ? eEnemyStateId_Idle : mlPreviousState);
  }
}

void cGameEnemyState_Infected_MoveTo::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_MoveTo::OnUpdate(float afTimeStep) {
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (mpMover->GetStuckCounter() > 1.5f) {
    if (mlStuckAtMaxCount == 1) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
    } else {
      if (mpEnemy->CheckForDoor()) mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
      mpMover->SetStuckCounter(0);
      ++mlStuckAtMaxCount;
    }
  }
  if (!mpMover->IsMoving()) mpEnemy->ChangeState(eEnemyStateId_Idle);
}

//-----------------------------------------------------------------------------------------
// ATTENTION

void cGameEnemyState_Infected_Attention::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyInfected->mfIdleFOV;
  mpMover->Stop();
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
  mpEnemy->PlaySound(mpEnemyInfected->msAttentionSound);
  mfTimeCount = mpEnemyInfected->mfAttentionTime * (Difficulty() == eGameDifficulty_Easy ? 1.7f : 1.0f);
}

void cGameEnemyState_Infected_Attention::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_Attention::OnUpdate(float afTimeStep) {
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
  mfTimeCount -= afTimeStep;
  if (mfTimeCount > 0) return;
  if (mpEnemy->CanSeePlayer()) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mpEnemy->PlaySound(mpEnemyInfected->msIdleFoundPlayerSound);
  } else {
    bool bBackToSelf = mlPreviousState == eEnemyStateId_Attention || mlPreviousState < 0;
    mpEnemy->ChangeState(bBackToSelf ? eEnemyStateId_Idle : mlPreviousState);
  }
}

void cGameEnemyState_Infected_Attention::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// EAT

void cGameEnemyState_Infected_Eat::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Eating", true, 0.2f);
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyInfected->mfEatFOV;
  mfTimeCount = mpEnemy->mfEatTime;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
  mpMover->Stop();
}

void cGameEnemyState_Infected_Eat::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_Eat::OnUpdate(float afTimeStep) {
  mfTimeCount -= afTimeStep;
  if (mfTimeCount <= 0) mpEnemy->ChangeState(mlPreviousState < 0 ? eEnemyStateId_Idle : mlPreviousState);
}

void cGameEnemyState_Infected_Eat::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  if (PlayerHealth() <= 0 || afChance < mpEnemyInfected->mfEatMinSeeChance) return;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
  mpEnemy->PlaySound(mpEnemyInfected->msIdleFoundPlayerSound);
}

bool cGameEnemyState_Infected_Eat::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (afVolume < mpEnemyInfected->mfEatMinHearVolume) return false;
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
  return true;
}
