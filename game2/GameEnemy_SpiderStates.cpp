// The spider's fight states (hunt, attack) and the states that take it out of the fight (flee,
// knock-down, dead).

#include <cmath>

#include "GameEnemy_Spider.h"
#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"

//-----------------------------------------------------------------------------------------
// HUNT

void cGameEnemyState_Spider_Hunt::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterWalkingState(mpEnemySpider->mfHuntFOV);
  SetForwardSpeed(HuntSpeed(mpEnemySpider->mfHuntSpeed, 1.2f));
  // Zero makes the first update look for a way to the player at once.
  mfUpdatePathCount = 0;
  mfUpdateFreq = 1;
  mbFreePath = false;
  mbLostPlayer = false;
  mfLostPlayerCount = 0;
  mfMaxLostPlayerCount = mpEnemySpider->mfHuntForLostPlayerTime;
  // Stays in force through attack and flight, which lead back here; IDLE and DEAD take it off.
  AddAttacker();
  // Drops a walk left over from the previous state, since without path-finding the hunt steers
  // straight at the player.
  if (!mpEnemySpider->mbPathFind) mpMover->Stop();
}

void cGameEnemyState_Spider_Hunt::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetMaxDoorToughness(-1);
}

void cGameEnemyState_Spider_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody *pPlayerBody, *pBody;
  if (!BodiesToHunt(pPlayerBody, pBody)) return;
  if (mpMover->GetStuckCounter() > 2.1f) {
    mpEnemy->ChangeState(eEnemyStateId_Flee);
    // Left above 2.3, the counter would end the flight on its first update.
    mpMover->SetStuckCounter(0);
    return;
  }
  // The update goes on after this change: the rest still runs on this state's data.
  if (mpMover->DistanceToChar2D(pPlayerBody) < mpEnemySpider->mfAttackDistance)
    mpEnemy->ChangeState(eEnemyStateId_Attack);

  if (mpEnemySpider->mbPathFind) {
    if (mfUpdatePathCount > 0) {
      mfUpdatePathCount -= afTimeStep;
    } else {
      mfUpdatePathCount = mfUpdateFreq;
      // Checked once per mfUpdateFreq, so the choice between the straight run and a path stands
      // for a second at a time.
      if (!mbLostPlayer && mpMover->FreeDirectPathToChar(pPlayerBody)) {
        mbFreePath = true;
        // The path has to be dropped, or it would compete with the direct movement below.
        mpMover->Stop();
      } else {
        mbFreePath = false;
        // When no path is found, the next try waits 5 seconds instead of 1. A lost player gets no
        // path here; SearchForLostPlayer has charge of that case.
        if (!mbLostPlayer && !mpMover->MoveToPos(mpEnemy->mvLastPlayerPos)) mfUpdatePathCount = 5 * mfUpdateFreq;
      }
    }
  } else {
    mbFreePath = true;
    if (mpEnemy->CanSeePlayer()) {
      // Refilled on each update with the player in sight: with a hunt time of 10, the spider runs
      // on for 20 seconds after losing them. The count is 0 on entry, so this grace begins only
      // once the player has been seen.
      mfLostPlayerCount = 2 * mfMaxLostPlayerCount;
    } else {
      mfLostPlayerCount -= afTimeStep;
      if (mfLostPlayerCount <= 0 || mpMover->GetStuckCounter() > 0.5f) mpEnemy->ChangeState(eEnemyStateId_Idle);
    }
  }

  if (mbFreePath) {
    mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
    return;
  }
  // Reached only with path-finding on, as the other branch always sets mbFreePath.
  SearchForLostPlayer(mbLostPlayer, mfLostPlayerCount, mfMaxLostPlayerCount, false, afTimeStep);
}

void cGameEnemyState_Spider_Hunt::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  // Unlike the shared reaction this does not enter HUNT again, which would reset the timers; the
  // lost flag and path timer go to the helper instead.
  RegainPlayerBySight(mbLostPlayer, mfUpdatePathCount, afChance, mpEnemySpider->mfHuntMinSeeChance);
}

bool cGameEnemyState_Spider_Hunt::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  return RegainPlayerByNoise(mbLostPlayer, mfUpdatePathCount, avPosition, afVolume,
                             mpEnemySpider->mfHuntMinHearVolume);
}

//-----------------------------------------------------------------------------------------
// ATTACK

void cGameEnemyState_Spider_Attack::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  SetForwardSpeed(mpEnemySpider->mfHuntSpeed);
  mbNoAnimation = !mpEnemySpider->PlaySpiderAnim("Attack", false, 0.2f);
  mpEnemy->PlaySound(mpEnemySpider->mAttack.msStartSound);
  // Both timers count from the start of the attack and run side by side, so the bite does not wait
  // for the leap.
  mfJumpTimer = mpEnemySpider->mfAttackJumpTime;
  mfDamageTimer = mpEnemySpider->mAttack.mfDamageTime;
  mbAttacked = false;
  // The attack callback runs on every attack: it is not emptied.
  RunRepeatingCallback(mpEnemy->msOnAttackCallback);
}

void cGameEnemyState_Spider_Attack::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  // Runs whatever comes next, so an attack cut short by a knock-down or the flashlight is closed
  // like a finished one.
  EndBlow();
}

void cGameEnemyState_Spider_Attack::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  // With either body absent the timers stand still.
  if (pPlayerBody == nullptr || pBody == nullptr) return;

  // The leap: once, in the step the jump timer runs out (a zero jump time never leaps).
  if (mfJumpTimer > 0) {
    mfJumpTimer -= afTimeStep;
    if (mfJumpTimer <= 0) {
      cPlayer* pPlayer = mpInit->mpPlayer;
      // Aims at the camera where there is one, otherwise at the middle of the player's body
      // position.
      kes::cVector3f vTarget = pPlayer->GetCamera() ? pPlayer->GetCamera()->GetPosition() : pPlayerBody->GetPosition();
      kes::cVector3f vDiff = vTarget - pBody->GetPosition();
      float fLength = vDiff.Length();
      // The length test avoids a division by zero when both stand on the same spot.
      kes::cVector3f vForce = fLength > 1e-8f ? vDiff / fLength : vDiff;
      // The y part is replaced just below. With a force of 100 and a difference of (0, 3, 4), the
      // scaled vector is (0, 60, 80) and y then becomes 3 * 0.5 * 100 = 150. A target 3 below
      // gives the same upward push.
      vForce = vForce * mpEnemySpider->mfAttackForce;
      // Upwards by the raw height difference, so a higher player is leapt at harder.
      vForce.y = std::fabs(vDiff.y) * 0.5f * mpEnemySpider->mfAttackForce;
      pBody->AddForce(vForce);
    }
  }

  kes::cVector3f vFlat = pPlayerBody->GetPosition() - pBody->GetPosition();
  // Height is left out of the reach test; ShapeAttack alone decides whether the bite lands.
  vFlat.y = 0;
  const cEnemyAttackSettings& bite = mpEnemySpider->mAttack;
  // The slack lets a bite with a range of 1 be tried up to 1.4 away.
  bool bInReach = vFlat.Length() <= bite.mfDamageRange + 0.4f;
  // The timer is tested before it is lowered: with 0.5 s and steps of 0.25, two updates use it up
  // and the third bites. A player out of reach by then can still be bitten if they step in before
  // the attack ends.
  if (bInReach && mfDamageTimer <= 0) {
    if (!mbAttacked) {
      if (mpEnemySpider->ShapeAttack(bite, bite.mfDamageRange, bite.RandomDamage())) mpEnemy->PlaySound(bite.msHitSound);
      // Set on a miss too, so each attack has a single try.
      mbAttacked = true;
    }
  } else if (mfDamageTimer > 0) {
    mfDamageTimer -= afTimeStep;
  }

  // Without its animation no end of it will come: the attack ends once the leap is made and the
  // bite has landed or its time has passed out of reach.
  if (mbNoAnimation && mfJumpTimer <= 0 && mfDamageTimer <= 0 && (mbAttacked || !bInReach))
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

void cGameEnemyState_Spider_Attack::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  // Once the jump timer has run out the spider is committed and the light no longer turns it away.
  if (mfJumpTimer > 0 && mpEnemySpider->mbFleeFromFlashlight) mpEnemy->ChangeState(eEnemyStateId_Flee);
}

void cGameEnemyState_Spider_Attack::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // The hunt measures the distance again, so a player still close is attacked anew.
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

void cGameEnemyState_Spider_Attack::OnPostSceneDraw() {
  mpEnemySpider->DrawAttackBox(mpEnemySpider->mAttack.mvDamageSize, mpEnemySpider->mAttack.mfDamageRange);
}

//-----------------------------------------------------------------------------------------
// FLEE

void cGameEnemyState_Spider_Flee::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  SetForwardSpeed(mpEnemySpider->mfHuntSpeed);
  kes::cVector3f vAway(0, 0, 0);
  // Without a player body the direction stays zero and the node is sought around the spider
  // itself.
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) vAway = mpEnemy->GetPosition() - pPlayerBody->GetPosition();
  float fLength = vAway.Length();
  if (fLength > 1e-8f) vAway = vAway / fLength;
  // With a maximum of 8 and the player 2 away, the target lies 8 beyond the spider, 10 from the
  // player.
  kes::cVector3f vTarget = mpEnemy->GetPosition() + vAway * mpEnemySpider->mfFleeMaxDistance;
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(vTarget, mpEnemySpider->mfFleeMinDistance,
                                                       mpEnemySpider->mfFleeMaxDistance, false, 0);
  // With no node to run to, the state is left again while it is still being entered.
  if (pNode)
    mpMover->MoveToPos(pNode->GetPosition());
  else
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

void cGameEnemyState_Spider_Flee::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (mpMover->IsMoving() && mpMover->GetStuckCounter() <= 2.3f) return;
  mpMover->SetStuckCounter(0);
  // A broken-off attack is not resumed but becomes a hunt, and a flight from a flight must not
  // loop; a negative id means there was no earlier state. A spider disturbed in IDLE goes back to
  // IDLE.
  bool bHunt = mlPreviousState == eEnemyStateId_Attack || mlPreviousState == eEnemyStateId_Flee || mlPreviousState < 0;
  mpEnemy->ChangeState(bHunt ? eEnemyStateId_Hunt : mlPreviousState);
}

//-----------------------------------------------------------------------------------------
// KNOCKDOWN

void cGameEnemyState_Spider_KnockDown::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemySpider->PlaySpiderAnim("Idle", true, 0.7f);
  mpEnemy->PlaySound(mpEnemySpider->msKnockDownSound);
  mpEnemy->SetupBody();
  mpEnemy->StartRagdoll(true);
  mfTimer = 2;
  mbRising = false;
}

void cGameEnemyState_Spider_KnockDown::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->EndRagdoll();
  // A count left from before the fall could send the new hunt straight into flight.
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Spider_KnockDown::OnUpdate(float afTimeStep) {
  if (mbRising) return;
  mfTimer -= afTimeStep;
  if (mfTimer > 0) return;

  mbRising = true;
  // Read once, so that the animation and the next state agree.
  bool bAlive = mpEnemy->GetHealth() > 0;
  kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pMesh) pMesh->Stop();
  mpEnemySpider->PlaySpiderAnim(bAlive ? "Walk" : "Death", false, 0.7f);

  if (pBody) {
    // The body's own place and turn serve as fallback; with a mesh, the skeleton's replace them,
    // as the ragdoll may have come to rest elsewhere.
    kes::cVector3f vSkelPos = pBody->GetPosition();
    kes::cVector3f vAngles(0, pBody->GetYaw() + mpEnemy->mvModelOffsetAngles.y, 0);
    if (pMesh) {
      pMesh->FadeSkeletonPhysicsWeight(0.7f);
      pMesh->CalculateTransformFromSkeleton(&vSkelPos, &vAngles);
    }
    kes::cVector3f vFeet = mpEnemy->GroundBelow(vSkelPos);
    // The model offset's z (not y) is taken off here, as the rise always has: with the usual
    // offsets, which have no z, it changes nothing.
    vFeet.z -= pBody->GetEntityOffset().GetTranslation().z;
    // Done before the change of state, whose OnLeaveState ends the ragdoll, so the body already
    // stands where the skeleton fell.
    mpEnemy->StandUpAt(vFeet, vAngles.y);
  }
  mpEnemy->ChangeState(bAlive ? eEnemyStateId_Hunt : eEnemyStateId_Dead);
}

void cGameEnemyState_Spider_KnockDown::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // The same health test as in OnUpdate, so both ways out lead to the same state.
  mpEnemy->ChangeState(mpEnemy->GetHealth() > 0 ? eEnemyStateId_Hunt : eEnemyStateId_Dead);
}

//-----------------------------------------------------------------------------------------
// DEAD

void cGameEnemyState_Spider_Dead::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemySpider->PlaySpiderAnim("Death", false, 0.7f);
  mpEnemy->PlaySound(mpEnemySpider->msDeathSound);
  mpEnemy->SetupBody();
  RemoveAttacker();
  // The spider lies as the animation leaves it: no ragdoll, and its body no longer collides.
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    if (pBody->GetBody()) pBody->GetBody()->SetActive(false);
  }
  // Ends a walk still under way, which would otherwise carry on after death.
  mpMover->Stop();
}

// Nothing to count down: no reaction or timer of this state leads out of it.
void cGameEnemyState_Spider_Dead::OnUpdate(float afTimeStep) { (void)afTimeStep; }
