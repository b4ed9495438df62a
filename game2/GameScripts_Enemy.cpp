// Script functions for the enemies of the current map: their patrol routes, callbacks, health,
// perception, animations and the infected enemy's gear.
#include "GameEnemy.h"
#include "GameEnemy_Infected.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"

namespace GenericScript {

namespace {

// Gives scripts control over single enemies, which they address by name in the first argument. Two
// lookups stand behind the functions, one for enemies in general and one for the infected class,
// and both share this label. The script functions read their arguments, run a lookup and then set
// a member or call a method on the enemy found; if there is none, the enemy state stays untouched
// and a health query answers 0. The callback setters differ only in the string member they hand to
// one common helper.
const char* const kEnemy = "enemy entity";

iGameEnemy* Enemy(const kes::tString& asName) {
  return FindEntityOf<iGameEnemy>(asName, eGameEntityType_Enemy, kEnemy);
}

/// The enemy kind that carries a weapon and a flashlight; an enemy of another class counts as
/// missing.
cGameEnemy_Infected* Infected(const kes::tString& asName) {
  return FindEntityOf<cGameEnemy_Infected>(asName, eGameEntityType_Enemy, kEnemy);
}

/// Sets a callback string member of the named enemy.
void SetEnemyCallback(AngelScript::asIScriptGeneric* apGen, kes::tString iGameEnemy::*apMember) {
  const kes::tString sName = ArgString(apGen, 0), sFunc = ArgString(apGen, 1);
  // The pointer to member picks the string to write, so one body serves the five callback setters.
  // An empty function name is stored like any other and replaces the earlier one.
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->*apMember = sFunc;
}

}  // namespace

void AddEnemyPatrolNode_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sNode = ArgString(apGen, 1);
  const float fWaitTime = ArgFloat(apGen, 2);
  const kes::tString sAnimation = ArgString(apGen, 3);
  // The node goes on as a name and is not looked up here.
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->AddPatrolNode(sNode, fWaitTime, sAnimation);
}

void ClearEnemyPatrolNodes_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (iGameEnemy* pEnemy = Enemy(ArgString(apGen, 0))) pEnemy->ClearPatrolNodes();
}

void SetEnemyStopAtLastPatrolNode_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bStop = ArgBool(apGen, 1);
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->mbStopAtLastPathNode = bStop;
}

void SetEnemyDeathCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetEnemyCallback(apGen, &iGameEnemy::msOnDeathCallback);
}
void SetEnemyAttackCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetEnemyCallback(apGen, &iGameEnemy::msOnAttackCallback);
}
void SetEnemyHuntCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetEnemyCallback(apGen, &iGameEnemy::msOnHuntCallback);
}
void SetEnemyAnimOverCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetEnemyCallback(apGen, &iGameEnemy::msAnimOverCallback);
}
void SetEnemyPatrolOverCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetEnemyCallback(apGen, &iGameEnemy::msPatrolOverCallback);
}

void GetEnemyHealth_Generic(AngelScript::asIScriptGeneric* apGen) {
  iGameEnemy* pEnemy = Enemy(ArgString(apGen, 0));
  // The return value is set on both paths. A missing enemy gives 0, which a script cannot tell
  // from an enemy whose health is 0.
  apGen->SetReturnFloat(pEnemy ? pEnemy->GetHealth() : 0.0f);
}

void SetEnemyUseTriggers_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bUse = ArgBool(apGen, 1);
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->SetUsesTriggers(bUse);
}

void ShowEnemyPlayer_Generic(AngelScript::asIScriptGeneric* apGen) {
  iGameEnemy* pEnemy = Enemy(ArgString(apGen, 0));
  if (pEnemy == nullptr) return;
  kes::iCharacterBody* pBody = gpInit && gpInit->mpPlayer ? gpInit->mpPlayer->GetCharacterBody() : nullptr;
  // The position has to be written before the change of state, as the hunt heads for it. It lies
  // 0.1 above the feet: feet at height 2.0 give 2.1. Without a player body the old position stays
  // and the hunt starts all the same.
  if (pBody) pEnemy->mvLastPlayerPos = pBody->GetFeetPosition() + kes::cVector3f(0, 0.1f, 0);
  // The hunt goes to the last known position, with or without the enemy's senses.
  pEnemy->ChangeState(eEnemyStateId_Hunt);
}

void SetEnemyPenDoor_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sDoor = ArgString(apGen, 1);
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->SetPenDoor(sDoor);
}

void PlayEnemyAnim_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sAnimation = ArgString(apGen, 1);
  const bool bLoop = ArgBool(apGen, 2);
  // The script chooses only the animation and the looping; the remaining values are fixed for
  // calls from scripts.
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->PlayAnim(sAnimation, bLoop, 0.5f, false, 1.0f, false, true);
}

void SetInfectedWeapon_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sFile = ArgString(apGen, 1);
  const float fDamage = ArgFloat(apGen, 2);
  // Scripts give the angles in degrees, while the matrix needs radians: 90 becomes about 1.571.
  const kes::cVector3f vRot(kes::cMath::ToRad(ArgFloat(apGen, 3)), kes::cMath::ToRad(ArgFloat(apGen, 4)),
                            kes::cMath::ToRad(ArgFloat(apGen, 5)));
  const kes::cVector3f vOffset(ArgFloat(apGen, 6), ArgFloat(apGen, 7), ArgFloat(apGen, 8));
  cGameEnemy_Infected* pInfected = Infected(sName);
  if (pInfected == nullptr) return;
  // The rotation is built first and the offset is written into it afterwards, so the offset is not
  // turned by the angles.
  kes::cMatrixf mtxWeapon = kes::cMath::MatrixRotate(vRot, kes::eEulerRotationOrder_XYZ);
  mtxWeapon.SetTranslation(vOffset);
  pInfected->SetWeapon(sFile, mtxWeapon, fDamage, true);
}

void AddInfectedFlashlight_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (cGameEnemy_Infected* pInfected = Infected(ArgString(apGen, 0))) pInfected->AddFlashLight(true);
}

}  // namespace GenericScript
