// The infected class with its weapon, flashlight and save record, its shared state reactions
// and its calm states (idle, patrol, investigate, move-to, attention, eat).

#include "GameEnemy_Infected.h"

#include <tinyxml.h>


#include "Init.h"
#include "game/Game.h"
#include "graphics/Mesh.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/AnimationState.h"
#include "graphics/Billboard.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/String.h"
#include "system/XmlFile.h"

// clang-format off
kBeginSerialize(cGameEnemy_Infected_SaveData, iGameEnemy_SaveData)
kSerializeVar(mbHasWeapon, kes::eSerializeType_Bool)
kSerializeVar(mbHasFlashlight, kes::eSerializeType_Bool)
kSerializeVar(msWeaponFile, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfWeaponDamage, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(m_mtxWeaponMatrix, kes::eSerializeType_Matrixf)
kEndSerialize()
// clang-format on

namespace {
/// Health per second an infected regains below kHealLimit of its maximum.
constexpr float kHealPerSecond = 8.333333f;
constexpr float kHealLimit = 0.7f;
}  // namespace

// The order matters here: base properties, then the infected's defaults, then LoadPackKeys and the
// infected's own keys. Defaults assigned after the keys would replace what the entity file says.
cGameEnemy_Infected::cGameEnemy_Infected(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy_PackHunter(apInit, asName, apGameElem) {
  LoadBaseProperties(apGameElem);
  // The values a missing key leaves.
  mfMinKnockDamage = 20;
  mfCertainKnockDamage = 30;
  // Fields of view are kept in radians, so 100 degrees is stored as about 1.745 and the hunt's 140
  // degrees as about 2.443.
  mfIdleFOV = kes::cMath::ToRad(100);
  mfIdleMinSeeChance = 0.5f;
  mfIdleMinHearVolume = 0.3f;
  mfIdleSoundMinInteraval = 5;
  mfIdleSoundMaxInteraval = 30;
  mfIdleCallBackupChance = 0.5f;
  mfAttentionTime = 5;
  mfAttentionMinDist = 4;
  mfHuntFOV = kes::cMath::ToRad(140);
  mfHuntSpeed = 2;
  mfHuntForLostPlayerTime = 20;
  mfHuntMinSeeChance = 0.7f;
  mfHuntMinHearVolume = 0.2f;
  mfAttackDistance = 2;
  mfAttackJumpTime = 2;
  mAttack.mfSpeed = 3;
  mAttack.mfDamageTime = 1;
  mAttack.mvDamageSize = kes::cVector3f(1, 1, 1);
  mAttack.mfDamageRange = 1.5f;
  // Damage, mass and impulse share the same bounds, so each of the three ranges runs from 10 to 20
  // until a key changes it.
  mAttack.mfMinDamage = mAttack.mfMinMass = mAttack.mfMinImpulse = 10;
  mAttack.mfMaxDamage = mAttack.mfMaxMass = mAttack.mfMaxImpulse = 20;
  mAttack.mlStrength = 7;
  mBreakDoor.mfSpeed = 1;
  mBreakDoor.mfDamageTime = 1;
  mBreakDoor.mvDamageSize = kes::cVector3f(1, 1, 1);
  LoadPackKeys(apGameElem);

  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  // The member's present value is passed as the default, so a missing key leaves it alone: without
  // "HuntSoundMinInteraval" the 5 from the class definition stays. The lookup uses the keys
  // exactly as spelled here, "Interaval" included, and entity files have to match.
  auto Float = [&](const char* asKey, float& afValue) { afValue = kes::XmlFloat(apGameElem, asKey, afValue); };
  msHuntSound = kes::cString::ToString(Attr("HuntSound"), "");
  Float("HuntSoundMinInteraval", mfHuntSoundMinInteraval);
  Float("HuntSoundMaxInteraval", mfHuntSoundMaxInteraval);
  Float("AttackStillDistance", mfAttackStillDistance);
  Float("AttackStillDamageTime", mfAttackStillDamageTime);
  mbAttackGrabThroat = kes::cString::ToBool(Attr("AttackGrabThroat"), mbAttackGrabThroat);
  Float("AttackGrabThroatChance", mfAttackGrabThroatChance);
  Float("AttackGrabThroatDist", mfAttackGrabThroatDist);
  Float("AttackGrabThroatDamage", mfAttackGrabThroatDamage);
  Float("AttackGrabThroatLength", mfAttackGrabThroatLength);
  Float("AttackGrabThroatDamageTime", mfAttackGrabThroatDamageTime);

  // The names are copied into the preload list, so this loop has to come after all the sound keys
  // have been read.
  for (const kes::tString* pSound :
       {&msIdleSound, &msInvestigateSound, &msInvestigateOverSound, &msAttentionSound, &msHuntSound,
        &mAttack.msStartSound, &mAttack.msHitSound, &mBreakDoor.msStartSound, &mBreakDoor.msHitSound,
        &msKnockDownSound, &msDeathSound, &msCallBackupSound})
    mvPreloadSounds.push_back(*pSound);
  // It climbs steps that lie to either side of its way as well.
  mbSideStepRays = true;

  // Seven states are the shared PackHunter ones and six are the infected's own. The states name
  // each other by id in ChangeState, so an id used there needs its state added here. The objects
  // live on between visits, which lets a state keep values such as the hunt's attack lock.
  AddState(new cGameEnemyState_PackHunter_Idle(apInit, this));
  AddState(new cGameEnemyState_Infected_Hunt(apInit, this));
  AddState(new cGameEnemyState_Infected_Attack(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Flee(apInit, this));
  AddState(new cGameEnemyState_Infected_KnockDown(apInit, this));
  AddState(new cGameEnemyState_Infected_Dead(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Patrol(apInit, this));
  AddState(new cGameEnemyState_Infected_Investigate(apInit, this));
  AddState(new cGameEnemyState_Infected_BreakDoor(apInit, this));
  AddState(new cGameEnemyState_PackHunter_CallBackup(apInit, this));
  AddState(new cGameEnemyState_PackHunter_MoveTo(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Eat(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Attention(apInit, this));
}

void cGameEnemy_Infected::OnUpdate(float afTimeStep) {
  // Zero health is excluded, so a dead infected doesn't heal back to life. With a maximum of 100,
  // healing from 20 to 70 takes 6 seconds. The limit is tested before the step is added, so health
  // can end slightly above it: 70 plus a step of 0.02 seconds gives about 70.17.
  if (mbActive && mfHealth > 0 && mfHealth <= mfMaxHealth * kHealLimit) mfHealth += kHealPerSecond * afTimeStep;
}

//-----------------------------------------------------------------------------------------
// Weapon and flashlight

namespace {
/// The mesh of asFile from the resources, or null with the warning naming it.
kes::cMesh* LoadGearMesh(cInit* apInit, const kes::tString& asFile) {
  kes::cMesh* pMesh = nullptr;
  // Without an init object or a game there are no resources to ask; the result is then null and
  // the same warning is logged as for a mesh that fails to load.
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
  // A second weapon is refused rather than swapped in. This also keeps a load from attaching
  // another one to an infected that is already armed.
  if (mbHasWeapon) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::cMesh* pMesh = LoadGearMesh(mpInit, asFile);
  if (pMesh == nullptr || pWorld == nullptr) return;
  kes::cMeshEntity* pWeapon = pWorld->CreateMeshEntity("WeaponObject", pMesh, true);
  pWeapon->SetMatrix(a_mtxOffset);
  AttachMeshEntityToBone(pWeapon, "WeaponJoint");
  // The entity stays out of the saved world because LoadFromSaveData builds it again from the
  // infected's own record; saving both would bring back two weapons.
  pWeapon->SetIsSaved(false);
  SetShown(pWeapon, abActive);

  // These members are what SaveToSaveData writes. They are set once the entity is attached, so a
  // failed load of the mesh doesn't leave a record that claims a weapon.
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

  // Each light of the mesh is created in the world with the flashlight entity as its parent.
  // Lights that can't be created are skipped, so mvLights holds no null and may be shorter than
  // the mesh's own list.
  for (int i = 0; i < pMesh->GetLightNum(); ++i) {
    kes::iLight3D* pLight = pMesh->CreateLightInWorld("Flashlight_light", pMesh->GetLight(i), pLightEntity, pWorld);
    if (pLight == nullptr) continue;
    SetShown(pLight, abActive);
    // Like the flashlight entity below, its lights are created anew by AddFlashLight at load and
    // must not be saved a second time.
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
  // The animation names are not part of the save record. Loading gets them back by calling
  // AddFlashLight again, so a change to them belongs here.
  msIdleAnim = "IdleFlashlight";
  msWalkAnim = "WalkFlashlight";
  msRunAnim = "RunFlashlight";
}

//-----------------------------------------------------------------------------------------
// Save record

iGameEntity_SaveData* cGameEnemy_Infected::CreateSaveData() { return new cGameEnemy_Infected_SaveData(); }

void cGameEnemy_Infected::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEnemy::SaveToSaveData(apSaveData);
  // A record of another type still gets the base enemy's values; just the weapon and flashlight
  // are left out.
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
  // Damage and matrix are checked before they reach the members, and this wording goes into the
  // report on a value that is refused.
  const char* sKept = "the enemy keeps its own";
  const cSavedNumber vDamage[] = {
      {"mfWeaponDamage", pData->mfWeaponDamage, kSavedAmountRange, "a damage no weapon does", mfWeaponDamage}};
  LoadSavedNumbers(vDamage, pData->msReadFrom, msName, sKept);
  LoadSavedValue("m_mtxWeaponMatrix", pData->m_mtxWeaponMatrix, UnusableSavedLocalMatrix(pData->m_mtxWeaponMatrix),
                 m_mtxWeaponMatrix, pData->msReadFrom, msName, sKept);
  // SetWeapon receives references to the same members it assigns at its end, so there each value
  // is copied onto itself. Assigning to those members earlier in SetWeapon would change its own
  // arguments. The gear shows when the enemy is active.
  if (pData->mbHasWeapon) SetWeapon(msWeaponFile, m_mtxWeaponMatrix, mfWeaponDamage, mbActive);
  if (pData->mbHasFlashlight) AddFlashLight(mbActive);
}

kes::cAnimationState* cGameEnemy_Infected::PlaySpecialAnim(const kes::tString& asName, bool abLoop, float afFadeTime) {
  PlayAnim(asName, abLoop, afFadeTime);
  // The animation is started first and then looked up by name. A null answer tells the caller that
  // no animation end will come, so a state waiting for OnAnimationOver needs another way out, as
  // the attack, flinch and death states have.
  kes::cAnimationState* pAnim = mpMeshEntity ? mpMeshEntity->GetAnimationStateFromName(asName) : nullptr;
  if (pAnim == nullptr) ReportMissingAnimation(asName);
  return pAnim;
}

//-----------------------------------------------------------------------------------------
// INVESTIGATE

void cGameEnemyState_Infected_Investigate::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterWalkingState(mpHunter->mfIdleFOV);
  // The walk is tried before anything is heard, so a noise that can't be reached sends the
  // infected to idle without the investigate sound.
  if (!WalkToInvestigatedPoint()) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return;
  }
  mpMover->SetMaxDoorToughness(-1);
  RemoveAttacker();
  mfIdleSoundTime = RandomIdleSoundTime();
  // A new noise during an investigation enters this state again from itself. The sound is then not
  // repeated and mfHighestVolume keeps its value, while the idle sound time and mfHearSoundCount
  // start over.
  if (mlPreviousState != eEnemyStateId_Investigate) {
    mfHighestVolume = 0;
    mpEnemy->PlaySound(mpHunter->msInvestigateSound);
  }
  mfHearSoundCount = 5;
}
