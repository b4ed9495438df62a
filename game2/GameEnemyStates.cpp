// What the enemy kinds' states share: the player and the music handler, the random sounds, the
// calm reactions, the hunt's search for a lost player, and the blows with their settings.

#include <tinyxml.h>

#include "AttackHandler.h"
#include "GameEnemy.h"
#include "GameMusicHandler.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "system/Log.h"
#include "system/String.h"
#include "system/XmlFile.h"

// Gives enemies and their states the shared parts of fighting and hunting. Attack settings are
// read from prefixed XML keys, then feed ShapeAttack, which places its blow with the same
// transform as the debug box. The state helpers reach player, music and scripts through mpInit and
// fall back to neutral values when it is null. The helpers for a lost player keep no data of their
// own: the calling state passes its flag and counters by reference. A fall runs from StartRagdoll,
// which switches the character body off, to StandUpAt, which places it and calls EndRagdoll to
// switch it on again.
void cEnemyAttackSettings::Read(TiXmlElement* apGameElem, const kes::tString& asPrefix) {
  // Every key carries the prefix ("AttackSpeed", "BreakDoorStrength").
  auto Key = [&](const char* asKey) { return asPrefix + asKey; };
  auto Attr = [&](const char* asKey) { return apGameElem ? apGameElem->Attribute(Key(asKey).c_str()) : nullptr; };
  // The present value is handed over as the default, so the values set before Read serve as
  // defaults for absent keys.
  auto Float = [&](const char* asKey, float& afValue) {
    afValue = kes::XmlFloat(apGameElem, Key(asKey).c_str(), afValue);
  };
  // Unlike the numbers, a text without its key becomes empty instead of keeping its earlier value.
  auto Str = [&](const char* asKey, kes::tString& asValue) { asValue = kes::cString::ToString(Attr(asKey), ""); };
  Float("Speed", mfSpeed);
  Float("DamageTime", mfDamageTime);
  mvDamageSize = kes::cString::ToVector3f(Attr("DamageSize"), mvDamageSize);
  Float("DamageRange", mfDamageRange);
  Float("MinDamage", mfMinDamage);
  Float("MaxDamage", mfMaxDamage);
  Str("StartSound", msStartSound);
  Str("HitSound", msHitSound);
  Float("MinMass", mfMinMass);
  Float("MaxMass", mfMaxMass);
  Float("MinImpulse", mfMinImpulse);
  Float("MaxImpulse", mfMaxImpulse);
  mlStrength = kes::XmlInt(apGameElem, Key("Strength").c_str(), mlStrength);
}

//-----------------------------------------------------------------------------------------
// The enemy's side

kes::cMatrixf iGameEnemy::AttackTransform(float afRange) {
  // Only the yaw is used, so the volume of the blow stays upright.
  kes::cMatrixf mtx =
      kes::cMath::MatrixRotate(kes::cVector3f(0, mpCharBody->GetYaw(), 0), kes::eEulerRotationOrder_XYZ);
  // The range moves the centre of the volume, not its near side: the volume reaches half its depth
  // further than afRange.
  mtx.SetTranslation(mpCharBody->GetPosition() + mpCharBody->GetForward() * afRange);
  return mtx;
}

float cEnemyAttackSettings::RandomDamage() const { return kes::cMath::RandRectf(mfMinDamage, mfMaxDamage); }

// Range and damage come as arguments and not from aAttack, so a caller can roll the damage or vary
// the reach. Without a shape or a handler there is no blow and the result is false.
bool iGameEnemy::ShapeAttack(const cEnemyAttackSettings& aAttack, float afRange, float afDamage) {
  if (aAttack.mpShape == nullptr || mpCharBody == nullptr || mpInit == nullptr || mpInit->mpAttackHandler == nullptr)
    return false;
  return mpInit->mpAttackHandler->CreateShapeAttack(
      aAttack.mpShape, AttackTransform(afRange), mpCharBody->GetPosition(), afDamage, aAttack.mfMinMass,
      aAttack.mfMaxMass, aAttack.mfMinImpulse, aAttack.mfMaxImpulse, aAttack.mlStrength,
      eAttackTargetFlag_Player | eAttackTargetFlag_Body, nullptr);
}

void iGameEnemy::DrawAttackBox(const kes::cVector3f& avSize, float afRange) {
  if (mpCharBody == nullptr || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::iLowLevelGraphics* pLowLevel = mpInit->mpGame->GetGraphics()->GetLowLevel();
  auto* pCamera = dynamic_cast<kes::cCamera3D*>(mpInit->mpGame->GetScene()->GetCamera());
  if (pLowLevel == nullptr || pCamera == nullptr) return;
  pLowLevel->SetMatrix(kes::eMatrix_ModelView,
                       kes::cMath::MatrixMul(pCamera->GetViewMatrix(), AttackTransform(afRange)));
  // The corners lie half a size to each side of the centre. The box shows the size passed in,
  // while the blow itself uses mpShape.
  pLowLevel->DrawBoxMaxMin(avSize * 0.5f, avSize * -0.5f, kes::cColor(1, 0, 1, 1));
}

void iGameEnemy::HuntWhenCalm(const kes::cVector3f& avPlayerFeetPos) {
  if (IsPenned()) return;
  // An enemy busy with anything else, such as an attack or a flight, is not interrupted.
  if (mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol &&
      mlCurrentState != eEnemyStateId_Investigate)
    return;
  // Stored before the change, so the hunt finds its goal in place when it starts.
  mvLastPlayerPos = avPlayerFeetPos;
  ChangeState(eEnemyStateId_Hunt);
}

bool iGameEnemy::FightingUnlessCalm() {
  if (!mbActive || mfHealth <= 0) return false;
  // Every state outside these three counts as fighting, even fleeing or eating. A new calm state
  // has to be added here and in HuntWhenCalm.
  return mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol &&
         mlCurrentState != eEnemyStateId_Investigate;
}

void iGameEnemy::ReportMissingAnimation(const kes::tString& asName) {
  // The insertion fails for a name already in the set, so each missing animation is reported once
  // and does not flood the log.
  if (!msetMissingAnimations.insert(asName).second) return;
  kes::Warning("Enemy '%s' of '%s' has no animation '%s'\n", msName.c_str(), msFileName.c_str(), asName.c_str());
}

//-----------------------------------------------------------------------------------------
// The states' side

kes::iCharacterBody* iGameEnemyState::PlayerBody() {
  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  return pPlayer ? pPlayer->GetCharacterBody() : nullptr;
}

// No player reads as health 0, which BodiesToHunt treats like a dead player.
float iGameEnemyState::PlayerHealth() { return mpInit && mpInit->mpPlayer ? mpInit->mpPlayer->GetHealth() : 0; }

int iGameEnemyState::Difficulty() { return mpInit ? mpInit->mDifficulty : eGameDifficulty_Normal; }

void iGameEnemyState::AddAttacker() {
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->AddAttacker(mpEnemy);
}

void iGameEnemyState::RemoveAttacker() {
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->RemoveAttacker(mpEnemy);
}

void iGameEnemyState::RunRepeatingCallback(const kes::tString& asCallback) {
  if (asCallback.empty() || mpInit == nullptr) return;
  // Builds a call with the enemy's name as its only argument: the callback OnBite and the enemy
  // dog1 give OnBite("dog1").
  mpInit->RunScriptCommand(asCallback + "(\"" + mpEnemy->GetName() + "\")");
}

void iGameEnemyState::SetForwardSpeed(float afSpeed) {
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody())
    pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, afSpeed);
}

float iGameEnemyState::HuntSpeed(float afSpeed, float afHardMul) {
  if (Difficulty() == eGameDifficulty_Easy) return afSpeed * 0.7f;
  // Any difficulty other than easy and normal takes the hard factor. On easy a speed of 4 drops to
  // 2.8.
  if (Difficulty() != eGameDifficulty_Normal) return afSpeed * afHardMul;
  return afSpeed;
}

void iGameEnemyState::UpdateRandomSound(float& afTime, float afTimeStep, float afMin, float afMax,
                                        const kes::tString& asSound) {
  // The caller owns the countdown. One that starts at 0 plays a sound on the first call and only
  // then waits for a random time.
  if (afTime <= 0) {
    afTime = kes::cMath::RandRectf(afMin, afMax);
    mpEnemy->PlaySound(asSound);
  } else {
    afTime -= afTimeStep;
  }
}

void iGameEnemyState::EnterWalkingState(float afFOV) {
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = afFOV;
}

bool iGameEnemyState::InvestigateNoise(const kes::cVector3f& avPosition, float afVolume, float afMinVolume) {
  if (afVolume < afMinVolume) return false;
  // A noise this close to the enemy gives it nowhere to walk to.
  if ((mpEnemy->GetCharacterBody()->GetPosition() - avPosition).Length() <= 0.4f) return false;
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
  return true;
}

// Below afMinDamage nothing happens. Above it the chance is the damage divided by afCertainDamage:
// 15 against 60 gives 0.25, about one hit in four. A weapon swing does not get the certain case
// and relies on the draw alone.
void iGameEnemyState::KnockDownByHit(float afDamage, float afMinDamage, float afCertainDamage) {
  if (afDamage < afMinDamage) return;
  bool bMelee = mpInit && mpInit->mbWeaponAttacking;
  bool bCertain = !bMelee && afDamage >= afCertainDamage;
  // A zero certain damage knocks down for certain; by chance it would divide by zero.
  bool bChance = afCertainDamage > 0 ? afDamage / afCertainDamage > kes::cMath::RandRectf(0, 1) : afDamage > 0;
  if (bCertain || bChance) mpEnemy->ChangeState(eEnemyStateId_KnockDown);
}

void iGameEnemyState::RegainPlayerBySight(bool& abLost, float& afPathCount, float afChance, float afMinChance) {
  if (abLost && afChance >= afMinChance) {
    abLost = false;
    afPathCount = 0;
  }
}

bool iGameEnemyState::RegainPlayerByNoise(bool& abLost, float& afPathCount, const kes::cVector3f& avPosition,
                                          float afVolume, float afMinVolume) {
  if (!abLost || afVolume < afMinVolume) return false;
  // The noise is tied to an AI node near it, so the hunt gets a point that belongs to the path
  // network. Without such a node the player stays lost.
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(avPosition, 0, 5, true, 0.1f);
  if (pNode == nullptr) return false;
  abLost = false;
  afPathCount = 0;
  mpEnemy->mvLastPlayerPos = pNode->GetPosition();
  return true;
}

void iGameEnemyState::SearchForLostPlayer(bool& abLost, float& afCount, float afMaxTime, bool abSightKeeps,
                                          float afTimeStep) {
  if (!abLost) {
    // The search does not begin while the enemy is still walking its path or, if abSightKeeps is
    // set, while it sees the player.
    if (mpMover->IsMoving() || (abSightKeeps && mpEnemy->CanSeePlayer())) return;
    abLost = true;
    afCount = afMaxTime;
  }
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) pBody->Move(kes::eCharDir_Forward, 1, afTimeStep);
  // The call that starts the search already counts: with a time of 3 and steps of 0.5, the sixth
  // call gives up.
  afCount -= afTimeStep;
  // Walking blindly ahead soon ends at a wall, so being stuck ends the search before its time is
  // up.
  if (afCount <= 0 || mpMover->GetStuckCounter() > 0.5f) mpEnemy->ChangeState(eEnemyStateId_Idle);
}

void iGameEnemyState::EndBlow() {
  // Read by HandleSoundTrigger, which ignores sounds while it is above 0.
  mpEnemy->mfHearPauseTime = 2;
  // Time spent on the spot during the blow must not count as being stuck in the next state.
  mpMover->SetStuckCounter(0);
}

// On false the enemy has already been sent to idle and either pointer may be null, so the caller
// has to return at once.
bool iGameEnemyState::BodiesToHunt(kes::iCharacterBody*& apPlayerBody, kes::iCharacterBody*& apBody) {
  apPlayerBody = PlayerBody();
  apBody = mpEnemy->GetCharacterBody();
  if (PlayerHealth() > 0 && apPlayerBody && apBody) return true;
  mpEnemy->ChangeState(eEnemyStateId_Idle);
  return false;
}

//-----------------------------------------------------------------------------------------
// Ragdolls

void iGameEnemy::StartRagdoll(bool abAlignBodies) {
  if (mpMeshEntity) {
    // Has to come before the physics is switched on, so that the ragdoll begins in the pose of the
    // animation.
    if (abAlignBodies) mpMeshEntity->AlignBodiesToSkeleton(false);
    mpMeshEntity->SetSkeletonPhysicsActive(true);
    mpMeshEntity->Stop();
  }
  if (mpCharBody) {
    // Detached, so that the resting character body no longer places the mesh that the ragdoll now
    // moves.
    mpCharBody->SetEntity(nullptr);
    mpCharBody->SetActive(false);
  }
  mpMover->Stop();
}

void iGameEnemy::EndRagdoll() {
  if (mpCharBody == nullptr) return;
  mpCharBody->SetEntity(mpMeshEntity);
  mpCharBody->SetActive(true);
}

kes::cVector3f iGameEnemy::GroundBelow(const kes::cVector3f& avFrom) {
  // Starts as avFrom, which is returned when the search writes no ground position.
  kes::cVector3f vFeet = avFrom;
  mGroundFinder.GetGround(CurrentPhysics(), avFrom, kes::cVector3f(0, -1, 0), &vFeet, nullptr, 10);
  return vFeet;
}

void iGameEnemy::StandUpAt(const kes::cVector3f& avFeet, float afModelYaw) {
  if (mpCharBody == nullptr) return;
  // The body waited where the fall began; a ragdoll flung through a wall or door stands up on
  // this side of it, where it fell, not on the far side or out of the map.
  const kes::cVector3f vBefore = mpCharBody->GetPosition();
  // Moves the body for trial: only then is its new centre known and the way from the old one can
  // be tested.
  mpCharBody->SetFeetPosition(avFeet, false);
  kes::cVector3f vMove = mpCharBody->GetPosition() - vBefore;
  const float fDist = vMove.Length();
  // The length test comes first and also protects the division. Anything hit on the way puts the
  // body back where it was.
  if (fDist > 1e-4f && mGroundFinder.GetGround(CurrentPhysics(), vBefore, vMove / fDist, nullptr, nullptr, fDist))
    mpCharBody->SetPosition(vBefore, false);
  // The model is turned against its body by a fixed offset: a model yaw of 3 with an offset of 1
  // means a body yaw of 2.
  mpCharBody->SetYaw(afModelYaw - mvModelOffsetAngles.y);
  EndRagdoll();
  // Three short steps, 0.05 seconds in all, bring body and mesh up to date at the new place. They
  // come after EndRagdoll, because the body was inactive before it.
  for (int i = 0; i < 3; ++i) {
    mpCharBody->Update(1.0f / 60.0f);
    if (mpMeshEntity) {
      mpMeshEntity->UpdateLogic(1.0f / 60.0f);
      mpMeshEntity->UpdateGraphics(nullptr, 1.0f / 60.0f, nullptr);
    }
  }
}
