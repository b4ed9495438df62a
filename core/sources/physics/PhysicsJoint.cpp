// The kind-independent part of joints: bodies, controllers, limits, sounds and breakage.
#include "physics/PhysicsJoint.h"

#include <algorithm>
#include <cmath>

#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointRef.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"
#include "system/ScriptJointCallback.h"

namespace kes {

namespace {
// Serials start at 1 because cPhysicsJointRef uses 0 for "no joint". They only count up, so a new
// joint doesn't take over the serial of a deleted one, even if it lands at the same address.
unsigned long long NextJointSerial() {
  static unsigned long long lNext = 1;
  return lNext++;
}
}  // namespace

// clang-format off
kBeginSerializeBase(cJointLimitEffect)
kSerializeVar(msSound, eSerializeType_String)
kSerializeVar(mfMinSpeed, eSerializeType_Float32)
kSerializeVar(mfMaxSpeed, eSerializeType_Float32)
kEndSerialize()

kBeginSerializeVirtual(cSaveData_iPhysicsJoint, iSaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mlParentBodyId, eSerializeType_Int32)
kSerializeVar(mlChildBodyId, eSerializeType_Int32)
kSerializeVar(m_mtxParentBodySetup, eSerializeType_Matrixf)
kSerializeVar(m_mtxChildBodySetup, eSerializeType_Matrixf)
kSerializeVar(mvPinDir, eSerializeType_Vector3f)
kSerializeVar(mvStartPivotPoint, eSerializeType_Vector3f)
kSerializeClassContainer(mlstControllers, cSaveData_iPhysicsController, eSerializeType_Class)
kSerializeVar(mMaxLimit, eSerializeType_Class)
kSerializeVar(mMinLimit, eSerializeType_Class)
kSerializeVar(msMoveSound, eSerializeType_String)
kSerializeVar(mfMinMoveSpeed, eSerializeType_Float32)
kSerializeVar(mfMinMoveFreq, eSerializeType_Float32)
kSerializeVar(mfMinMoveFreqSpeed, eSerializeType_Float32)
kSerializeVar(mfMinMoveVolume, eSerializeType_Float32)
kSerializeVar(mfMaxMoveFreq, eSerializeType_Float32)
kSerializeVar(mfMaxMoveFreqSpeed, eSerializeType_Float32)
kSerializeVar(mfMaxMoveVolume, eSerializeType_Float32)
kSerializeVar(mfMiddleMoveSpeed, eSerializeType_Float32)
kSerializeVar(mfMiddleMoveVolume, eSerializeType_Float32)
kSerializeVar(mMoveSpeedType, eSerializeType_Int32)
kSerializeVar(mbBreakable, eSerializeType_Bool)
kSerializeVar(mfBreakForce, eSerializeType_Float32)
kSerializeVar(msBreakSound, eSerializeType_String)
kSerializeVar(mbBroken, eSerializeType_Bool)
kSerializeVar(msCallbackMaxFunc, eSerializeType_String)
kSerializeVar(msCallbackMinFunc, eSerializeType_String)
kSerializeVar(mbAutoDeleteCallback, eSerializeType_Bool)
kEndSerialize()
// clang-format on

// Move sound: fade rates (volume per second) when it starts and when it stops.
static constexpr float kMoveSoundFadeInSpeed = 3.3f;
// From full volume 1 this rate reaches silence in about 0.23 seconds, while the fade in takes
// about 0.3.
static constexpr float kMoveSoundFadeOutSpeed = 4.3f;
// Checks in a row above the start speed before the move sound starts (it starts on the next).
static constexpr int kMoveSoundStartCount = 3;

// All sixteen values exactly equal.
static bool MatrixEqual(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB) {
  // The comparison has no tolerance, so even the smallest change of placement counts as movement.
  // A NaN is unequal to itself and therefore also counts as movement.
  for (int i = 0; i < 16; ++i) {
    if (a_mtxA.GetArray()[i] != a_mtxB.GetArray()[i]) return false;
  }
  return true;
}

//---------------------------------------------------------------------------------------

iSaveObject* cSaveData_iPhysicsJoint::CreateJointFromRecord(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame,
                                                            tCreateJointFunc aCreate) {
  // Each link of the chain from game to physics world may be missing. The joint is then not made
  // and the caller gets null.
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld3D = pScene ? pScene->GetWorld3D() : nullptr;
  iPhysicsWorld* pWorld = pWorld3D ? pWorld3D->GetPhysicsWorld() : nullptr;
  if (pWorld == nullptr) {
    Warning("No physics world to recreate joint '%s' in!\n", msName.c_str());
    return nullptr;
  }

  iPhysicsBody* pChild = dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(mlChildBodyId));
  // A joint can't exist without its child, since the constructor uses the child at once. The
  // parent may be null.
  if (pChild == nullptr) return nullptr;
  // Save ids start at 0, so 0 is a real body; -1 marks a joint on the static world.
  iPhysicsBody* pParent =
      mlParentBodyId >= 0 ? dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(mlParentBodyId)) : nullptr;

  // Build the joint in the pose in which it was first made, so its pivot and pin fit.
  cMatrixf mtxChild = pChild->GetLocalMatrix();
  cMatrixf mtxParent = pParent ? pParent->GetLocalMatrix() : cMatrixf::Identity;
  // The constructor works out the local pivot from where the child stands at that moment, so both
  // bodies go back to their setup poses first. Say the child was set up at x = 2 with the pivot at
  // x = 1, which is -1 in its own frame. If it has since moved to x = 5, building there would give
  // -4 and tie the pivot to the wrong spot on the body.
  pChild->SetMatrix(m_mtxChildBodySetup);
  if (pParent) pParent->SetMatrix(m_mtxParentBodySetup);

  iPhysicsJoint* pJoint = aCreate(this, pWorld, pParent, pChild);

  // The poses are put back only after aCreate has returned, because the constructor reads them.
  // This runs even if aCreate returned null, so the bodies don't stay in their setup poses.
  pChild->SetMatrix(mtxChild);
  if (pParent) pParent->SetMatrix(mtxParent);

  return pJoint;
}

//---------------------------------------------------------------------------------------

iPhysicsJoint::iPhysicsJoint(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                             iPhysicsWorld* apWorld, const cVector3f& avPivotPoint)
    : msName(asName),
      mpParentBody(apParentBody),
      mpChildBody(apChildBody),
      mpWorld(apWorld),
      mfStickyMinDistance(0),
      mfStickyMaxDistance(0),
      mlSpeedCount(0),
      mfMinMoveSpeed(0),
      mfMinMoveFreq(0),
      mfMinMoveFreqSpeed(0),
      mfMinMoveVolume(0),
      mfMaxMoveFreq(0),
      mfMaxMoveFreqSpeed(0),
      mfMaxMoveVolume(0),
      mfMiddleMoveSpeed(0),
      mfMiddleMoveVolume(0),
      mMoveSpeedType(ePhysicsJointSpeed_Linear),
      mbBreakable(false),
      mfBreakForce(0),
      mbBroken(false),
      mbLimitAutoSleep(false),
      mfLimitAutoSleepDist(0.02f),
      mlLimitAutoSleepNumSteps(10),
      mbLimitReached(false),
      mpCallback(nullptr),
      mbAutoDeleteCallback(false),
      mlLimitStepCount(0),
      mlSerial(NextJointSerial()) {
  // Registering under the serial lets cPhysicsJointRef find this joint; the destructor takes the
  // entry out again.
  LiveJoints()[mlSerial] = this;
  if (mpParentBody) {
    mpParentBody->AddJoint(this);
    m_mtxParentBodySetup = mpParentBody->GetLocalMatrix();
  } else {
    m_mtxParentBodySetup = cMatrixf::Identity;
  }
  // No earlier placement is known yet. OnPhysicsUpdate replaces these with the real matrices on
  // its first full pass.
  m_mtxPrevChild = cMatrixf::Identity;
  m_mtxPrevParent = cMatrixf::Identity;

  mpChildBody->AddJoint(this);
  m_mtxChildBodySetup = mpChildBody->GetLocalMatrix();

  // The pivot is kept in the child's frame so that OnPhysicsUpdate can carry it along as the child
  // moves. A child placed at (2, 0, 0) without rotation and a pivot at (1, 0, 0) give a local
  // pivot of (-1, 0, 0).
  mvLocalPivot = cMath::MatrixMul(cMath::MatrixInverse(mpChildBody->GetLocalMatrix()), avPivotPoint);
  mvStartPivotPoint = avPivotPoint;
}

iPhysicsJoint::~iPhysicsJoint() {
  // Leaving the registry comes first, so a hold that is asked during the rest of the teardown
  // already gets null.
  LiveJoints().erase(mlSerial);
  // The callback is deleted only if this joint owns it. Otherwise the joint just drops its
  // pointer.
  if (mbAutoDeleteCallback && mpCallback) delete mpCallback;
  mpCallback = nullptr;

  for (tPhysicsControllerMapIt it = m_mapControllers.begin(); it != m_mapControllers.end(); ++it) {
    // Controllers are made by the world and go back to it for destruction. The map then holds dead
    // pointers until it is cleared just below.
    mpWorld->DestroyController(it->second);
  }
  m_mapControllers.clear();

  // A body that left earlier through RemoveBody is null here and is skipped, so a body that is
  // gone is not touched.
  if (mpChildBody) mpChildBody->RemoveJoint(this);
  if (mpParentBody) mpParentBody->RemoveJoint(this);

  if (cSoundEntity* pSound = GetSound()) mpWorld->GetWorld3D()->DestroySoundEntity(pSound);
}

//---------------------------------------------------------------------------------------
// Holds on joints

std::unordered_map<unsigned long long, iPhysicsJoint*>& iPhysicsJoint::LiveJoints() {
  // A hold looks its joint up here and never reads one that is gone, even after the world that
  // made it.
  static std::unordered_map<unsigned long long, iPhysicsJoint*> mapJoints;
  return mapJoints;
}

// A hold stores the serial and not the pointer, so it can outlive the joint. Setting null stores
// 0, which Get treats as empty.
void cPhysicsJointRef::Set(iPhysicsJoint* apJoint) { mlSerial = apJoint ? apJoint->GetSerial() : 0; }

iPhysicsJoint* cPhysicsJointRef::Get() const {
  if (mlSerial == 0) return nullptr;
  const auto& mapJoints = iPhysicsJoint::LiveJoints();
  auto it = mapJoints.find(mlSerial);
  // A joint that is waiting for destruction or has been broken counts as gone even while the
  // object still exists. Callers must be ready for null on each call and should not keep the
  // returned pointer.
  if (it == mapJoints.end() || it->second->IsDestroyPending() || it->second->IsBroken()) return nullptr;
  return it->second;
}

//---------------------------------------------------------------------------------------

cSoundEntity* iPhysicsJoint::GetSound() const { return mSound.Get(mpWorld->GetWorld3D()); }

//---------------------------------------------------------------------------------------

void iPhysicsJoint::RemoveBody(iPhysicsBody* apBody) {
  // This only forgets the body and does not call back into it. Both tests run independently, so a
  // body that is parent and child at once is cleared from both places.
  if (apBody == nullptr) return;
  if (apBody == mpParentBody) mpParentBody = nullptr;
  if (apBody == mpChildBody) {
    mpChildBody = nullptr;
    // The controllers drive the child; with it gone they must not touch it again.
    for (tPhysicsControllerMapIt it = m_mapControllers.begin(); it != m_mapControllers.end(); ++it) {
      // With a null body, the controller's Update returns at its first check.
      if (it->second->GetBody() == apBody) it->second->SetBody(nullptr);
    }
  }
}

//---------------------------------------------------------------------------------------

void iPhysicsJoint::AddController(iPhysicsController* apController) {
  m_mapControllers.insert(tPhysicsControllerMap::value_type(apController->GetName(), apController));
  // The controller takes its body and joint from here, so controllers made again while loading get
  // valid pointers without resolving their saved ids.
  apController->SetBody(mpChildBody);
  apController->SetJoint(this);
}

iPhysicsController* iPhysicsJoint::GetController(const tString& asName) {
  tPhysicsControllerMapIt it = m_mapControllers.find(asName);
  return it == m_mapControllers.end() ? nullptr : it->second;
}

bool iPhysicsJoint::ChangeController(const tString& asName) {
  // The lookup comes before any change, so an unknown name leaves the running controllers as they
  // were.
  iPhysicsController* pNew = GetController(asName);
  if (pNew == nullptr) return false;

  for (tPhysicsControllerMapIt it = m_mapControllers.begin(); it != m_mapControllers.end(); ++it) {
    // The chosen controller is switched on and the others off. If it was already active, SetActive
    // returns early and its PID history survives.
    it->second->SetActive(it->second == pNew);
  }
  return true;
}

void iPhysicsJoint::SetAllControllersPaused(bool abX) {
  // Pausing is separate from being active: Update needs a controller that is active and not
  // paused. Lifting the pause thus lets the active ones go on and does not start the others.
  for (tPhysicsControllerMapIt it = m_mapControllers.begin(); it != m_mapControllers.end(); ++it) {
    it->second->SetPaused(abX);
  }
}

cPhysicsControllerIterator iPhysicsJoint::GetControllerIterator() {
  return cPhysicsControllerIterator(&m_mapControllers);
}

//---------------------------------------------------------------------------------------

cVector3f iPhysicsJoint::RelativeVelocity(bool abAngular) const {
  // The child's speed is taken relative to the parent, so a joint riding on a moving body doesn't
  // count as moving. If the child moves at 3 and the parent at 2 in the same direction, the result
  // is 1. The child must exist; the callers check for it first.
  cVector3f vVel = abAngular ? mpChildBody->GetAngularVelocity() : mpChildBody->GetLinearVelocity();
  if (mpParentBody) vVel -= abAngular ? mpParentBody->GetAngularVelocity() : mpParentBody->GetLinearVelocity();
  return vVel;
}

cSoundEntity* iPhysicsJoint::CreateSoundEntity(const tString& asName, const tString& asData) {
  cWorld3D* pWorld3D = mpWorld->GetWorld3D();
  // Without a 3D world there is nothing to play in, so callers must handle a null result.
  if (pWorld3D == nullptr) return nullptr;
  return pWorld3D->CreateSoundEntity(asName, asData, true);
}

// Each pass refreshes the pivot and then runs the move sound. A playing sound is either faded out
// or has its pitch, volume and position updated; with none playing, the speed checks decide
// whether to start one.
void iPhysicsJoint::OnPhysicsUpdate() {
  if (!HasChild()) return;

  // Without a parent the pivot is fixed in the world.
  if (mpParentBody) mvPivotPoint = cMath::MatrixMul(mpChildBody->GetLocalMatrix(), mvLocalPivot);

  cWorld3D* pWorld3D = mpWorld->GetWorld3D();
  if (pWorld3D == nullptr || msMoveSound.empty()) return;
  cSound* pSound = pWorld3D->GetSound();
  // Silence leaves the method before the previous placements are stored, so the first pass
  // afterwards compares with the placements from before the silence.
  if (pSound && pSound->GetSoundHandler() && pSound->GetSoundHandler()->GetSilent()) return;

  cVector3f vVel = RelativeVelocity(mMoveSpeedType == ePhysicsJointSpeed_Angular);

  // The kit may report residual velocities for bodies at rest; an unchanged placement is the
  // reliable sign that nothing moved.
  bool bChildStill = MatrixEqual(mpChildBody->GetLocalMatrix(), m_mtxPrevChild);
  bool bParentStill = mpParentBody == nullptr || MatrixEqual(mpParentBody->GetLocalMatrix(), m_mtxPrevParent);
  // Both bodies must be unchanged for this, as a still child on a moving parent still has relative
  // motion. A joint on the static world needs only the child to be still.
  if (bChildStill && bParentStill) vVel = cVector3f(0, 0, 0);
  m_mtxPrevChild = mpChildBody->GetLocalMatrix();
  if (mpParentBody) m_mtxPrevParent = mpParentBody->GetLocalMatrix();

  float fSpeed = vVel.Length();

  if (cSoundEntity* pSound = mSound.Get(pWorld3D)) {
    // Stopping needs a lower speed than starting, so a speed that hovers around the start value
    // doesn't switch the sound on and off. With a minimum of 0.5, the sound starts above 0.5 and
    // stops at 0.3 or below. The floor of 0.1 keeps the stop speed above zero, so a joint at rest
    // always ends its sound.
    float fStopSpeed = std::max(mfMinMoveSpeed - 0.2f, 0.1f);
    if (fStopSpeed >= fSpeed) {
      pSound->FadeOut(kMoveSoundFadeOutSpeed);
      // The joint lets go of the fading sound at once, so renewed movement can start a fresh one
      // while the old one dies away.
      mSound = nullptr;
      return;
    }
    cSoundEntry* pEntry = pSound->GetSoundEntry(eSoundEntityType_Main);
    if (pEntry) {
      float fFreq, fVol;
      CalcSoundFreq(fSpeed, &fFreq, &fVol);
      pEntry->mfNormalSpeed = fFreq;
      pEntry->mfNormalVolumeMul = fVol;
    }
    pSound->SetPosition(mvPivotPoint);
    return;
  }

  if (fSpeed <= mfMinMoveSpeed) {
    // A single slow check ends the run, so a short jolt can't add up with later ones to start the
    // sound.
    mlSpeedCount = 0;
  } else if (mlSpeedCount < kMoveSoundStartCount) {
    ++mlSpeedCount;
  } else {
    mlSpeedCount = 0;
    cSoundEntity* pSound = CreateSoundEntity("MoveSound", msMoveSound);
    mSound = pSound;
    if (pSound) {
      // The move sound follows from the current motion, and msMoveSound is in the joint's record.
      // A loaded joint starts a new sound once it has moved fast enough for four checks in a row.
      pSound->SetIsSaved(false);
      pSound->FadeIn(kMoveSoundFadeInSpeed);
    }
  }
}

// Pitch and volume are blended between three points: the low speed, the middle speed and the high
// speed. At the middle speed the pitch is 1 and the volume is mfMiddleMoveVolume; beyond the outer
// speeds the values stay at their end settings.
void iPhysicsJoint::CalcSoundFreq(float afSpeed, float* apFreq, float* apVol) {
  float fSpeed = std::fabs(afSpeed);
  float fMiddle = mfMiddleMoveSpeed;

  if (fSpeed >= fMiddle) {
    if (fSpeed >= mfMaxMoveFreqSpeed) {
      *apFreq = mfMaxMoveFreq;
      *apVol = mfMaxMoveVolume;
    } else {
      // The divisor is above zero here, because the speed is at least the middle speed and below
      // the maximum. With a middle of 2, a maximum of 6 and a speed of 4, fT is 0.5, so a top
      // pitch of 1.5 gives 1.25.
      float fT = (fSpeed - fMiddle) / (mfMaxMoveFreqSpeed - fMiddle);
      *apFreq = mfMaxMoveFreq * fT + (1 - fT);
      *apVol = mfMaxMoveVolume * fT + mfMiddleMoveVolume * (1 - fT);
    }
  } else {
    if (fSpeed <= mfMinMoveFreqSpeed) {
      *apFreq = mfMinMoveFreq;
      *apVol = mfMinMoveVolume;
    } else {
      // This mirrors the upper half, with fT growing towards 1 as the speed falls to the low end.
      // The speed lies strictly between the two bounds, so the divisor is again above zero.
      float fT = (fMiddle - fSpeed) / (fMiddle - mfMinMoveFreqSpeed);
      *apFreq = mfMinMoveFreq * fT + (1 - fT);
      *apVol = mfMinMoveVolume * fT + mfMiddleMoveVolume * (1 - fT);
    }
  }
}

//---------------------------------------------------------------------------------------

bool iPhysicsJoint::CheckBreakage() {
  // The method only reports that the joint should break and plays the sound; taking the joint
  // apart is left to the caller.
  if (!mbBreakable || !HasChild()) return false;

  // Reaching the break force exactly is enough, so a breakable joint with a force of 0 breaks on
  // its first check. A call to Break gives the same result whatever the force is.
  if (GetForce().Length() >= mfBreakForce || mbBroken) {
    if (!msBreakSound.empty()) {
      cSoundEntity* pSound = CreateSoundEntity("BreakSound", msBreakSound);
      if (pSound) pSound->SetPosition(mvPivotPoint);
    }
    return true;
  }
  return false;
}

void iPhysicsJoint::Break() {
  mbBroken = true;
  // CheckBreakage gives up early on joints that aren't breakable, so this flag is needed for a
  // forced break to be noticed. Holds see the joint as gone right away because of mbBroken.
  mbBreakable = true;
}

//---------------------------------------------------------------------------------------

void iPhysicsJoint::OnMaxLimit() {
  // While the joint stays at its limit, the callback and the handover run only on the first call.
  // OnNoLimit must come before they can run again.
  if (!HasChild()) return;

  if (!mbLimitReached) {
    if (mpCallback) mpCallback->OnMaxLimit(this);

    // A callback may itself have handled the limit (it changed the controllers).
    if (!mbLimitReached) HandOverControllersAt(ePhysicsControllerEnd_OnMax);
  }

  // This has to come last: it sets mbLimitReached, which would otherwise block the callback and
  // the handover above, and it needs the flag still clear to play its sound.
  LimitEffect(&mMaxLimit);
}

void iPhysicsJoint::OnMinLimit() {
  if (!HasChild()) return;

  if (!mbLimitReached) {
    if (mpCallback) mpCallback->OnMinLimit(this);

    if (!mbLimitReached) HandOverControllersAt(ePhysicsControllerEnd_OnMin);
  }

  // Both limits share mbLimitReached, so a call here acts fully only if OnNoLimit came after the
  // last hit on either limit.
  LimitEffect(&mMinLimit);
}

void iPhysicsJoint::HandOverControllersAt(ePhysicsControllerEnd aEnd) {
  for (tPhysicsControllerMapIt it = m_mapControllers.begin(); it != m_mapControllers.end(); ++it) {
    iPhysicsController* pCtrl = it->second;
    if (!pCtrl->IsActive() || pCtrl->GetEndType() != aEnd) continue;

    // The old controller is stopped before the next is started, so one that names itself as its
    // follower restarts with a cleared PID history. If the follower isn't found, the old one stays
    // off.
    pCtrl->SetActive(false);
    iPhysicsController* pNext = GetController(pCtrl->GetNextController());
    if (pNext)
      pNext->SetActive(true);
    else
      Warning("Controller '%s' does not exist in joint '%s'\n", pCtrl->GetNextController().c_str(), msName.c_str());
  }
}

// Leaving the limit arms the callback, the handover and the limit sound for the next hit.
void iPhysicsJoint::OnNoLimit() { mbLimitReached = false; }

void iPhysicsJoint::LimitEffect(cJointLimitEffect* apEffect) {
  if (mpWorld->GetWorld3D() && !apEffect->msSound.empty() && HasChild()) {
    cVector3f vVel = RelativeVelocity(false);
    // Capping the speed at the maximum keeps the volume below from exceeding 1.
    float fSpeed = std::min(vVel.Length(), apEffect->mfMaxSpeed);

    if (fSpeed >= apEffect->mfMinSpeed && !mbLimitReached) {
      cSoundEntity* pSound = CreateSoundEntity("LimitSound", apEffect->msSound);
      if (pSound) {
        // Equal speeds leave no range to scale within: such a sound plays at full volume.
        float fRange = apEffect->mfMaxSpeed - apEffect->mfMinSpeed;
        // Volume grows in a straight line from 0 at the minimum speed to 1 at the maximum. With
        // limits of 1 and 5, a hit at speed 3 plays at (3 - 1) / 4 = 0.5.
        float fVolume = fRange > 0 ? (fSpeed - apEffect->mfMinSpeed) / fRange : 1.0f;
        pSound->SetVolume(fVolume);
        pSound->SetPosition(mpChildBody->GetLocalPosition());
      }
    }
  }

  // The flag is set even if no sound was played, since the callback and the handover depend on it
  // too.
  mbLimitReached = true;
}

void iPhysicsJoint::CheckLimitAutoSleep(iPhysicsJoint* apJoint, float afMin, float afMax, float afValue) {
  if (!apJoint->mbLimitAutoSleep || !apJoint->HasChild()) return;
  // A body kept awake on purpose (one the player holds) is not put to sleep at its limit either:
  // sleeping there would throw away, every step, the little speed a hand's push gives it, and it
  // would never leave the limit.
  if (!apJoint->mpChildBody->GetAutoDisable()) {
    // Starting the count again means a body that is let go at its limit must stay there for the
    // full number of steps before it sleeps.
    apJoint->mlLimitStepCount = 0;
    return;
  }

  float fDist = apJoint->mfLimitAutoSleepDist;
  // Being near either end counts. With limits 0 and 1.5 and a distance of 0.02, a value of 1.49 is
  // near and 1.4 is not.
  if (fDist > std::fabs(afMax - afValue) || fDist > std::fabs(afMin - afValue)) {
    // With the default of 10, ten near steps in a row raise the count and the eleventh asks for
    // sleep. The count then stays there, so the request repeats until the value leaves the limit.
    if (apJoint->mlLimitStepCount >= apJoint->mlLimitAutoSleepNumSteps)
      apJoint->mpChildBody->SetDisableAfterSimulation(true);
    else
      ++apJoint->mlLimitStepCount;
  } else {
    apJoint->mlLimitStepCount = 0;
  }
}

//---------------------------------------------------------------------------------------

void iPhysicsJoint::SaveToSaveData(iSaveData* apSaveData) {
  iSaveObject::SaveToSaveData(apSaveData);
  cSaveData_iPhysicsJoint* pData = static_cast<cSaveData_iPhysicsJoint*>(apSaveData);

  pData->msName = msName;
  pData->m_mtxParentBodySetup = m_mtxParentBodySetup;
  pData->m_mtxChildBodySetup = m_mtxChildBodySetup;
  pData->mvPinDir = mvPinDir;
  pData->mvStartPivotPoint = mvStartPivotPoint;

  pData->mMaxLimit.msSound = mMaxLimit.msSound;
  pData->mMaxLimit.mfMinSpeed = mMaxLimit.mfMinSpeed;
  pData->mMaxLimit.mfMaxSpeed = mMaxLimit.mfMaxSpeed;
  pData->mMinLimit.msSound = mMinLimit.msSound;
  pData->mMinLimit.mfMinSpeed = mMinLimit.mfMinSpeed;
  pData->mMinLimit.mfMaxSpeed = mMinLimit.mfMaxSpeed;

  pData->msMoveSound = msMoveSound;
  pData->mfMinMoveSpeed = mfMinMoveSpeed;
  pData->mfMinMoveFreq = mfMinMoveFreq;
  pData->mfMinMoveFreqSpeed = mfMinMoveFreqSpeed;
  pData->mfMinMoveVolume = mfMinMoveVolume;
  pData->mfMaxMoveFreq = mfMaxMoveFreq;
  pData->mfMaxMoveFreqSpeed = mfMaxMoveFreqSpeed;
  pData->mfMaxMoveVolume = mfMaxMoveVolume;
  pData->mfMiddleMoveSpeed = mfMiddleMoveSpeed;
  pData->mfMiddleMoveVolume = mfMiddleMoveVolume;
  pData->mMoveSpeedType = mMoveSpeedType;

  pData->mbBreakable = mbBreakable;
  pData->mfBreakForce = mfBreakForce;
  pData->msBreakSound = msBreakSound;
  pData->mbBroken = mbBroken;

  pData->mbAutoDeleteCallback = mbAutoDeleteCallback;
  // Only a script callback can be written down, as the names of its two functions. The static_cast
  // relies on IsScript being true for cScriptJointCallback objects alone.
  cScriptJointCallback* pScriptCallback =
      mpCallback && mpCallback->IsScript() ? static_cast<cScriptJointCallback*>(mpCallback) : nullptr;
  pData->msCallbackMaxFunc = pScriptCallback ? pScriptCallback->msMaxFunc : "";
  pData->msCallbackMinFunc = pScriptCallback ? pScriptCallback->msMinFunc : "";

  // The list is emptied first so that saving twice into the same record doesn't double the
  // controllers.
  pData->mlstControllers.Clear();
  for (tPhysicsControllerMapIt it = m_mapControllers.begin(); it != m_mapControllers.end(); ++it) {
    cSaveData_iPhysicsController controllerData;
    it->second->SaveToSaveData(&controllerData);
    pData->mlstControllers.Add(controllerData);
  }

  // An id of -1 stands for no body. For the parent, CreateJointFromRecord reads it as a joint on
  // the static world.
  pData->mlParentBodyId = mpParentBody ? mpParentBody->GetSaveObjectId() : -1;
  pData->mlChildBodyId = mpChildBody ? mpChildBody->GetSaveObjectId() : -1;
}

void iPhysicsJoint::LoadFromSaveData(iSaveData* apSaveData) {
  iSaveObject::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsJoint* pData = static_cast<cSaveData_iPhysicsJoint*>(apSaveData);

  msName = pData->msName;
  m_mtxParentBodySetup = pData->m_mtxParentBodySetup;
  m_mtxChildBodySetup = pData->m_mtxChildBodySetup;
  mvPinDir = pData->mvPinDir;
  mvStartPivotPoint = pData->mvStartPivotPoint;

  mMaxLimit.msSound = pData->mMaxLimit.msSound;
  mMaxLimit.mfMinSpeed = pData->mMaxLimit.mfMinSpeed;
  mMaxLimit.mfMaxSpeed = pData->mMaxLimit.mfMaxSpeed;
  mMinLimit.msSound = pData->mMinLimit.msSound;
  mMinLimit.mfMinSpeed = pData->mMinLimit.mfMinSpeed;
  mMinLimit.mfMaxSpeed = pData->mMinLimit.mfMaxSpeed;

  msMoveSound = pData->msMoveSound;
  mfMinMoveSpeed = pData->mfMinMoveSpeed;
  mfMinMoveFreq = pData->mfMinMoveFreq;
  mfMinMoveFreqSpeed = pData->mfMinMoveFreqSpeed;
  mfMinMoveVolume = pData->mfMinMoveVolume;
  mfMaxMoveFreq = pData->mfMaxMoveFreq;
  mfMaxMoveFreqSpeed = pData->mfMaxMoveFreqSpeed;
  mfMaxMoveVolume = pData->mfMaxMoveVolume;
  mfMiddleMoveSpeed = pData->mfMiddleMoveSpeed;
  mfMiddleMoveVolume = pData->mfMiddleMoveVolume;
  // Any stored value other than the angular one becomes linear, so the member holds one of these
  // two values after loading.
  mMoveSpeedType =
      pData->mMoveSpeedType == ePhysicsJointSpeed_Angular ? ePhysicsJointSpeed_Angular : ePhysicsJointSpeed_Linear;

  mbBreakable = pData->mbBreakable;
  mfBreakForce = pData->mfBreakForce;
  msBreakSound = pData->msBreakSound;
  mbBroken = pData->mbBroken;
  // The flag belongs to the callback it came with; a listener the joint already holds keeps
  // its own ownership (the recorded one may not be this joint's to delete).
  if (mpCallback == nullptr) mbAutoDeleteCallback = pData->mbAutoDeleteCallback;

  cContainerListIterator<cSaveData_iPhysicsController> it = pData->mlstControllers.GetIterator();
  while (it.HasNext()) {
    cSaveData_iPhysicsController& controllerData = it.Next();
    iPhysicsController* pController = mpWorld->CreateController(controllerData.msName);
    // Loading comes before AddController because the joint files the controller under its name and
    // then sets the live body and joint pointers.
    pController->LoadFromSaveData(&controllerData);
    AddController(pController);
  }
}

// There is no record at this level, which is why SaveDataSetup has to cope with a null mpSaveData.
iSaveData* iPhysicsJoint::CreateSaveData() { return nullptr; }

void iPhysicsJoint::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_iPhysicsJoint* pData = static_cast<cSaveData_iPhysicsJoint*>(mpSaveData);
  if (pData == nullptr) return;

  // One function name is enough to bring the script callback back; the other may stay empty. If
  // both are empty, the callback the joint already has is kept.
  if (!pData->msCallbackMaxFunc.empty() || !pData->msCallbackMinFunc.empty()) {
    // A callback the joint owns is freed before its pointer is overwritten, while one owned
    // elsewhere is only let go.
    if (mbAutoDeleteCallback && mpCallback) delete mpCallback;
    cScriptJointCallback* pCallback = new cScriptJointCallback(apGame ? apGame->GetScene() : nullptr);
    pCallback->msMaxFunc = pData->msCallbackMaxFunc;
    pCallback->msMinFunc = pData->msCallbackMinFunc;
    mpCallback = pCallback;
    // The joint made this callback itself, so its destructor must delete it, whatever the loaded
    // flag said.
    mbAutoDeleteCallback = true;
  }
}

}  // namespace kes
