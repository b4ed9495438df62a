// The enemy's senses: sight of the player, sound triggers, the flashlight, the door ahead and
// team mates near.

#include <cmath>

#include "GameEnemy.h"
#include "GameObject.h"
#include "GameSwingDoor.h"
#include "GameTrigger.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerHidden.h"
#include "graphics/Material.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "sound/SoundEntityData.h"
#include "system/Log.h"

/// The distance and effective sight distance of the last sight test of any enemy (debug view).
float gfCurrentViewDist = 0;
float gfCurrentMaxViewDist = 0;

namespace {

/// Offsets of the sight rays (right, up), in the target's size times 0.4.
const kes::cVector2f gvPosAdds[] = {{0, 0},       {0.5f, 0},      {-0.5f, 0}, {0, 1},     {0, -1},
                                    {0.25f, 0.25f}, {-0.25f, 0.25f}, {0.25f, 0}, {-0.25f, 0}};
// Must match the number of rows in gvPosAdds: LineOfSight indexes the table up to this count, so a
// larger value would read past its end.
constexpr int kPosAddNum = 9;
/// Within this distance no sight factor applies.
constexpr float kNearDist = 1.3f;
/// A pen's door open by more than this (radians, about ten degrees) lets the pen out.
constexpr float kPenOpenAngle = 0.17f;
/// A noise within this distance of the middle of a pen's door is made at the door: a knock, a
/// bang, a thing thrown at it or a jump against it, not a walk through the room before it.
constexpr float kPenNoiseDist = 1.2f;

// The cast is unchecked, so a body's user data must be an iGameEntity or null. Callers test for
// null before they use the result.
iGameEntity* EntityOf(kes::iPhysicsBody* apBody) { return static_cast<iGameEntity*>(apBody->GetUserData()); }

/// True when every sub mesh lets the eye through: no material, transparent or alpha-tested.
bool SeeThrough(kes::cMeshEntity* apMesh) {
  // A mesh without sub meshes passes the loop and counts as see-through, while a single opaque sub
  // mesh is enough to block the view.
  for (int i = 0; i < apMesh->GetSubMeshEntityNum(); ++i) {
    kes::iMaterial* pMat = apMesh->GetSubMeshEntity(i)->GetMaterial();
    if (pMat && !pMat->IsTransperant() && !pMat->GetHasAlpha()) return false;
  }
  return true;
}

}  // namespace

//-----------------------------------------------------------------------------------------
// Ray callbacks

void cLineOfSightRayCallback::Reset(cInit* apInit) {
  // The flag stays set once a ray has hit, so Reset has to run before every ray; LineOfSight calls
  // it inside its loop.
  mbIntersected = false;
  mpSkipBody = nullptr;
  // The body the player holds does not hide the player.
  if (apInit && apInit->mpPlayer && apInit->mpPlayer->GetState() == ePlayerState_Grab)
    mpSkipBody = apInit->mpPlayer->GetHeldBody();
}

// Returning true lets the ray go on past this body; returning false ends it with the sight
// blocked.
bool cLineOfSightRayCallback::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apParams;
  // Character bodies never block, which keeps the watcher's and the player's own bodies from
  // ending the ray.
  if (!apBody->GetCollide() || apBody->IsCharacter() || apBody == mpSkipBody) return true;
  iGameEntity* pEntity = EntityOf(apBody);
  // Only an entity with a mesh can be looked through. A body with no entity or no mesh falls on to
  // the blocking case.
  if (pEntity && pEntity->GetMeshEntity() && SeeThrough(pEntity->GetMeshEntity())) return true;
  mbIntersected = true;
  return false;
}

bool cEnemyCheckForDoor::CheckDoor(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart,
                                   const kes::cVector3f& avEnd) {
  // Clears the answer of the ray before, so a null world reports no door instead of an old hit.
  mbIntersected = false;
  if (apWorld) apWorld->CastRay(this, avStart, avEnd, false, false, false, true);
  return mbIntersected;
}

namespace {
/// A static body counts only as a swing door or a breakable object.
bool IsDoorLike(iGameEntity* apEntity) {
  if (apEntity->GetType() == eGameEntityType_SwingDoor) return true;
  if (apEntity->GetType() != eGameEntityType_Object) return false;
  // The type value alone does not prove the class, so a failed cast also counts as not breakable.
  auto* pObject = dynamic_cast<cGameObject*>(apEntity);
  return pObject && pObject->GetBreakProps().mbActive;
}
}  // namespace

bool cEnemyCheckForDoor::BeforeIntersect(kes::iPhysicsBody* apBody) {
  iGameEntity* pEntity = EntityOf(apBody);
  if (pEntity == nullptr) return false;
  // Mass 0 marks a static body. A movable body with an entity passes whatever its type, so a crate
  // in the way counts like a door.
  return apBody->GetMass() != 0 || IsDoorLike(pEntity);
}

bool cEnemyCheckForDoor::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  // mfT is the place of the hit along the ray, 0 at the start and 1 at the end. On the 0.4 long
  // ray of CheckForDoor, 0.5 lies 0.2 ahead of the start, and 1.5 is beyond the end and is passed
  // over.
  if (apParams->mfT < 0 || apParams->mfT > 1) return true;
  iGameEntity* pEntity = EntityOf(apBody);
  if (pEntity == nullptr) return true;
  if (apBody->GetMass() == 0 && !IsDoorLike(pEntity)) return true;
  mbIntersected = true;
  return false;
}

//-----------------------------------------------------------------------------------------
// Sight

bool iGameEnemy::CanSeePlayer() {
  // Casts no ray: it reads the flag left by the last test in UpdateCheckForPlayer. Death and the
  // pre-update are asked again here because they can change between two tests.
  if (!mbSeesPlayer || mpInit == nullptr || mpInit->mpPlayer == nullptr) return false;
  if (mpInit->mpPlayer->IsDead()) return false;
  return !(mpInit->mpMapHandler && mpInit->mpMapHandler->mbPreUpdating);
}

void iGameEnemy::UpdateCheckForPlayer(float afTimeStep) {
  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  kes::iCharacterBody* pPlayerBody = pPlayer ? pPlayer->GetCharacterBody() : nullptr;
  if ((mpInit->mpMapHandler && mpInit->mpMapHandler->mbPreUpdating) || pPlayer == nullptr || pPlayer->IsDead() ||
      !mbUsesTriggers || IsPenned() || mfHealth <= 0 || pPlayerBody == nullptr || mpCharBody == nullptr) {
    mbSeesPlayer = false;
    return;
  }
  // Runs down on every call, ahead of the rate check, so it measures time and not the number of
  // sight tests.
  if (mfTrackLostPlayerTime > 0) mfTrackLostPlayerTime -= afTimeStep;
  // Spreads the costly tests out over time. With a rate of 0.25 and steps of 0.125, two calls only
  // add time and the third one tests.
  if (mfCheckForPlayerCount < mfCheckForPlayerRate) {
    mfCheckForPlayerCount += afTimeStep;
    return;
  }
  mfCheckForPlayerCount = 0;

  float fDist = (mpCharBody->GetPosition() - pPlayerBody->GetPosition()).Length();
  // True when the two bounding spheres touch. LineOfSight then skips the view angle, so a player
  // pressed against the enemy's back can still be noticed.
  bool bClose = fDist <= mpCharBody->GetBody()->GetBoundingVolume()->GetRadius() +
                             pPlayerBody->GetBody()->GetBoundingVolume()->GetRadius();

  // LineOfSight reads mfFOV from the member, so the factors below are written into the members and
  // undone right after the test. A return added in between would leave the enemy short-sighted for
  // good, and more so with each test.
  const float fOldSeeDist = mfMaxSeeDist;
  const float fOldFOV = mfFOV;
  // The factors make it harder to discover the player, not to keep him in view: once seen, the
  // full distance and angle apply, even if he steps into the shadows.
  if (!mbSeesPlayer && fDist > kNearDist) {
    if (mpInit->mDifficulty == eGameDifficulty_Easy) {
      mfMaxSeeDist *= 0.6f;
      mfFOV *= 0.6f;
    }
    cPlayerHidden* pHidden = pPlayer->GetHidden();
    if (pHidden && pHidden->IsHidden()) {
      // The factors multiply. With a sight distance of 20, a hidden player on easy is noticed
      // within 20 * 0.6 * 0.25 = 3.
      mfMaxSeeDist *= 0.25f;
      mfFOV *= 0.36f;
    } else if (pHidden && pHidden->InShadows()) {
      // In the shadows a crouching player cuts a sight distance of 20 to 13, and one in another
      // move state cuts it to 17.
      if (pPlayer->GetMoveState() == ePlayerMoveState_Crouch) {
        mfFOV *= 0.6f;
        mfMaxSeeDist *= 0.65f;
      } else {
        mfFOV *= 0.8f;
        mfMaxSeeDist *= 0.85f;
      }
    }
  }
  const float fSeeDist = mfMaxSeeDist;
  gfCurrentViewDist = fDist;
  gfCurrentMaxViewDist = fSeeDist;

  // The distance is tested first, so no rays are cast for a player out of range.
  bool bSeen = fDist <= fSeeDist && LineOfSight(pPlayerBody->GetPosition(), pPlayerBody->GetSize(), bClose);
  mfMaxSeeDist = fOldSeeDist;
  mfFOV = fOldFOV;

  if (bSeen) {
    // A hit adds one and a miss takes one away. With three needed, the run hit, hit, miss, hit,
    // hit counts 1, 2, 1, 2, 3 and sees the player on the fifth test.
    ++mlPlayerInLOSCount;
    if (mlPlayerInLOSCount >= mlPlayerInLOSNeeded) {
      // The cap keeps a long sighting from piling up: after one miss, a single hit is enough to
      // see the player again.
      mlPlayerInLOSCount = mlPlayerInLOSNeeded;
      if (!mbSeesPlayer) {
        // Falls from 1 at the enemy to 0 at the edge of the reduced sight distance: at distance 5
        // it is 0.75 for a sight distance of 20, but 0.5 for 10. The test for 0 keeps the division
        // valid.
        float fChance = fDist > fSeeDist || fSeeDist <= 0 ? 0 : 1 - fDist / fSeeDist;
        // Runs once per sighting, and before mbSeesPlayer and mvLastPlayerPos are set: inside
        // OnSeePlayer, CanSeePlayer still returns false and the position has to come from the
        // argument.
        if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnSeePlayer(pPlayerBody->GetPosition(), fChance);
        if (pPlayer->GetHidden()) pPlayer->GetHidden()->UnHide();
      }
      mvLastPlayerPos = pPlayerBody->GetFeetPosition();
      mbSeesPlayer = true;
      mfTrackLostPlayerTime = 1.5f;
    }
  } else {
    if (mlPlayerInLOSCount > 0) --mlPlayerInLOSCount;
    // For 1.5 seconds after the last sighting the remembered position still follows the player out
    // of view, so the enemy can follow him round a corner.
    if (mfTrackLostPlayerTime > 0) mvLastPlayerPos = pPlayerBody->GetFeetPosition();
    // A single miss ends the sighting, although the count above only drops by one.
    mbSeesPlayer = false;
  }
}

bool iGameEnemy::LineOfSight(const kes::cVector3f& avTarget, const kes::cVector3f& avTargetSize, bool abClose) {
  if (mpCharBody == nullptr) return false;
  kes::iPhysicsWorld* pPhysics = CurrentPhysics();
  if (pPhysics == nullptr) return false;
  // The eye sits 0.1 below the top of the body: for a height of 1.8 that is 0.8 above the centre.
  kes::cVector3f vEye = mpCharBody->GetPosition() + kes::cVector3f(0, mpCharBody->GetSize().y * 0.5f - 0.1f, 0);
  kes::cVector3f vDir = avTarget - vEye;
  if (vDir.Length() > 1e-8f) vDir.Normalise();
  kes::cVector3f vUp(0, 1, 0);
  // Not normalised: the steeper the look up or down, the shorter this gets, and the side rays draw
  // in towards the middle one.
  kes::cVector3f vRight = kes::cMath::Vector3Cross(vDir, vUp);

  // A field of view of a full turn or more sees all round and needs no angle test.
  if (mfFOV < 6.2831855f && !abClose) {
    kes::cVector3f vDirAngles = kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), vDir);
    kes::cVector3f vFwdAngles = kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), mpCharBody->GetForward());
    float fYawDiff = kes::cMath::GetAngleDistanceRad(vDirAngles.y, vFwdAngles.y);
    float fPitchDiff = kes::cMath::GetAngleDistanceRad(vDirAngles.x, vFwdAngles.x);
    // The field of view is the whole angle, so half of it lies on each side: 2 radians allow 1 to
    // the left and 1 to the right. The pitch limit is scaled further by mfFOVHeightMul.
    if (std::fabs(fYawDiff) > 0.5f * mfFOV) return false;
    if (std::fabs(fPitchDiff) > 0.5f * mfFOV * mfFOVHeightMul) return false;
  }

  // Two of the nine rays must be clear, so one narrow gap does not give the player away. The loop
  // stops at the second clear ray.
  int lClear = 0;
  for (int i = 0; i < kPosAddNum; ++i) {
    // The same offset is added at both ends, so the rays run parallel. For a target 1.8 high, the
    // top ray lies 0.72 above the middle one.
    kes::cVector3f vAdd = vUp * (gvPosAdds[i].y * 0.4f * avTargetSize.y) + vRight * (gvPosAdds[i].x * 0.4f * avTargetSize.x);
    mLineOfSightCallback.Reset(mpInit);
    pPhysics->CastRay(&mLineOfSightCallback, vEye + vAdd, avTarget + vAdd, false, false, false);
    if (!mLineOfSightCallback.Intersected() && ++lClear >= 2) return true;
  }
  return false;
}

//-----------------------------------------------------------------------------------------
// Hearing, flashlight, door and team mates

bool iGameEnemy::HandleTrigger(cGameTrigger* apTrigger) {
  if (apTrigger == nullptr) return false;
  if (apTrigger->mType != eGameTriggerType_Sound) return true;
  return HandleSoundTrigger(apTrigger);
}

bool iGameEnemy::HandleSoundTrigger(cGameTrigger* apTrigger) {
  // EndBlow sets this pause, so the enemy is deaf for a while after its own blow.
  if (mfHearPauseTime > 0) return false;
  auto* pSoundTrigger = dynamic_cast<cGameTrigger_Sound*>(apTrigger);
  if (pSoundTrigger == nullptr || pSoundTrigger->mpSound == nullptr) return false;
  // For a penned enemy only the place of the noise counts; its volume is not looked at.
  if (IsPenned()) return NoiseAtPenDoor(apTrigger->GetWorldPosition());
  kes::cSoundEntityData* pData = pSoundTrigger->mpSound;
  float fDist = (GetPosition() - apTrigger->GetWorldPosition()).Length();
  float fRange = pData->GetMaxDistance() - pData->GetMinDistance();
  // Equal distances: full volume up to them, nothing beyond.
  float fFall = fRange > 0 ? kes::cMath::Clamp((fDist - pData->GetMinDistance()) / fRange, 0.0f, 1.0f)
                           : (fDist <= pData->GetMinDistance() ? 0.0f : 1.0f);
  // The volume falls in a straight line between the two distances. With minimum 2, maximum 10 and
  // volume 0.8, a noise at distance 4 has a fall of 0.25 and arrives as 0.6.
  float fVolume = pData->GetVolume() * (1 - fFall);
  if (fVolume <= 0) return false;
  iGameEnemyState* pState = GetState(mlCurrentState);
  return pState ? pState->OnHearNoise(apTrigger->GetWorldPosition(), fVolume) : false;
}

void iGameEnemy::OnFlashlight(const kes::cVector3f& avPosition) {
  if (IsPenned()) return;
  if (iGameEnemyState* pState = GetState(mlCurrentState)) pState->OnFlashlight(avPosition);
}

bool iGameEnemy::CheckForDoor() {
  if (mpCharBody == nullptr) return false;
  kes::cVector3f vFwd = mpCharBody->GetForward();
  // Starts 0.1 inside the body's front, so a door touching the body is still crossed. With a width
  // of 0.8 the ray runs from 0.3 to 0.7 ahead of the centre.
  kes::cVector3f vStart = mpCharBody->GetPosition() + vFwd * (mpCharBody->GetSize().x * 0.5f - 0.1f);
  return mDoorCallback.CheckDoor(CurrentPhysics(), vStart, vStart + vFwd * 0.4f);
}

bool iGameEnemy::CheckForTeamMate(float afDist, bool abCheckIfFighting) {
  if (mpInit == nullptr || mpInit->mpMapHandler == nullptr || mpCharBody == nullptr) return false;
  kes::cVector3f vFeet = mpCharBody->GetFeetPosition();
  tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
  while (it.HasNext()) {
    iGameEnemy* pEnemy = it.Next();
    // Only living, active enemies of the same type count as team mates, and never the enemy
    // itself.
    if (pEnemy == this || pEnemy->msEnemyType != msEnemyType || !pEnemy->IsActive() || pEnemy->GetHealth() <= 0)
      continue;
    if (abCheckIfFighting && !pEnemy->IsFighting()) continue;
    if ((pEnemy->GetPosition() - vFeet).Length() <= afDist) return true;
  }
  return false;
}

//-----------------------------------------------------------------------------------------
// The pen

void iGameEnemy::UpdatePen() {
  // An empty door name means that the enemy is not penned.
  if (msPenDoor.empty() || mfHealth <= 0 || mpInit == nullptr || mpInit->mpMapHandler == nullptr) return;
  auto* pDoor = dynamic_cast<cGameSwingDoor*>(mpInit->mpMapHandler->GetGameEntity(msPenDoor, false));
  // A wrong name or an entity of another class would hold the enemy for ever, so it is freed here,
  // alone and without being shown the player.
  if (pDoor == nullptr) {
    kes::Warning("Enemy '%s' is penned behind '%s', which is no door of the map: it goes free\n", msName.c_str(),
                 msPenDoor.c_str());
    msPenDoor.clear();
    return;
  }
  // A broken door, or one joint turned far enough either way, opens the pen.
  bool bOpen = pDoor->IsBroken();
  for (kes::iPhysicsJoint* pJoint : pDoor->GetJoints())
    if (pJoint && std::fabs(pJoint->GetAngle()) > kPenOpenAngle) bOpen = true;
  // The way out is open already, so the lock is left as it is.
  if (bOpen) FreePen(false);
}

bool iGameEnemy::NoiseAtPenDoor(const kes::cVector3f& avSource) {
  auto* pDoor = dynamic_cast<cGameSwingDoor*>(mpInit->mpMapHandler->GetGameEntity(msPenDoor, false));
  kes::iPhysicsBody* pLeaf = pDoor ? pDoor->GetDynamicBody() : nullptr;
  // Without a door leaf the noise frees nobody; UpdatePen deals with a name that fits no door.
  if (pLeaf == nullptr || (pLeaf->GetWorldPosition() - avSource).Length() > kPenNoiseDist) return false;
  FreePen(true);
  return true;
}

void iGameEnemy::FreePen(bool abUnbolt) {
  // A copy is needed: the loop below clears this enemy's own msPenDoor, and the enemies after it
  // are still compared with the name.
  const kes::tString sDoor = msPenDoor;
  if (abUnbolt) {
    // The noise sets the pen against the door until its bolt gives.
    if (auto* pDoor = dynamic_cast<cGameSwingDoor*>(mpInit->mpMapHandler->GetGameEntity(sDoor, false)))
      pDoor->SetLocked(false);
  }
  kes::Log("The enemies penned behind '%s' are let out\n", sDoor.c_str());
  std::vector<iGameEnemy*> vPen;
  for (tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator(); it.HasNext();) {
    iGameEnemy* pEnemy = it.Next();
    // One door can hold several enemies, and all of them are freed together, this one included.
    if (pEnemy->msPenDoor != sDoor) continue;
    pEnemy->msPenDoor.clear();
    // Gathered first and shown the player afterwards, when no name is left to clear: HuntWhenCalm,
    // for one, ignores an enemy that is still penned.
    vPen.push_back(pEnemy);
  }
  // Out of the pen they know where the player is, whatever their senses would tell them.
  kes::iCharacterBody* pPlayerBody = mpInit->mpPlayer ? mpInit->mpPlayer->GetCharacterBody() : nullptr;
  // The pen stays open even if there is no living player to show.
  if (pPlayerBody == nullptr || mpInit->mpPlayer->IsDead()) return;
  for (iGameEnemy* pEnemy : vPen)
    if (pEnemy->IsActive() && pEnemy->GetHealth() > 0) pEnemy->ShowPlayer(pPlayerBody->GetFeetPosition());
}
