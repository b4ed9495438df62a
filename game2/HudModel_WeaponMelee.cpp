/*
 * Turns mouse gestures into melee swings and works out what each swing strikes. A press makes the
 * weapon ready, OnMouseMove picks an attack and later lets it go, and UpdatePoseMatrix moves the
 * model, runs the hit test once per swing and starts the way back. Movements begin in StartMove,
 * which stores the two poses to blend and the speed. The hit test takes enemies first, then other
 * bodies inside the box, then a straight ray. Several methods index mvAttacks with
 * mlCurrentAttack, which must stay within the list.
 */
#include "HudModel_WeaponMelee.h"

#include <set>

#include "GameEnemy.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerHidden.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "input/Input.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"
#include "physics/SurfaceData.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

namespace {

// The movement along one axis in a single call has to exceed this to count as a gesture; exactly
// 0.015 doesn't.
constexpr float kGestureThreshold = 0.015f;
/// Speed (progress per second) of a return to the equip pose.
constexpr float kReturnSpeed = 2;
/// Squared distances start from here when looking for the nearest hit.
constexpr float kFarSqr = 9999;

// The result can be null even with the engine running, when no world is loaded, so callers check
// it.
kes::cWorld3D* CurrentWorld(cInit* apInit) {
  return apInit && apInit->mpGame ? apInit->mpGame->GetScene()->GetWorld3D() : nullptr;
}

}  // namespace

cHudModel_WeaponMelee::cHudModel_WeaponMelee(const kes::tString& asFile)
    : iHudModel(ePlayerHandType_WeaponMelee), msFile(asFile) {
  // The rays look for ordinary bodies; enemies get a pass of their own in Attack.
  mRayCallback.mbSkipCharacters = true;
}

void cHudModel_WeaponMelee::LoadData(TiXmlElement* apRoot) {
  ReadMeleeElements(apRoot, msFile, mbDrawDebug, mvAttacks);
}

void cHudModel_WeaponMelee::ResetExtraData() {
  mSwingState = eMeleeSwingState_Idle;
  mfSwingTime = 0;
  mlCurrentAttack = 0;
  mbButtonDown = false;
  mbAttacked = false;
  m_mtxPrevPose = kes::cMatrixf::Identity;
  m_mtxNextPose = kes::cMatrixf::Identity;
  // Kept positive, since a negative speed marks a movement without length.
  mfSwingSpeed = 1;
}

void cHudModel_WeaponMelee::LoadExtraEntites() {
  kes::cWorld3D* pWorld = CurrentWorld(mpInit);
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  for (cMeleeWeaponAttack& attack : mvAttacks) {
    // Each attack gets its own shape, sized by its mvDamageSize. Without a physics world the
    // pointer stays null and Attack returns early.
    if (pPhysicsWorld) attack.mpCollider = pPhysicsWorld->CreateBoxShape(attack.mvDamageSize, nullptr);
    if (mpInit == nullptr) continue;
    // Loaded while the weapon enters the world, so the first swing doesn't have to wait for them.
    mpInit->PreloadParticleSystem(attack.msHitPS);
    mpInit->PreloadSoundEntityData(attack.msHitSound);
    mpInit->PreloadSoundEntityData(attack.msSwingSound);
    mpInit->PreloadSoundEntityData(attack.msChargeSound);
  }
}

void cHudModel_WeaponMelee::DestroyExtraEntities() {
  kes::cWorld3D* pWorld = CurrentWorld(mpInit);
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  for (cMeleeWeaponAttack& attack : mvAttacks) {
    if (pPhysicsWorld && attack.mpCollider) pPhysicsWorld->DestroyShape(attack.mpCollider);
    // Cleared even when there is no physics world to destroy the shape in, so Attack can't use one
    // from a world that is gone.
    attack.mpCollider = nullptr;
  }
}

//---------------------------------------------------------------------------------------
// The swing

bool cHudModel_WeaponMelee::IsSimple() const { return mpInit && mpInit->mbSimpleWeaponSwing; }

bool cHudModel_WeaponMelee::InputHeld(const char* asAction) const {
  return mpInit && mpInit->mpGame && mpInit->mpGame->GetInput()->IsTriggerd(asAction);
}

// Ready doesn't count: the button is down, but no movement has begun.
bool cHudModel_WeaponMelee::IsAttacking() const {
  return mSwingState == eMeleeSwingState_Charging || mSwingState == eMeleeSwingState_Charged ||
         mSwingState == eMeleeSwingState_Swinging || mSwingState == eMeleeSwingState_Returning;
}

// Begins a blend between two poses at progress 0. The speed is in progress per second, so a length
// of 0.5 gives 2. A length of 0 or less gives -1, which UpdatePoseMatrix reads as "finish now".
void cHudModel_WeaponMelee::StartMove(eMeleeSwingState aState, const kes::cMatrixf& a_mtxFrom,
                                      const kes::cMatrixf& a_mtxTo, float afLength) {
  mSwingState = aState;
  mfSwingTime = 0;
  // A movement without length is over at the next step, never a division by zero.
  mfSwingSpeed = afLength > 0 ? 1 / afLength : -1;
  // This copy must come first: callers pass m_mtxNextPose itself as a_mtxFrom, and the next line
  // overwrites it.
  m_mtxPrevPose = a_mtxFrom;
  m_mtxNextPose = a_mtxTo;
}

void cHudModel_WeaponMelee::OnAttackDown() {
  // Both the hands' state and the swing must be idle, so a press in the middle of a swing is
  // dropped and not remembered.
  if (mState != eHudModelState_Idle || mSwingState != eMeleeSwingState_Idle) return;
  mSwingState = eMeleeSwingState_Ready;
  mfSwingTime = 0;
  mbButtonDown = true;
}

void cHudModel_WeaponMelee::OnAttackUp() {
  // In gesture mode, letting go before the blow cancels the attack, and the return takes half a
  // second. A swing already under way runs to its end. In simple mode the attack carries on
  // without the button.
  if (!IsSimple() && (mSwingState == eMeleeSwingState_Ready || mSwingState == eMeleeSwingState_Charging ||
                      mSwingState == eMeleeSwingState_Charged)) {
    StartMove(eMeleeSwingState_Returning, m_mtxNextPose, mEquipPose.ToMatrix(), 1 / kReturnSpeed);
  }
  mbButtonDown = false;
}

// Called from the charged state, where m_mtxNextPose is the pose the weapon is held at, so the
// swing starts from there. Striking also ends the player's hiding.
void cHudModel_WeaponMelee::Release() {
  const cMeleeWeaponAttack& attack = mvAttacks[mlCurrentAttack];
  StartMove(eMeleeSwingState_Swinging, m_mtxNextPose, attack.mEndPose.ToMatrix(), attack.mfAttackLength);
  PlaySound(attack.msSwingSound);
  if (mpInit && mpInit->mpPlayer) mpInit->mpPlayer->GetHidden()->UnHide();
}

// Steps the swing on from ready and from charged. In simple mode the size of the movement doesn't
// matter: each call may take the next step, even with no movement. In gesture mode the direction
// chooses the attack and the opposite direction releases it.
bool cHudModel_WeaponMelee::OnMouseMove(const kes::cVector2f& avMovement) {
  const bool bSimple = IsSimple();
  if (mSwingState == eMeleeSwingState_Idle) return true;
  if (!mbButtonDown && !bSimple) return true;
  const float fX = avMovement.x, fY = avMovement.y;

  // The x axis is tested first, so a movement of (0.02, 0.05) picks attack 0 and not 2. Movement
  // toward negative y alone picks nothing.
  if (mSwingState == eMeleeSwingState_Ready) {
    int lChoice = -1;
    if (bSimple) {
      lChoice = 0;
    } else if (fX > kGestureThreshold) {
      lChoice = 0;
    } else if (fX < -kGestureThreshold) {
      lChoice = 1;
    } else if (fY > kGestureThreshold) {
      lChoice = 2;
    } else {
      return false;
    }
    // A weapon without that attack ignores the gesture and stays ready.
    if (lChoice >= static_cast<int>(mvAttacks.size())) return bSimple;
    // Set after the range check, so the index stays valid for the methods that use it.
    mlCurrentAttack = lChoice;
    const cMeleeWeaponAttack& attack = mvAttacks[mlCurrentAttack];
    StartMove(eMeleeSwingState_Charging, mEquipPose.ToMatrix(), attack.mStartPose.ToMatrix(), attack.mfChargeLength);
    PlaySound(attack.msChargeSound);
  } else if (mSwingState == eMeleeSwingState_Charged) {
    // Holding "Examine" keeps the weapon drawn back, whatever the mouse does.
    if (InputHeld("Examine")) return true;
    if (bSimple) {
      // With three attacks, simple mode charges attack 0, moves on to the start pose of attack 2,
      // charges that and then strikes with it. Holding "Interact" strikes with attack 0 at once,
      // and a weapon with fewer than three attacks does so anyway.
      if (mlCurrentAttack == 2 || InputHeld("Interact")) {
        Release();
      } else if (mvAttacks.size() > 2) {
        const cMeleeWeaponAttack& current = mvAttacks[mlCurrentAttack];
        StartMove(eMeleeSwingState_Charging, current.mStartPose.ToMatrix(), mvAttacks[2].mStartPose.ToMatrix(),
                  current.mfChargeLength);
        // With the index at 2, the next call in the charged state releases the blow and doesn't
        // charge again.
        mlCurrentAttack = 2;
      } else {
        Release();
      }
    } else if ((mlCurrentAttack == 0 && fX < -kGestureThreshold) || (mlCurrentAttack == 1 && fX > kGestureThreshold) ||
               (mlCurrentAttack == 2 && fY < -kGestureThreshold)) {
      // The blow goes against the drawing back: attack 0, charged by an x of 0.02, is let go by an
      // x of -0.02.
      Release();
    }
  }
  return bSimple;
}

bool cHudModel_WeaponMelee::UpdatePoseMatrix(kes::cMatrixf& a_mtxPose, float afTimeStep) {
  // In these states no movement is running, so the pose is left to the hands.
  if (mSwingState == eMeleeSwingState_Idle || mSwingState == eMeleeSwingState_Ready) return false;
  // Uses the progress from before this step, so the first update of a movement shows its starting
  // pose exactly. The clamp keeps the blend from running past the goal.
  a_mtxPose = kes::cMath::MatrixSlerp(std::min(1.0f, mfSwingTime), m_mtxPrevPose, m_mtxNextPose, true);

  mfSwingTime = mfSwingSpeed < 0 ? 1 : mfSwingTime + afTimeStep * mfSwingSpeed;
  // Tested before the end of the movement is handled, so a swing that finishes in one step still
  // strikes. With a speed of 2, steps of 0.1 seconds and a TimeOfAttack of 0.5, progress goes 0.2,
  // 0.4, 0.6 and the hit falls on the third step. mbAttacked keeps later steps from striking
  // again.
  if (mSwingState == eMeleeSwingState_Swinging && !mbAttacked &&
      mfSwingTime >= mvAttacks[mlCurrentAttack].mfTimeOfAttack) {
    Attack();
    mbAttacked = true;
  }
  if (mfSwingTime >= 1) {
    mfSwingTime = 1;
    switch (mSwingState) {
      case eMeleeSwingState_Returning:
        // With the button still held, the next gesture can start without a new press.
        mSwingState = mbButtonDown ? eMeleeSwingState_Ready : eMeleeSwingState_Idle;
        break;
      case eMeleeSwingState_Swinging:
        // Armed again for the next swing.
        mbAttacked = false;
        StartMove(eMeleeSwingState_Returning, m_mtxNextPose, mEquipPose.ToMatrix(), 1 / kReturnSpeed);
        break;
      case eMeleeSwingState_Charging:
        // Progress stays at 1 from here on, which holds the start pose until OnMouseMove or
        // OnAttackUp begins another movement.
        mSwingState = eMeleeSwingState_Charged;
        break;
      default:
        break;
    }
  }
  return true;
}

//---------------------------------------------------------------------------------------
// The hit

kes::cMatrixf cHudModel_WeaponMelee::BoxMatrix(const cMeleeWeaponAttack& aAttack) {
  // Player and camera are not checked here; Attack and PostSceneDraw do that before they call.
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  kes::cMatrixf mtxBox = kes::cMath::MatrixRotate(
      kes::cVector3f(pCamera->GetPitch(), pCamera->GetYaw(), pCamera->GetRoll()), kes::eEulerRotationOrder_XYZ);
  // The box's centre lies mfDamageRange ahead of the camera, and the box turns with the view.
  mtxBox.SetTranslation(pCamera->GetPosition() + pCamera->GetForward() * aAttack.mfDamageRange);
  return mtxBox;
}

// Runs the hit test for the current attack at the camera's present position. It does nothing
// without a physics world, a player with a camera, or the attack's shape. One swing can strike
// several enemies and bodies, but only one surface effect follows, at the nearest body hit.
void cHudModel_WeaponMelee::Attack() {
  kes::cWorld3D* pWorld = CurrentWorld(mpInit);
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr || mpInit->mpPlayer == nullptr || mpInit->mpPlayer->GetCamera() == nullptr) return;
  cMeleeWeaponAttack& attack = mvAttacks[mlCurrentAttack];
  if (attack.mpCollider == nullptr) return;

  // Damage and scripts run during the test may ask whether a swing is under way.
  struct sAttackFlag {
    cInit* mpInit;
    explicit sAttackFlag(cInit* apInit) : mpInit(apInit) { mpInit->mbMeleeAttackActive = true; }
    // Lowered by the destructor, so the flag falls however the function is left.
    ~sAttackFlag() { mpInit->mbMeleeAttackActive = false; }
  } attackFlag(mpInit);

  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  const kes::cVector3f vCamPos = pCamera->GetPosition();
  const kes::cVector3f vForward = pCamera->GetForward();
  const kes::cMatrixf mtxBox = BoxMatrix(attack);
  const kes::cVector3f vCenter = mtxBox.GetTranslation();
  // A copy is moved, so the attack's own volume keeps its place.
  kes::cBoundingVolume testBV = attack.mBV;
  testBV.SetPosition(vCenter);

  bool bHit = false;
  float fNearestSqr = kFarSqr;
  kes::cVector3f vHitPos = vCenter;
  // Set by the body and ray tests only. An enemy hit leaves it null and shows the enemy's own
  // effect instead.
  kes::iPhysicsMaterial* pHitMaterial = nullptr;

  // Enemies: no line of sight needed, half the impulse, and a turn about the camera's up axis.
  if (mpInit->mpMapHandler) {
    tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
    while (it.HasNext()) {
      iGameEnemy* pEnemy = it.Next();
      kes::iCharacterBody* pCharBody = pEnemy->GetCharacterBody();
      kes::iPhysicsBody* pBody = pCharBody ? pCharBody->GetBody() : nullptr;
      if (pBody == nullptr || !pCharBody->IsActive()) continue;
      // The cheap volume test comes before the exact shape test to sort out distant enemies.
      if (!kes::cMath::CheckCollisionBV(testBV, *pBody->GetBoundingVolume())) continue;
      kes::cMeshEntity* pMesh = pEnemy->GetMeshEntity();
      bool bContact = false;
      std::vector<kes::cVector3f> vContacts;
      if (pMesh) {
        bContact = pMesh->CheckColliderShapeCollision(pPhysicsWorld, attack.mpCollider, mtxBox, &vContacts, nullptr);
      } else {
        // An enemy without a mesh is struck on its character body.
        kes::cCollideData data;
        data.SetMaxSize(1);
        bContact = pPhysicsWorld->CheckShapeCollision(pBody->GetShape(), pBody->GetLocalMatrix(), attack.mpCollider,
                                                      mtxBox, data, 1);
        if (bContact && data.mlNumOfPoints > 0) vContacts.push_back(data.mvContactPoints[0].mvPoint);
      }
      if (!bContact) continue;

      const float fMass = pBody->GetMass();
      const float fImpulse =
          ImpulseByMass(fMass, attack.mfMinMass, attack.mfMaxMass, attack.mfMinImpulse, attack.mfMaxImpulse);
      const float fLength = vForward.Length();
      // A direction of almost no length is left as it is, to avoid dividing by zero.
      const kes::cVector3f vDir = fLength > 1e-8f ? vForward / fLength : vForward;
      for (kes::iPhysicsBody* pEnemyBody : pEnemy->GetBodies()) {
        // Each body of the enemy gets this push in full, not a share of it: an impulse of 10 gives
        // every one of them 5.
        pEnemyBody->AddImpulse(vDir * fImpulse * 0.5f);
        pEnemyBody->AddTorque(pCamera->GetUp() * fMass * fImpulse * 0.5f);
      }
      // Outside the loop over the bodies, so an enemy made of many bodies is damaged once per
      // swing.
      pEnemy->Damage(kes::cMath::RandRectf(attack.mfMinDamage, attack.mfMaxDamage), attack.mlAttackStrength);

      if (!pEnemy->GetHitPS().empty()) {
        kes::cVector3f vEnemyHit = vCenter;
        // The effect goes to the contact nearest the camera, or to the box's centre when no
        // contact was recorded.
        float fEnemyNearestSqr = kFarSqr;
        for (const kes::cVector3f& vContact : vContacts) {
          const float fSqr = (vContact - vCamPos).SqrLength();
          if (fSqr < fEnemyNearestSqr) {
            fEnemyNearestSqr = fSqr;
            vEnemyHit = vContact;
          }
        }
        pWorld->CreateParticleSystem("Hit", pEnemy->GetHitPS(), kes::cVector3f(1, 1, 1),
                                     kes::cMath::MatrixTranslate(vEnemyHit));
      }

      bHit = true;
    }
  }

  // Bodies: only what nothing else shields on the line from the camera.
  std::set<kes::iPhysicsBody*> setHit;
  // The bodies are listed first, so the iterator is finished before HitBody causes any damage.
  std::vector<kes::iPhysicsBody*> vBodies;
  kes::cPhysicsBodyIterator bodyIt = pPhysicsWorld->GetBodyIterator();
  while (bodyIt.HasNext()) vBodies.push_back(bodyIt.Next());
  kes::cCollideData collideData;
  collideData.SetMaxSize(1);
  for (kes::iPhysicsBody* pBody : vBodies) {
    // Characters are left out because the enemy pass above deals with them.
    if (!pBody->IsActive() || !pBody->GetCollide() || pBody->IsCharacter()) continue;
    if (!kes::cMath::CheckCollisionBV(testBV, *pBody->GetBoundingVolume())) continue;
    if (!pPhysicsWorld->CheckShapeCollision(pBody->GetShape(), pBody->GetLocalMatrix(), attack.mpCollider, mtxBox,
                                            collideData, 1))
      continue;
    const kes::cVector3f vPoint = collideData.mvContactPoints[0].mvPoint;
    // Cleared before each cast, or a ray that meets nothing would keep the previous body.
    mRayCallback.mpClosestBody = nullptr;
    pPhysicsWorld->CastRay(&mRayCallback, vCamPos, vPoint, true, true, true);
    // Another body met first shields this one. A ray that meets nothing counts as clear, as it
    // ends right at the contact point.
    if (mRayCallback.mpClosestBody != nullptr && mRayCallback.mpClosestBody != pBody) continue;
    // Remembered so that the straight ray below doesn't strike the same body again.
    setHit.insert(pBody);
    HitBody(pBody);
    bHit = true;
    const float fSqr = (vPoint - vCamPos).SqrLength();
    if (fSqr < fNearestSqr) {
      fNearestSqr = fSqr;
      vHitPos = vPoint;
      pHitMaterial = pBody->GetMaterial();
    }
  }

  // The straight ray reaches what lies just outside the box.
  mRayCallback.mpClosestBody = nullptr;
  pPhysicsWorld->CastRay(&mRayCallback, vCamPos, vCamPos + vForward * attack.mfAttackRange, true, true, true);
  if (kes::iPhysicsBody* pBody = mRayCallback.mpClosestBody) {
    // A body the box already struck isn't hit twice, but the ray's point on it can still take over
    // the effect when it is nearer.
    if (setHit.count(pBody) == 0) {
      HitBody(pBody);
      bHit = true;
    }
    const float fSqr = (mRayCallback.mvClosestPos - vCamPos).SqrLength();
    if (fSqr < fNearestSqr) {
      vHitPos = mRayCallback.mvClosestPos;
      pHitMaterial = pBody->GetMaterial();
    }
  }

  kes::cSurfaceData* pSurface = pHitMaterial ? pHitMaterial->GetSurfaceData() : nullptr;
  if (pSurface) {
    // The speed is the attack's fixed value from the file, not measured from the swing.
    if (kes::cSurfaceImpactData* pData = pSurface->GetHitDataFromSpeed(attack.mfAttackSpeed)) {
      if (kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("Hit", pData->GetSoundName(), true))
        pSound->SetPosition(vHitPos);
      // On equal priority the surface's particles win; the attack's own need a higher number.
      const kes::tString& sPS = attack.mlHitPSPrio > pData->GetPSPrio() ? attack.msHitPS : pData->GetPSName();
      if (!sPS.empty())
        pWorld->CreateParticleSystem("Hit", sPS, kes::cVector3f(1, 1, 1), kes::cMath::MatrixTranslate(vHitPos));
    }
    // Added to the surface's impact sound. A hit without surface data plays this one alone, and a
    // miss plays neither.
    PlaySound(attack.msHitSound);
  } else if (bHit) {
    PlaySound(attack.msHitSound);
  }
}

void cHudModel_WeaponMelee::HitBody(kes::iPhysicsBody* apBody) {
  iGameEntity* pEntity = static_cast<iGameEntity*>(apBody->GetUserData());
  // Enemies are pushed and damaged in their own pass, so striking one of their bodies here would
  // count twice.
  if (pEntity && pEntity->GetType() == eGameEntityType_Enemy) return;
  const cMeleeWeaponAttack& attack = mvAttacks[mlCurrentAttack];
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();

  // The spin is given along the camera's axes: an mvSpinMul of (0, 1, 0) turns the body about the
  // camera's up axis.
  const kes::cVector3f vSpin = pCamera->GetRight() * attack.mvSpinMul.x + pCamera->GetUp() * attack.mvSpinMul.y +
                               pCamera->GetForward() * attack.mvSpinMul.z;
  const float fMass = apBody->GetMass();
  const float fImpulse =
      ImpulseByMass(fMass, attack.mfMinMass, attack.mfMaxMass, attack.mfMinImpulse, attack.mfMaxImpulse);
  const float fDamage = kes::cMath::RandRectf(attack.mfMinDamage, attack.mfMaxDamage);
  // A body without mass, or one given no impulse, isn't pushed, yet its entity still takes the
  // damage below.
  if (fMass > 0 && fImpulse > 0) {
    kes::cVector3f vDir = pCamera->GetForward();
    const float fLength = vDir.Length();
    if (fLength > 1e-8f) vDir = vDir / fLength;
    apBody->AddImpulse(vDir * fImpulse);
    // The torque grows with mass as well as impulse: mass 2 and impulse 3 multiply the spin by 6.
    apBody->AddTorque(vSpin * fMass * fImpulse);
  }
  // Bodies that belong to no game entity are only pushed.
  if (pEntity) pEntity->Damage(fDamage, attack.mlAttackStrength);
}

void cHudModel_WeaponMelee::PostSceneDraw() {
  // The test for an empty list protects the index below, as mlCurrentAttack is 0 even without
  // attacks.
  if (!mbDrawDebug || mvAttacks.empty() || mpInit == nullptr || mpInit->mpPlayer == nullptr) return;
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  if (pCamera == nullptr || mpInit->mpGame == nullptr) return;
  const cMeleeWeaponAttack& attack = mvAttacks[mlCurrentAttack];
  kes::iLowLevelGraphics* pLowGfx = mpInit->mpGame->GetGraphics()->GetLowLevel();
  const kes::cColor color(1, 0, 1, 1);
  // Marks the end of the straight ray. It is drawn before the matrix changes, because its position
  // is in world space.
  pLowGfx->DrawSphere(pCamera->GetPosition() + pCamera->GetForward() * attack.mfAttackRange, 0.1f, color);
  // View and box matrix together let the box be drawn around the origin, at half its size to
  // either side, exactly where Attack would test it.
  pLowGfx->SetMatrix(kes::eMatrix_ModelView, kes::cMath::MatrixMul(pCamera->GetViewMatrix(), BoxMatrix(attack)));
  pLowGfx->DrawBoxMaxMin(attack.mvDamageSize * 0.5f, attack.mvDamageSize * -0.5f, color);
}
