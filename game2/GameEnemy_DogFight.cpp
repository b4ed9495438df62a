// The dog's door blow's end and the states that take it out of the fight: flee (to a node or
// backwards), knock-down (a ragdoll it gets up from) and dead.

#include <algorithm>
#include <vector>

#include "GameEnemy_Dog.h"
#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"

//-----------------------------------------------------------------------------------------
// BREAKDOOR

void cGameEnemyState_Dog_BreakDoor::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // With mbBreakDoorRiseAtEnd set, the first animation end merely starts RiseRight and raises the
  // count; the end of RiseRight then finds the count at 1 and goes on to the flight.
  if (mlAnimOverCount == 0 && mpHunter->mbBreakDoorRiseAtEnd) {
    mpEnemy->PlayAnim("RiseRight", false, 0.2f);
    ++mlAnimOverCount;
    return;
  }
  // The flee state needs two different previous states in turn. Its OnEnterState must see
  // BreakDoor to choose the retreat backwards, and its OnUpdate must later find the state before
  // the door. That is why the value is read here, before the change, and written into the flee
  // state after it.
  int lBeforeDoor = mlPreviousState;
  mpEnemy->ChangeState(eEnemyStateId_Flee);
  // The flight ends in the state that was active before the door.
  if (iGameEnemyState* pFlee = mpEnemy->GetState(eEnemyStateId_Flee)) pFlee->SetPreviousState(lBeforeDoor);
}

//-----------------------------------------------------------------------------------------
// FLEE

void cGameEnemyState_Dog_Flee::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterFlight();
  mbBreakingDoor = false;
  // The state the dog comes from picks the kind of flight. Hunt and KnockDown lead to a node,
  // BreakDoor leads to a retreat backwards without a roll, and other states roll for it: with
  // mfFleeBackChance at 0.3 a roll of 0.2 backs off, while 0.3 or more returns to the hunt.
  if (mlPreviousState == eEnemyStateId_Hunt || mlPreviousState == eEnemyStateId_KnockDown) {
    // From a knock-down it runs four times as far.
    FleeToNode(mlPreviousState == eEnemyStateId_KnockDown ? 4.0f : 1.0f);
    mbBackwards = false;
    return;
  }
  if (mlPreviousState == eEnemyStateId_BreakDoor) {
    mbBreakingDoor = true;
  } else if (kes::cMath::RandRectf(0, 1) >= mpHunter->mfFleeBackChance) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    return;
  }
  mbBackwards = true;
  mfTimeCount = mpHunter->mfFleeBackTime;
  mfCheckBehindTime = 0.1f;
}

// A flight to a node is left to the shared PackHunter flee; the rest of the method handles the
// retreat. Without a character body the time still runs down, but nothing moves and the state
// isn't left from here.
void cGameEnemyState_Dog_Flee::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (!mbBackwards && pBody) {
    cGameEnemyState_PackHunter_Flee::OnUpdate(afTimeStep);
    return;
  }
  mfTimeCount -= afTimeStep;
  if (pBody == nullptr) return;

  // Steps below all run even after one of them has changed the state.
  auto Done = [this]() {
    // After a door blow the dog returns to the state that BreakDoor stored here. Flee itself or a
    // negative id would lead nowhere useful, so both become Hunt.
    int lNext = mbBreakingDoor ? mlPreviousState : eEnemyStateId_Hunt;
    if (lNext == eEnemyStateId_Flee || lNext < 0) lNext = eEnemyStateId_Hunt;
    mpEnemy->ChangeState(lNext);
  };
  // The probe runs on the update after the count has reached zero. With steps of 0.04 the first
  // count goes 0.1, 0.06, 0.02, -0.02, and the fourth update probes.
  if (mfCheckBehindTime > 0) {
    mfCheckBehindTime -= afTimeStep;
  } else {
    mfCheckBehindTime = 0.05f;
    // The probe points against the facing direction, which is the way the dog is moving, and a hit
    // there ends the retreat before its time is up.
    if (mpEnemy->mGroundFinder.GetGround(mpEnemy->CurrentPhysics(), pBody->GetPosition(),
                                         pBody->GetForward() * -1, nullptr, nullptr, 1.9f))
      Done();
  }
  if (mfTimeCount <= 0) Done();
  // Moving by -1 along forward while turning to the player's feet makes the dog back away with its
  // face to the player.
  pBody->Move(kes::eCharDir_Forward, -1, afTimeStep);
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
}

//-----------------------------------------------------------------------------------------
// KNOCKDOWN

void cGameEnemyState_Dog_KnockDown::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Idle", true, 0.7f);
  mpEnemy->PlaySound(mpHunter->msKnockDownSound);
  mpEnemy->SetupBody();
  mpEnemy->StartRagdoll(true);
  mfTimer = 2;
  mbRising = false;
  // The old toughness has to be saved before 12 replaces it; OnLeaveState puts it back, so the
  // raised value lasts as long as this state.
  mlPrevToughness = mpEnemy->mlToughness;
  mpEnemy->mlToughness = 12;
}

void cGameEnemyState_Dog_KnockDown::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mlToughness = mlPrevToughness;
  mpEnemy->EndRagdoll();
  mpMover->SetStuckCounter(0);
}

// The state has two phases. The dog lies as a ragdoll until the 2 seconds of mfTimer are over,
// then one update starts the rise, and later updates just push bodies out of its way until
// OnAnimationOver.
void cGameEnemyState_Dog_KnockDown::OnUpdate(float afTimeStep) {
  if (mbRising) {
    PushOverlappingBodies();
    return;
  }
  mfTimer -= afTimeStep;
  if (mfTimer > 0) return;

  kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  // RiseLeft stays the choice when there is no mesh, root node or child to judge the pose by.
  kes::tString sAnim = "RiseLeft";
  if (pMesh && pMesh->GetRootNode()) {
    kes::cNodeIterator it = pMesh->GetRootNode()->GetChildIterator();
    if (it.HasNext()) {
      auto* pBone = static_cast<kes::cNode3D*>(it.Next());
      kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(pBone->GetWorldMatrix());
      // The sign of this element of the first bone's inverse matrix tells which side the dog lies
      // on: -0.4 picks RiseRight, while 0 or 0.4 keeps RiseLeft.
      if (mtxInv.m[2][1] < 0) sAnim = "RiseRight";
    }
  }
  mbRising = true;
  // Position and yaw of the character body are the fallback. With a mesh they give way to the
  // centre of its bounding volume and the skeleton's angles, because the ragdoll may have come to
  // rest away from the character body.
  kes::cVector3f vCentre = pBody ? pBody->GetPosition() : kes::cVector3f(0, 0, 0);
  kes::cVector3f vAngles(0, pBody ? pBody->GetYaw() : 0, 0);
  if (pMesh) {
    pMesh->Stop();
    mpEnemy->PlayAnim(sAnim, false, 1);
    pMesh->FadeSkeletonPhysicsWeight(1);
    kes::cVector3f vSkelPos;
    pMesh->CalculateTransformFromSkeleton(&vSkelPos, &vAngles);
    vCentre = pMesh->GetBoundingVolume()->GetWorldCenter();
  }
  // Of the skeleton's angles just the yaw is passed on, so the dog stands upright whatever the
  // tilt of the ragdoll.
  if (pBody) mpEnemy->StandUpAt(mpEnemy->GroundBelow(vCentre), vAngles.y);
}

void cGameEnemyState_Dog_KnockDown::PushOverlappingBodies() {
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  kes::iPhysicsWorld* pPhysics = mpEnemy->CurrentPhysics();
  if (pBody == nullptr || pBody->GetBody() == nullptr || pPhysics == nullptr) return;
  kes::iPhysicsBody* pOwn = pBody->GetBody();
  kes::iPhysicsBody* pHeld = nullptr;
  if (mpInit && mpInit->mpPlayer && mpInit->mpPlayer->GetState() == ePlayerState_Grab)
    pHeld = mpInit->mpPlayer->GetHeldBody();

  // A copy: forces may wake bodies, and nothing here may change the world's list under us.
  std::vector<kes::iPhysicsBody*> vBodies;
  kes::cPhysicsBodyIterator it = pPhysics->GetBodyIterator();
  while (it.HasNext()) vBodies.push_back(it.Next());
  for (kes::iPhysicsBody* pOther : vBodies) {
    // Bodies that don't collide or aren't active are left alone, and so is the dog's own body,
    // which would overlap itself.
    if (!pOther->GetCollide() || !pOther->IsActive() || pOther == pOwn) continue;
    if (!kes::cMath::CheckCollisionBV(*pOwn->GetBoundingVolume(), *pOther->GetBoundingVolume())) continue;
    kes::cVector3f vDir = pOther->GetWorldPosition() - pBody->GetPosition();
    float fDist = vDir.Length();
    if (fDist > 1e-8f) vDir = vDir / fDist;
    // The push weakens with distance and is capped: 2 / 0.5 gives 4, and 2 / 0.005 would give 400
    // but becomes 300. The check for zero avoids a division by zero.
    float fForce = std::min(300.0f, fDist > 0 ? 2 / fDist : 1999.9999f);
    // The factor comes after the cap, so a body in the player's hands can get up to 300 * 40 =
    // 12000 before its mass is counted.
    if (pOther == pHeld) fForce *= 40;
    if (pOther->IsCharacter()) {
      // Bodies flagged as characters without a character body (a worm's tail) get their own push.
      if (kes::iCharacterBody* pChar = pOther->GetCharacterBody()) {
        // Multiplying by the mass gives light and heavy bodies the same acceleration. Characters
        // get ten times the push of other bodies, and the continue keeps them from getting the
        // plain push on top.
        pChar->AddForce(vDir * fForce * 10 * pChar->GetMass());
        continue;
      }
    }
    pOther->AddForce(vDir * fForce * pOther->GetMass());
  }
}

void cGameEnemyState_Dog_KnockDown::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // The character body is made active before the change of state, because the flight that follows
  // moves the dog through it.
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) pBody->SetActive(true);
  mpEnemy->ChangeState(eEnemyStateId_Flee);
}

//-----------------------------------------------------------------------------------------
// DEAD

void cGameEnemyState_Dog_Dead::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Idle", true, 0.7f);
  if (!mpEnemy->mbRestoringDead) mpEnemy->PlaySound(mpHunter->msDeathSound);
  mpEnemy->SetupBody();
  // A dead body put back at load keeps the pose its bodies were saved in.
  mpEnemy->StartRagdoll(!mpEnemy->mbRestoringDead);
  RemoveAttacker();
}
