/*
 * Lets the player get onto a ladder area and gives the climb state what it works with. Setup takes
 * the facing and the top and bottom heights from the first body, so it has to run before the start
 * position is asked for; the area loader calls it once the ladder is created. Picking and
 * interacting both depend on InReach. Interacting then searches for a free start position and
 * hands the ladder to the climb state, and the destructor takes the player out of that state
 * again.
 */
#include "GameLadder.h"

#include <cmath>

#include "Init.h"
#include "Player.h"
#include "PlayerState_Climb.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

kBeginSerialize(cGameLadder_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVar(msAttachSound, kes::eSerializeType_String)
kSerializeVar(msClimbUpSound, kes::eSerializeType_String)
kSerializeVar(msClimbDownSound, kes::eSerializeType_String)
kEndSerialize()

namespace {
// The reach is compared in double precision so that a float distance of exactly 1.4 is within.
constexpr double kReach2D = 1.4;
constexpr float kMaxLookHeight = 1.1f;
// How far the start spot is raised at a time while something is in the way.
constexpr float kRaiseStep = 0.1f;
}  // namespace

cGameLadder::cGameLadder(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Ladder;
  // Without a game config the three sounds keep their initial values.
  if (apInit && apInit->mpGameConfig) {
    msAttachSound = apInit->mpGameConfig->GetString("Movement_Climb", "DefaultAttachSound", "");
    msClimbUpSound = apInit->mpGameConfig->GetString("Movement_Climb", "DefaultClimbUpSound", "");
    msClimbDownSound = apInit->mpGameConfig->GetString("Movement_Climb", "DefaultClimbDownSound", "");
  }
}

cGameLadder::~cGameLadder() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr || pPlayer->GetState() != ePlayerState_Climb) return;
  auto* pClimb = static_cast<cPlayerState_Climb*>(pPlayer->GetStateData(ePlayerState_Climb));
  // The player may be climbing another ladder, so the climb state is asked first. Without the
  // change it would go on using a deleted ladder.
  if (pClimb->IsLadder(this)) pPlayer->ChangeState(ePlayerState_Normal);
}

void cGameLadder::Setup() {
  if (mvBodies.empty() || mvBodies[0] == nullptr) return;
  kes::iPhysicsBody* pBody = mvBodies[0];
  const kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(pBody->GetWorldMatrix());
  // For a matrix without scaling, the rotation part of the inverse is the transposed rotation, so
  // its third row is the body's local z axis in world space.
  mvForward = kes::cVector3f(mtxInv.m[2][0], mtxInv.m[2][1], mtxInv.m[2][2]);
  // A box 4 high with its centre at 10 gets a top of 12 and a bottom of 8.
  const float fHalfHeight = GetAreaSize(this).y * 0.5f;
  const float fY = pBody->GetWorldPosition().y;
  mfMaxY = fY + fHalfHeight;
  mfMinY = fY - fHalfHeight;
}

// Places the body 0.6 of its width from the ladder's centre along mvForward, at the player's own
// height plus 0.05, then fits that height to the ladder. For a body 2 high on a ladder from 0 to
// 4, the centre goes no higher than 3.4; a player at 0.5 gives 0.55, whose lower end is below 0,
// so the height becomes 1.1. The bottom rule runs last and wins on a ladder too short for both.
kes::cVector3f cGameLadder::GetStartPosition() {
  kes::iCharacterBody* pCharBody = GetPlayer() ? GetPlayer()->GetCharacterBody() : nullptr;
  if (pCharBody == nullptr || mvBodies.empty()) return kes::cVector3f(0, 0, 0);
  const kes::cVector3f vSize = pCharBody->GetSize();
  const kes::cVector3f vLadder = mvBodies[0]->GetWorldPosition();
  kes::cVector3f vPos(vLadder.x + mvForward.x * vSize.x * 0.6f, pCharBody->GetPosition().y + 0.05f,
                      vLadder.z + mvForward.z * vSize.x * 0.6f);
  if (vPos.y > mfMaxY - 0.3f * vSize.y) vPos.y = mfMaxY - 0.3f * vSize.y;
  if (mfMinY > vPos.y - 0.5f * vSize.y) vPos.y = mfMinY + 0.5f * vSize.y + 0.1f;
  return vPos;
}

kes::cVector3f cGameLadder::GetStartRotation() {
  // mvForward points from the ladder towards the player's side, so it is reversed to look at the
  // ladder.
  return kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), mvForward * -1.0f);
}

float cGameLadder::GetHeight() {
  kes::iCharacterBody* pCharBody = GetPlayer() ? GetPlayer()->GetCharacterBody() : nullptr;
  return pCharBody ? GetPlayer()->GetPickedPos().y - pCharBody->GetPosition().y : 0;
}

float cGameLadder::GetDist2D() {
  kes::iCharacterBody* pCharBody = GetPlayer() ? GetPlayer()->GetCharacterBody() : nullptr;
  if (pCharBody == nullptr || mvBodies.empty()) return 0;
  const kes::cVector3f vDelta = pCharBody->GetPosition() - mvBodies[0]->GetWorldPosition();
  return std::sqrt(vDelta.x * vDelta.x + vDelta.z * vDelta.z);
}

bool cGameLadder::InReach() {
  // GetDist2D and GetHeight return 0 when there is no body, which would pass as within reach, so
  // those cases are turned down first.
  if (GetPlayer() == nullptr || GetPlayer()->GetCharacterBody() == nullptr || mvBodies.empty()) return false;
  // The bounds differ: a distance of exactly 1.4 is in, a height of exactly 1.1 is out.
  return static_cast<double>(GetDist2D()) <= kReach2D && std::fabs(GetHeight()) < kMaxLookHeight;
}

void cGameLadder::OnPlayerPick() {
  if (InReach()) SetPlayerCrossHair(eCrossHairState_Ladder);
}

void cGameLadder::OnPlayerInteract() {
  if (!InReach()) return;
  cPlayer* pPlayer = GetPlayer();
  pPlayer->SetIsUnderWater(false);
  pPlayer->ChangeMoveState(ePlayerMoveState_Walk);

  kes::iCharacterBody* pCharBody = pPlayer->GetCharacterBody();
  kes::cVector3f vStart = GetStartPosition();
  // An unchanged result means nothing pushed the body, which ends the search. Otherwise the start
  // itself is raised and tried again, not the pushed position, so x and z stay in front of the
  // ladder. Above the top the search gives up and the player does not start climbing.
  while (CharacterPushedClear(pCharBody, vStart) != vStart) {
    vStart.y += kRaiseStep;
    if (vStart.y > mfMaxY) return;
  }
  auto* pClimb = static_cast<cPlayerState_Climb*>(pPlayer->GetStateData(ePlayerState_Climb));
  // Set before the state change, so the climb state already has its ladder and start position when
  // it is entered.
  pClimb->SetLadder(this, vStart);
  pPlayer->ChangeState(ePlayerState_Climb);
}

void cGameLadder::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameLadder_SaveData*>(apSaveData);
  pData->mvSize = GetAreaSize(this);
  pData->msAttachSound = msAttachSound;
  pData->msClimbUpSound = msClimbUpSound;
  pData->msClimbDownSound = msClimbDownSound;
}

void cGameLadder::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameLadder_SaveData*>(apSaveData);
  msAttachSound = pData->msAttachSound;
  msClimbUpSound = pData->msClimbUpSound;
  msClimbDownSound = pData->msClimbDownSound;
}

kes::iEntity3D* cAreaLoader_GameLadder::Load(const kes::tString& asName, const kes::cVector3f& avSize,
                                             const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) {
  // A box without height or depth has no top, bottom or facing to climb by.
  if (!(avSize.x > 0 && avSize.y > 0 && avSize.z > 0)) {
    // The negated test above also turns down a NaN size, which a plain "<= 0" test would let
    // through.
    kes::Error("Ladder area '%s' has no proper size (%f, %f, %f)\n", asName.c_str(), avSize.x, avSize.y, avSize.z);
    return nullptr;
  }
  return iGameAreaLoader::Load(asName, avSize, a_mtxTransform, apWorld);
}
