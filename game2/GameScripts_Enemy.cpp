// Script functions for the enemies of the current map. The enemies' own module is not in the
// game yet: their health and perception switch are set here, the rest waits for it.
#include "GameEnemy.h"
#include "GameScriptsCommon.h"

namespace GenericScript {

namespace {

const char* const kEnemy = "enemy entity";

iGameEnemy* Enemy(const kes::tString& asName) {
  return FindEntityOf<iGameEnemy>(asName, eGameEntityType_Enemy, kEnemy);
}

/// An enemy's function that needs the enemies' module: the lookup and its warnings only.
void PendingEnemy(const kes::tString& asName) { FindPendingKind(asName, eGameEntityType_Enemy, kEnemy); }

}  // namespace

void AddEnemyPatrolNode_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  (void)ArgString(apGen, 1);
  (void)ArgFloat(apGen, 2);
  (void)ArgString(apGen, 3);
  PendingEnemy(sName);
}

void ClearEnemyPatrolNodes_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }

void SetEnemyStopAtLastPatrolNode_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  (void)ArgBool(apGen, 1);
  PendingEnemy(sName);
}

// The callbacks: enemy and function.
void SetEnemyDeathCallback_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }
void SetEnemyAttackCallback_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }
void SetEnemyHuntCallback_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }
void SetEnemyAnimOverCallback_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }
void SetEnemyPatrolOverCallback_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }

void GetEnemyHealth_Generic(AngelScript::asIScriptGeneric* apGen) {
  iGameEnemy* pEnemy = Enemy(ArgString(apGen, 0));
  apGen->SetReturnFloat(pEnemy ? pEnemy->GetHealth() : 0.0f);
}

void SetEnemyUseTriggers_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bUse = ArgBool(apGen, 1);
  if (iGameEnemy* pEnemy = Enemy(sName)) pEnemy->SetUsesTriggers(bUse);
}

void ShowEnemyPlayer_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }

void PlayEnemyAnim_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  (void)ArgString(apGen, 1);
  (void)ArgBool(apGen, 2);
  PendingEnemy(sName);
}

void SetInfectedWeapon_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  (void)ArgString(apGen, 1);
  for (int i = 2; i < 9; ++i) (void)ArgFloat(apGen, i);
  // Only an infected enemy carries a weapon; the class check comes with the enemies' module.
  PendingEnemy(sName);
}

void AddInfectedFlashlight_Generic(AngelScript::asIScriptGeneric* apGen) { PendingEnemy(ArgString(apGen, 0)); }

}  // namespace GenericScript
