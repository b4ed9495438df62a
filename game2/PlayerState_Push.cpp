/*
 * Moves a grabbed body by forces and carries the character along with it. EnterState fixes the
 * push axes, the character's offset and the look limits from the pose at that moment, and saves
 * what LeaveState must put back. The movement handlers then only add force to the body, up to a
 * speed cap, while OnUpdate places the character from the body's new position. The offset is the
 * link between the two: a pull or an obstacle changes it, and the next OnUpdate works from the
 * changed value.
 */
#include "PlayerState_Push.h"

#include <algorithm>

#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"

namespace {
// Below this speed (units per second) a body counts as at rest and gets a start push.
constexpr float kRestSpeed = 0.01f;
// Contact points the pull test asks for.
constexpr int kPullContacts = 32;

// A camera direction without its height, of unit length unless it was straight up or down.
kes::cVector3f Flat(kes::cVector3f avDir) {
  // The length test keeps a view straight up or down, which flattens to zero, from being
  // normalised; the zero vector is returned and a push along it adds no force.
  avDir.y = 0;
  if (avDir.Length() > 1e-8f) avDir.Normalise();
  return avDir;
}
}  // namespace

cPlayerState_Push::cPlayerState_Push(cInit* apInit, cPlayer* apPlayer)
    : iPlayerHoldState(apInit, apPlayer, ePlayerState_Push) {}

void cPlayerState_Push::EnterState(iPlayerState* apPrevState) {
  // Without a body nothing below may run, since it is dereferenced unchecked from here on.
  if (!TakeInteractBody(apPrevState)) return;
  kes::iPhysicsBody* pBody = mpBody;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  kes::iCharacterBody* pCharBody = mpPlayer->GetCharacterBody();
  mfMaxSpeed = mpPlayer->mfMaxPushSpeed;
  // The crouch test and the saved move state must both come before the change to Still, which
  // would hide them. A cap of 2 becomes 1 when crouching.
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Crouch) mfMaxSpeed *= 0.5f;
  mSavedMoveState = mpPlayer->GetMoveState();
  mpPlayer->ChangeMoveState(ePlayerMoveState_Still, false);

  mvForward = Flat(pCamera->GetForward());
  mvRight = Flat(pCamera->GetRight());

  // Without a character body (no map) there is nobody to walk along.
  mvPlayerOffset = pCharBody ? pCharBody->GetPosition() - pBody->GetWorldPosition() : kes::cVector3f(0, 0, 0);
  mbHadPushedByCharacterGravity = pBody->GetPushedByCharacterGravity();
  pBody->SetPushedByCharacterGravity(true);
  mvPickOffset = mpPlayer->GetPickedPos() - pBody->GetLocalPosition();
  mpPlayer->SetCrossHairState(eCrossHairState_Grab);

  mfSavedMaxPitch = pCamera->GetMaxPitch();
  mfSavedMinPitch = pCamera->GetMinPitch();
  const float fPitch = pCamera->GetPitch();
  const float fYaw = pCamera->GetYaw();
  // The look limits are relative to the view on entry, so the player can glance about the push
  // direction but not turn away from it. mvForward stays as it was, whatever the view does within
  // them.
  pCamera->SetPitchLimits(fPitch + mpPlayer->mvPushMaxLook.y, fPitch + mpPlayer->mvPushMinLook.y);
  pCamera->SetYawLimits(fYaw + mpPlayer->mvPushMaxLook.x, fYaw + mpPlayer->mvPushMinLook.x);

  // Keeps the physics from putting the body to sleep while the player stands still beside it.
  pBody->SetAutoDisable(false);
  mlDirection = 0;
}

void cPlayerState_Push::LeaveState(iPlayerState* apNextState) {
  (void)apNextState;
  if (mpBody) mpBody->SetPushedByCharacterGravity(mbHadPushedByCharacterGravity);
  RestoreMoveState(mSavedMoveState);
  if (kes::cCamera3D* pCamera = mpPlayer->GetCamera()) {
    pCamera->SetPitchLimits(mfSavedMaxPitch, mfSavedMinPitch);
    pCamera->SetYawLimits(0, 0);
  }
  if (mpBody) mpBody->SetAutoDisable(true);
}

void cPlayerState_Push::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  kes::iCharacterBody* pCharBody = mpPlayer->GetCharacterBody();
  if (mpBody == nullptr || pCamera == nullptr || pCharBody == nullptr) return;
  const kes::cVector3f vPick = mpBody->GetLocalPosition() + mvPickOffset;
  // The offset is a plain difference of positions, so the point follows the body's movement but
  // not its turning. With an interact distance of 2, the body is let go beyond 2.8.
  if ((vPick - pCamera->GetPosition()).Length() > 1.4f * mpPlayer->mfCurrentMaxInteractDist) {
    mpPlayer->ChangeState(mReturnState);
    return;
  }

  // The player keeps its place beside the body as far as the world lets it.
  const kes::cVector3f vBodyPos = mpBody->GetWorldPosition();
  // Only x and z follow the body; the character keeps its own height.
  const kes::cVector3f vWanted(vBodyPos.x + mvPlayerOffset.x, pCharBody->GetPosition().y,
                               vBodyPos.z + mvPlayerOffset.z);
  const kes::cVector3f vClear = CharacterPushedClear(pCharBody, vWanted);
  pCharBody->SetPosition(vClear, true);
  // If something blocked the wanted place, the place actually reached becomes the new offset, or
  // the character would be pressed at the obstacle every step. With the body at x 1 and an offset
  // of 1, being cleared from 2 to 2.2 makes the offset 1.2.
  if (vClear.x != vWanted.x || vClear.z != vWanted.z) mvPlayerOffset = pCharBody->GetPosition() - vBodyPos;
}

bool cPlayerState_Push::OnMoveForwards(float afMul, float afTimeStep) {
  if (mpBody == nullptr) return false;
  if (afMul < 0) {
    if (!mpPlayer->mbCanBePulled) return false;
    // Pulling is weaker than pushing: an input of -1 becomes -0.7.
    afMul *= 0.7f;
  }
  const float fSpeed = mpBody->GetLinearVelocity().Length();

  if (afMul > 0) {
    // A resting body gets one stronger push scaled by its mass, only on the first call in this
    // direction. At mass 50 and input 1 the factor is 30, a force of 3000; the calls after it give
    // 100.
    if (mlDirection != 1 && fSpeed < kRestSpeed) afMul *= 0.6f * mpBody->GetMass();
    mlDirection = 1;
  } else if (afMul < 0) {
    if (mlDirection != -1) {
      // Before the first pull the player steps back out of the way of the body.
      kes::iCharacterBody* pCharBody = mpPlayer->GetCharacterBody();
      kes::iPhysicsWorld* pWorld = mpPlayer->GetPhysicsWorld();
      const float fStep = afTimeStep * mfMaxSpeed;
      if (pCharBody && pWorld) {
        kes::cMatrixf mtxMoved = mpBody->GetWorldMatrix();
        // Tests the body one step further back, at its top pushing speed, against the character
        // where it stands now.
        mtxMoved.SetTranslation(mtxMoved.GetTranslation() - mvForward * fStep);
        kes::cCollideData collideData;
        collideData.SetMaxSize(kPullContacts);
        if (pWorld->CheckShapeCollision(mpBody->GetShape(), mtxMoved, pCharBody->GetShape(),
                                        kes::cMath::MatrixTranslate(pCharBody->GetPosition()), collideData,
                                        kPullContacts)) {
          // Only the offset changes here; the character moves when OnUpdate next applies it. The
          // extra 0.1 leaves a gap beyond the step itself.
          mvPlayerOffset -= mvForward * (fStep + 0.1f);
        }
      }
      // The start factor is larger than for a push: at mass 50 and input -1, 0.7 times 60 gives
      // 42, a backward force of 4200.
      if (fSpeed < kRestSpeed) afMul *= 1.2f * mpBody->GetMass();
    }
    mlDirection = -1;
  } else {
    // Forgetting the direction lets the next press count as a new start, with its stronger first
    // push.
    mlDirection = 0;
    return false;
  }

  // With mbPickAtPoint set no force is added, yet the direction is recorded and the move still
  // counts as handled.
  if (fSpeed < mfMaxSpeed && !mpPlayer->mbPickAtPoint) mpBody->AddForce(mvForward * (afMul * 100));
  return true;
}

bool cPlayerState_Push::OnMoveSideways(float afMul, float afTimeStep) {
  (void)afTimeStep;
  // The cap compares the whole velocity, so speed gained forwards also holds back sideways force.
  // There is no start push on this axis.
  if (mpBody && mpBody->GetLinearVelocity().Length() < mfMaxSpeed) mpBody->AddForce(mvRight * (afMul * 100));
  return true;
}

void cPlayerState_Push::OnStartExamine() {
  // Copied before the state change, so the shove does not depend on what leaving does to mpBody.
  kes::iPhysicsBody* pBody = mpBody;
  mpPlayer->ChangeState(mReturnState);
  if (pBody && mpPlayer->mbCanBeThrown) {
    mpPlayer->SetThrownBody(pBody);
    // Force grows with mass up to 40: mass 10 gets 2330, and mass 100 gets 9320, the same as mass
    // 40, so heavier bodies are thrown more slowly.
    pBody->AddForce(mvForward * (233 * std::min(pBody->GetMass(), 40.0f)));
  }
}
