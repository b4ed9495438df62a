/*
 * Handles an item's pick-up and its glow, reaching the player, camera and sounds through the
 * inventory's targets. Update runs a small state machine: while a glow rises or fades nothing else
 * happens, and otherwise a timed view test feeds one counter, which starts the glow or, after it,
 * makes the item ready to glow again. IsInView does that test from the cheapest check to the
 * dearest, ending with a ray that the callback class judges. Saving keeps the flashed state and
 * the distances, but not a glow in progress.
 */
#include "GameItem.h"

#include "Init.h"
#include "Inventory.h"
#include "ItemTargets.h"
#include "MapHandler.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

// The two distances are left to the owner: LoadFromSaveData passes them through a range check
// before the item takes them.
kBeginSerialize(cGameItem_SaveData, iGameEntity_SaveData)
kSerializeVar(mbHasBeenFlashed, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfEnterFlashDist, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfExitFlashDist, kes::eSerializeType_Float32)
kEndSerialize()

namespace {
constexpr int kCrossHairPickUp = 8;
/// Half the view cone in which an item can catch the eye.
const float kViewAngle = kes::cMath::ToRad(43);
}  // namespace

// Must run before every cast, as the callback object is reused and would still hold the last
// result.
void cGameItem_InViewRay::SetUp(kes::iPhysicsBody* apSkipBody) {
  mpSkipBody = apSkipBody;
  mbIntersected = false;
}

// Returning true lets the ray go on, false ends it: one blocker settles the answer. Hits with mfT
// outside 0 to 1 lie before the camera end or beyond the target and cannot hide the item.
bool cGameItem_InViewRay::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  if (apParams->mfT < 0 || apParams->mfT > 1) return true;
  if (apBody->IsCharacter() || apBody == mpSkipBody || !apBody->GetCollide() || !apBody->IsActive()) return true;
  mbIntersected = true;
  return false;
}

//-----------------------------------------------------------------------------------------

cGameItem::cGameItem(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Item;
  mfMaxInteractDist = 2;
  mfMaxExamineDist = 4;
  mbHasInteraction = true;
}

cGameItem::~cGameItem() {
  // Takes the item off the handler's list, which would otherwise keep a pointer to a deleted item.
  if (mpInit && mpInit->mpMapHandler) mpInit->mpMapHandler->RemoveGameItem(this);
}

void cGameItem::OnPlayerPick() {
  cItemTargets* pTargets = mpInit->mpInventory->GetTargets();
  // The limit itself counts as in reach: at the default of 2, a distance of 2 shows the crosshair
  // and 2.1 does not.
  if (pTargets->GetPickedDist() <= mfMaxInteractDist) pTargets->SetCrossHairState(kCrossHairPickUp);
}

void cGameItem::OnPlayerInteract() {
  cInventory* pInventory = mpInit->mpInventory;
  cItemTargets* pTargets = pInventory->GetTargets();
  if (pTargets->GetPickedDist() > mfMaxInteractDist) return;
  // A refused item stays in the map: nothing was picked up.
  if (!pInventory->AddItem(this)) return;
  pTargets->PlayGuiSound(msPickUpSound);
  // Just marks the item, which stays valid until this call is over.
  mbDestroyMe = true;
}

void cGameItem::Update(float afTimeStep) {
  if (!mbActive || !mpInit->mbFlashItems) return;

  // At rest the alpha is 0 and the step -1, so this is skipped. A glow begins with step 1, climbs
  // at 1.5 a second for about 0.67 seconds, turns, and fades at 0.8 a second for 1.25 seconds,
  // ending in the rest state again.
  if (mfFlashAlphaAdd > 0 || mfFlashAlpha > 0) {
    if (mfFlashAlphaAdd >= 0) {
      mfFlashAlpha += afTimeStep * mfFlashAlphaAdd * 1.5f;
      if (mfFlashAlpha >= 1) {
        mfFlashAlpha = 1;
        // The flipped sign is what selects the fading branch from the next step on.
        mfFlashAlphaAdd = -mfFlashAlphaAdd;
      }
    } else {
      mfFlashAlpha += afTimeStep * mfFlashAlphaAdd * 0.8f;
      if (mfFlashAlpha <= 0) mfFlashAlpha = 0;
    }
    return;
  }

  mfCheckTimer += afTimeStep;
  if (mfCheckTimer < mfCheckInterval) return;
  // Starts from 0 and drops the excess, so a long step of 0.2 seconds still counts as one test
  // worth 0.05.
  mfCheckTimer = 0;

  if (!mbHasBeenFlashed) {
    if (IsInView(mfEnterFlashDist)) {
      mfInViewCount += mfCheckInterval;
    } else {
      // A miss takes back one hit: hit, miss, hit gives 0.05, 0, 0.05 and no glow.
      mfInViewCount -= mfCheckInterval;
      if (mfInViewCount < 0) {
        mfInViewCount = 0;
        return;
      }
    }
    // Two tests in a row; the small margin keeps float sums of 0.05 from missing 0.1.
    if (mfInViewCount >= 0.1f - 1e-4f) {
      mfInViewCount = 0;
      // Set when the glow starts, not when it ends, so an item saved in the middle of it comes
      // back as flashed.
      mbHasBeenFlashed = true;
      mfFlashAlpha = 0;
      mfFlashAlphaAdd = 1;
    }
  } else {
    // The counter now runs the other way and adds up time out of view. The exit distance is longer
    // than the enter distance by default, 5 against 2, so a player who steps back to 3 and keeps
    // looking does not set it off again.
    if (IsInView(mfExitFlashDist)) {
      mfInViewCount -= mfCheckInterval;
      if (mfInViewCount < 0) {
        mfInViewCount = 0;
        return;
      }
    } else {
      mfInViewCount += mfCheckInterval;
    }
    // 0.75 / 0.05 makes 15 tests out of view, and each test in view takes one back.
    if (mfInViewCount >= 0.75f - 1e-4f) {
      mbHasBeenFlashed = false;
      mfInViewCount = 0;
    }
  }
}

bool cGameItem::IsInView(float afDist) {
  if (mvBodies.empty()) return false;
  kes::cCamera3D* pCamera = mpInit->mpInventory->GetTargets()->GetCamera();
  if (pCamera == nullptr) return false;

  kes::iPhysicsBody* pBody = mvBodies[0];
  const kes::cVector3f vCamPos = pCamera->GetPosition();
  const kes::cVector3f vPos = pBody->GetWorldPosition();
  kes::cVector3f vDir = vPos - vCamPos;
  const float fSqrDist = vDir.x * vDir.x + vDir.y * vDir.y + vDir.z * vDir.z;
  // Compares squares, so items too far away cost no square root.
  if (fSqrDist > afDist * afDist) return false;
  const float fLength = std::sqrt(fSqrDist);
  // With the camera on the body's position there is no direction, and dividing would give invalid
  // numbers.
  if (fLength > 1e-8f) vDir = vDir / fLength;
  // The angle is measured to one side of the view direction, so the whole cone is 86 degrees wide.
  if (kes::cMath::Vector3Angle(pCamera->GetForward(), vDir) > kViewAngle) return false;
  if (mbSkipRayCheck) return true;

  // Without a physics world nothing can block the view, so distance and angle decide.
  if (mpWorld == nullptr || mpWorld->GetPhysicsWorld() == nullptr) return true;
  // Aims at the middle of the mesh where there is one, as a body's position may lie elsewhere. The
  // target lies in or near the item's own body, hence its exclusion from the ray.
  const kes::cVector3f vTarget = mpMeshEntity ? mpMeshEntity->GetBoundingVolume()->GetWorldCenter() : vPos;
  mInViewRay.SetUp(pBody);
  mpWorld->GetPhysicsWorld()->CastRay(&mInViewRay, vCamPos, vTarget, false, false, false, false);
  return !mInViewRay.mbIntersected;
}

iGameEntity_SaveData* cGameItem::CreateSaveData() { return new cGameItem_SaveData(); }

void cGameItem::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  // The base part is written first and is kept even when the record is of another class.
  iGameEntity::SaveToSaveData(apSaveData);
  cGameItem_SaveData* pData = dynamic_cast<cGameItem_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mbHasBeenFlashed = mbHasBeenFlashed;
  pData->mfEnterFlashDist = mfEnterFlashDist;
  pData->mfExitFlashDist = mfExitFlashDist;
}

void cGameItem::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  cGameItem_SaveData* pData = dynamic_cast<cGameItem_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  mbHasBeenFlashed = pData->mbHasBeenFlashed;
  // Each entry joins a saved value with its allowed range and the member it is meant for, which
  // already holds the value to fall back on.
  const cSavedNumber vNumbers[] = {
      {"mfEnterFlashDist", pData->mfEnterFlashDist, kes::kDistanceRange, "longer than any map", mfEnterFlashDist},
      {"mfExitFlashDist", pData->mfExitFlashDist, kes::kDistanceRange, "longer than any map", mfExitFlashDist},
  };
  LoadSavedNumbers(vNumbers, pData->msReadFrom, msName, "the item keeps what its file gives");
}
