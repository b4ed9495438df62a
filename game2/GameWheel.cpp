/*
 * Turns the wrapped angle of a hinge into a running sum and derives the wheel's limits, state and
 * connections from it. Each Update first drives the connected controller and joint from the
 * previous sum, then adds the hinge's latest movement, moves the hinge limits, picks the state and
 * runs the callbacks. A stuck wheel still sums its angle, but its limits and state stay put.
 * Connections are kept as names with a slope and a start value, and a lookup that fails clears the
 * name, so a lost target is reported once. Loading restores the state before the angles, because
 * sticking the wheel overwrites them.
 */
#include "GameWheel.h"

#include <algorithm>

#include "Init.h"
#include "MapHandler.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

// The numbers left to the owner are the ones LoadFromSaveData passes through LoadSavedInt or
// LoadSavedNumbers, each with a range; a new number of that kind needs an entry there too.
kBeginSerialize(cGameWheel_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mlState, kes::eSerializeType_Int32)
kSerializeVar(mbStuck, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfSpinVal, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfLastAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfLastJointAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfJointAngle, kes::eSerializeType_Float32)
kSerializeVar(msCtrlEntity, kes::eSerializeType_String)
kSerializeVar(msController, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfCtrlAngleConst, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfCtrlStart, kes::eSerializeType_Float32)
kSerializeVar(msConnectedJoint, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfConnectedJointAngleConst, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfConnectedJointStart, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfConnectedJointMinMaxDist, kes::eSerializeType_Float32)
kSerializeClassContainer(mvCallbacks, cGameLeverCallback_SaveData, kes::eSerializeType_Class)
kEndSerialize()

namespace {
const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;

/// The first controller of that name on the joints of the entity's bodies, in body order.
kes::iPhysicsController* FindController(iGameEntity* apEntity, const kes::tString& asName) {
  // Callers may pass the result of a failed entity lookup straight in.
  if (apEntity == nullptr) return nullptr;
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    if (pBody == nullptr) continue;
    for (int i = 0; i < pBody->GetJointNum(); ++i) {
      kes::iPhysicsJoint* pJoint = pBody->GetJoint(i);
      kes::iPhysicsController* pCtrl = pJoint ? pJoint->GetController(asName) : nullptr;
      if (pCtrl) return pCtrl;
    }
  }
  return nullptr;
}
}  // namespace

cGameWheel::cGameWheel(cInit* apInit, const kes::tString& asName) : iGameHingedEntity(apInit, asName) {
  mType = eGameEntityType_Wheel;
  mbHasInteraction = true;
  mbPauseGravity = true;
  mfMaxInteractDist = 2.1f;
}

void cGameWheel::Init() {
  if (!FindHinge("Wheel")) return;
  // Wide open for now; Update narrows the limits as the sum nears its own.
  GetHinge()->SetMinAngle(-kTwoPi);
  GetHinge()->SetMaxAngle(kTwoPi);
}

void cGameWheel::SetMaxJointAngle(float afLimit) {
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  if (pHinge == nullptr) return;
  // The turn left before the limit, and the hinge angle at which the limit would then lie. With a
  // limit of 10, a sum of 9 and the hinge at 0.5, 1 is left and the hinge stops at 1.5.
  const float fLeft = afLimit - mfAngle;
  const float fAt = mfJointAngle + fLeft;
  // The hinge angle wraps at half a turn, so a stop is set only on the side where the hinge stands
  // now. At 3 with 0.5 left the stop would be 3.5, past pi, so the hinge stays open; once it has
  // wrapped to -3 about 0.217 is left and the stop is set at -2.783. Past the limit fLeft is
  // negative and the stop lies behind the present angle.
  const bool bInReach = fLeft <= kPi && ((mfJointAngle >= 0 && fAt <= kPi) || (mfJointAngle < 0 && fAt < 0));
  pHinge->SetMaxAngle(bInReach ? fAt : kTwoPi);
}

void cGameWheel::SetMinJointAngle(float afLimit) {
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  if (pHinge == nullptr) return;
  const float fLeft = mfAngle - afLimit;
  const float fAt = mfJointAngle - fLeft;
  // The mirror of the maximum: from a hinge at 0.5 with 1 left, the stop at -0.5 is across zero
  // and waits. At -0.1 with 0.4 left the same -0.5 is on the hinge's own side and is set.
  const bool bInReach = fLeft <= kPi && ((mfJointAngle >= 0 && fAt >= 0) || (mfJointAngle < 0 && fAt > -kPi));
  pHinge->SetMinAngle(bInReach ? fAt : -kTwoPi);
}

float cGameWheel::GetSpeed() {
  const float fStep = mpInit && mpInit->mpGame ? mpInit->mpGame->GetStepSize() : 0;
  // Uses the game's fixed step: a change of 0.05 at 60 steps a second is 3 radians per second.
  // Without a game or a step the speed is 0.
  return fStep > 0 ? (mfAngle - mfLastAngle) / fStep : 0;
}

void cGameWheel::SetStuck(eGameLeverState aState) {
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  if (pHinge == nullptr) return;
  // The middle state has no end to stick at, so it changes neither the sum nor the hinge limits.
  if (aState != eGameLeverState_Middle) {
    // Both values are set, so the jump to the limit doesn't show up as speed in GetSpeed.
    mfAngle = mfLastAngle = aState == eGameLeverState_Max ? mfMaxLimitAngle : mfMinLimitAngle;
    const float fAngle = pHinge->GetAngle();
    // Holds the hinge within one degree of where it stands, cut off at half a turn: at 179.5
    // degrees the window is 178.5 to 180.
    pHinge->SetMaxAngle(std::min(fAngle + kes::cMath::ToRad(1), kes::cMath::ToRad(180)));
    pHinge->SetMinAngle(std::max(fAngle - kes::cMath::ToRad(1), kes::cMath::ToRad(-180)));
    mbStuck = true;
  }
  if (mpMovingBody) mpMovingBody->SetEnabled(true);
}

void cGameWheel::SetIsStuck(bool abX) {
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  // A wheel off its hinge has nothing to stick at.
  if (abX == mbStuck || pHinge == nullptr) return;
  // For a wheel in the middle state this flag is all that changes: Update then leaves the limits
  // and the state as they were.
  mbStuck = abX;
  if (abX) {
    SetStuck(mlState);
  } else {
    // From the angle it stands at now: no jump is summed.
    mfJointAngle = mfLastJointAngle = pHinge->GetAngle();
    pHinge->SetMinAngle(-kTwoPi);
    pHinge->SetMaxAngle(kTwoPi);
  }
}

bool cGameWheel::SlopeOf(float afMinValue, float afMaxValue, float* apSlope, const char* asWhat) {
  // The slope divides by the distance between the limits, so equal limits are refused here.
  if (mfMaxLimitAngle == mfMinLimitAngle) {
    kes::Warning("Wheel '%s' of entity file '%s' has equal limits: it can't drive %s\n", msName.c_str(),
                 msFileName.c_str(), asWhat);
    return false;
  }
  *apSlope = (afMaxValue - afMinValue) / (mfMaxLimitAngle - mfMinLimitAngle);
  return true;
}

bool cGameWheel::ConnectToController(iGameEntity* apEntity, const kes::tString& asController, float afMinValue,
                                     float afMaxValue) {
  if (apEntity == nullptr) return false;
  // Both checks come before the first member is written, so a refused call leaves an earlier
  // connection working.
  if (FindController(apEntity, asController) == nullptr) {
    kes::Warning("Could not find controller '%s' in '%s'\n", asController.c_str(), apEntity->GetName().c_str());
    return false;
  }
  float fSlope = 0;
  if (!SlopeOf(afMinValue, afMaxValue, &fSlope, ("controller '" + asController + "'").c_str())) return false;
  msCtrlEntity = apEntity->GetName();
  msController = asController;
  mfCtrlAngleConst = fSlope;
  // The value the line would have at angle 0. With limits 2 and 12 and values 0 and 5 the slope is
  // 0.5 and the start -1, so angle 2 gives 0 and angle 12 gives 5.
  mfCtrlStart = afMinValue - fSlope * mfMinLimitAngle;
  return true;
}

bool cGameWheel::ConnectToJointLimit(kes::iPhysicsJoint* apJoint, float afMinValue, float afMaxValue, float afWidth) {
  if (apJoint == nullptr) return false;
  float fSlope = 0;
  if (!SlopeOf(afMinValue, afMaxValue, &fSlope, ("joint '" + apJoint->GetName() + "'").c_str())) return false;
  // Only the name is kept, so the joint must be one that the current physics world can find by it.
  msConnectedJoint = apJoint->GetName();
  mfConnectedJointAngleConst = fSlope;
  mfConnectedJointStart = afMinValue - fSlope * mfMinLimitAngle;
  mfConnectedJointMinMaxDist = afWidth;
  return true;
}

kes::iPhysicsJoint* cGameWheel::GetConnectedJoint() {
  if (msConnectedJoint.empty()) return nullptr;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysics = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  kes::iPhysicsJoint* pJoint = pPhysics ? pPhysics->GetJoint(msConnectedJoint) : nullptr;
  // A joint that is broken or about to be destroyed counts as gone even though the world still
  // finds it.
  if (pJoint && !pJoint->IsBroken() && !pJoint->IsDestroyPending()) return pJoint;
  kes::Warning("Wheel '%s' lost its joint '%s'\n", msName.c_str(), msConnectedJoint.c_str());
  // An empty name ends the connection: later calls return null at the top without another warning.
  msConnectedJoint.clear();
  return nullptr;
}

kes::iPhysicsController* cGameWheel::GetController() {
  if (msCtrlEntity.empty()) return nullptr;
  iGameEntity* pEntity = mpInit && mpInit->mpMapHandler ? mpInit->mpMapHandler->GetGameEntity(msCtrlEntity, false)
                                                        : nullptr;
  // Without a map handler or the entity, pEntity is null and this gives null too, so every way of
  // losing the controller ends in the same warning.
  kes::iPhysicsController* pCtrl = FindController(pEntity, msController);
  if (pCtrl) return pCtrl;
  kes::Warning("Wheel '%s' lost its controller '%s' in '%s'\n", msName.c_str(), msController.c_str(),
               msCtrlEntity.c_str());
  // Both names go together; SaveToSaveData relies on the empty entity name to save the controller
  // name empty as well.
  msCtrlEntity.clear();
  msController.clear();
  return nullptr;
}

void cGameWheel::UpdateController() {
  if (kes::iPhysicsController* pCtrl = GetController()) pCtrl->SetDestValue(mfAngle * mfCtrlAngleConst + mfCtrlStart);
}

void cGameWheel::UpdateConnectedJoint() {
  kes::iPhysicsJoint* pJoint = GetConnectedJoint();
  if (pJoint == nullptr) return;
  const float fValue = mfAngle * mfConnectedJointAngleConst + mfConnectedJointStart;
  // The width is split around the value: 0.5 with a width of 0.1 gives limits of 0.45 and 0.55.
  const float fHalf = mfConnectedJointMinMaxDist * 0.5f;
  // Enabled on each update so that bodies at rest follow the moving limits; either end of the
  // joint may have no body.
  if (pJoint->GetChildBody()) pJoint->GetChildBody()->SetEnabled(true);
  if (pJoint->GetParentBody()) pJoint->GetParentBody()->SetEnabled(true);
  switch (pJoint->GetType()) {
    case kes::ePhysicsJointType_Slider: {
      auto* pSlider = static_cast<kes::iPhysicsJointSlider*>(pJoint);
      pSlider->SetMinDistance(fValue - fHalf);
      pSlider->SetMaxDistance(fValue + fHalf);
      break;
    }
    case kes::ePhysicsJointType_Screw: {
      auto* pScrew = static_cast<kes::iPhysicsJointScrew*>(pJoint);
      pScrew->SetMinDistance(fValue - fHalf);
      pScrew->SetMaxDistance(fValue + fHalf);
      break;
    }
    case kes::ePhysicsJointType_Hinge: {
      auto* pHinge = static_cast<kes::iPhysicsJointHinge*>(pJoint);
      // For a hinge the value and width are in degrees, while the joint takes radians.
      pHinge->SetMinAngle(kes::cMath::ToRad(fValue - fHalf));
      pHinge->SetMaxAngle(kes::cMath::ToRad(fValue + fHalf));
      break;
    }
    default:
      break;
  }
}

void cGameWheel::Update(float afTimeStep) {
  (void)afTimeStep;
  // Off its hinge the wheel turns nothing it is connected to.
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  // The callbacks are skipped as well, and the state stays what it was.
  if (pHinge == nullptr) return;
  // The connections follow the sum of the previous update.
  UpdateController();
  UpdateConnectedJoint();

  mfJointAngle = pHinge->GetAngle();
  // Kept before the sum grows, since GetSpeed needs the difference of this one update.
  mfLastAngle = mfAngle;
  // Takes the shorter way round: from 3.1 to -3.1 adds about 0.083, not -6.2. This holds only
  // while the hinge turns less than half a turn between updates.
  mfAngle += kes::cMath::GetAngleDistanceRad(mfLastJointAngle, mfJointAngle);
  mfLastJointAngle = mfJointAngle;

  // For a one-way wheel, mfSpinVal follows the hinge angle at the farthest point reached; turning
  // back leaves it alone, so the stop set from it below doesn't give way.
  if (mlSpinDir == 1 && mfAngle > mfMaxAngleReached) {
    mfMaxAngleReached = mfAngle;
    mfSpinVal = pHinge->GetAngle();
  } else if (mlSpinDir == -1 && mfAngle < mfMinAngleReached) {
    mfMinAngleReached = mfAngle;
    mfSpinVal = pHinge->GetAngle();
  }

  const eGameLeverState prevState = mlState;
  if (!mbStuck) {
    // Half a degree of backward play is all a one-way wheel allows.
    if (mlSpinDir == 1) {
      // The far side uses the wheel's own limit and the near side the farthest point reached, so
      // both hinge limits are renewed on each update that isn't stuck.
      SetMaxJointAngle(mfMaxLimitAngle);
      pHinge->SetMinAngle(mfSpinVal - kes::cMath::ToRad(0.5f));
    } else if (mlSpinDir == -1) {
      SetMinJointAngle(mfMinLimitAngle);
      pHinge->SetMaxAngle(mfSpinVal + kes::cMath::ToRad(0.5f));
    } else {
      SetMaxJointAngle(mfMaxLimitAngle);
      SetMinJointAngle(mfMinLimitAngle);
    }
    const float fDegree = kes::cMath::ToRad(1);
    // Within one degree, about 0.017 radians, counts as being at the limit: with a maximum of 6
    // the state is Max from about 5.983. Max is tested first, so it wins where limits lie so close
    // that both would match.
    mlState = mfAngle >= mfMaxLimitAngle - fDegree   ? eGameLeverState_Max
              : mfAngle <= mfMinLimitAngle + fDegree ? eGameLeverState_Min
                                                     : eGameLeverState_Middle;
  }

  // mlState already holds the new state here, and the old one is passed along. The During callback
  // then runs for the new state in the same update.
  if (mlState != prevState) OnStateChanged(prevState, "Wheel");
  RunCallback(mlState, eGameLeverAction_During);
}

void cGameWheel::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  // A record of another type gets only the base entity's data.
  auto* pData = dynamic_cast<cGameWheel_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mlState = mlState;
  pData->mbStuck = mbStuck;
  pData->mfSpinVal = mfSpinVal;
  pData->mfAngle = mfAngle;
  pData->mfLastAngle = mfLastAngle;
  pData->mfLastJointAngle = mfLastJointAngle;
  pData->mfJointAngle = mfJointAngle;
  // Gone connections are saved empty.
  pData->msCtrlEntity = GetController() ? msCtrlEntity : "";
  // Must follow the GetController call above, which clears msCtrlEntity when the controller has
  // gone.
  pData->msController = msCtrlEntity.empty() ? "" : msController;
  pData->mfCtrlAngleConst = mfCtrlAngleConst;
  pData->mfCtrlStart = mfCtrlStart;
  pData->msConnectedJoint = GetConnectedJoint() ? msConnectedJoint : "";
  pData->mfConnectedJointAngleConst = mfConnectedJointAngleConst;
  pData->mfConnectedJointStart = mfConnectedJointStart;
  pData->mfConnectedJointMinMaxDist = mfConnectedJointMinMaxDist;
  SaveCallbacks(&pData->mvCallbacks);
}

void cGameWheel::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameWheel_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // The state has to be read before sticking, since SetStuck picks the limit from it. The wheel's
  // own value is passed as the fallback for a number out of range.
  LoadSavedInt("mlState", pData->mlState, eGameLeverState_Middle, eGameLeverState_Max, "no state of a wheel", mlState,
               pData->msReadFrom, msName, "the wheel keeps its own");
  mbStuck = pData->mbStuck;
  // Called for the hinge limits, which are not in the record: they close around the angle at which
  // the hinge stands now.
  if (mbStuck) SetStuck(mlState);
  // The record's angles replace those sticking set.
  const char* sTurns = "more turns than any play makes";
  const cSavedNumber vAngles[] = {
      {"mfSpinVal", pData->mfSpinVal, kSavedSignedSpeedRange, "a speed no wheel spins at", mfSpinVal},
      {"mfAngle", pData->mfAngle, kSavedYawRange, sTurns, mfAngle},
      {"mfLastAngle", pData->mfLastAngle, kSavedYawRange, sTurns, mfLastAngle},
      {"mfLastJointAngle", pData->mfLastJointAngle, kSavedYawRange, sTurns, mfLastJointAngle},
      {"mfJointAngle", pData->mfJointAngle, kSavedYawRange, sTurns, mfJointAngle},
  };
  LoadSavedNumbers(vAngles, pData->msReadFrom, msName, "the wheel keeps its own");
  // The entity and its controller must already exist at this point, since the names are taken only
  // when both are found. An empty name in the record leaves the wheel's own connection.
  if (!pData->msCtrlEntity.empty() && mpInit && mpInit->mpMapHandler) {
    iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(pData->msCtrlEntity, false);
    if (pEntity && FindController(pEntity, pData->msController)) {
      msCtrlEntity = pData->msCtrlEntity;
      msController = pData->msController;
    } else if (pEntity) {
      WarnSavedValue(pData->msReadFrom, msName, "", "msController",
                     "names no controller of entity '" + pEntity->GetName() + "'", "the wheel keeps its own");
    } else {
      WarnSavedValue(pData->msReadFrom, msName, "", "msCtrlEntity", "names no entity of the map",
                     "the wheel keeps its own");
    }
  }
  // These drive a controller or a joint from the wheel's turn: past reach, they push it for good.
  const char* sControl = "a value no control takes";
  const cSavedNumber vControl[] = {
      {"mfCtrlAngleConst", pData->mfCtrlAngleConst, kSavedSignedAmountRange, sControl, mfCtrlAngleConst},
      {"mfCtrlStart", pData->mfCtrlStart, kSavedSignedAmountRange, sControl, mfCtrlStart},
      {"mfConnectedJointAngleConst", pData->mfConnectedJointAngleConst, kSavedSignedAmountRange, sControl,
       mfConnectedJointAngleConst},
      {"mfConnectedJointStart", pData->mfConnectedJointStart, kSavedSignedAmountRange, sControl, mfConnectedJointStart},
      {"mfConnectedJointMinMaxDist", pData->mfConnectedJointMinMaxDist, kes::kDistanceRange, "longer than any map",
       mfConnectedJointMinMaxDist},
  };
  LoadSavedNumbers(vControl, pData->msReadFrom, msName, "the wheel keeps what its script gave");
  // Taken without a lookup: the next GetConnectedJoint call finds the joint, or clears the name
  // with a warning.
  msConnectedJoint = pData->msConnectedJoint;
  LoadCallbacks(&pData->mvCallbacks);
}

void cEntityLoader_GameWheel::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                        kes::cWorld3D* apWorld) {
  cGameWheel* pWheel = new cGameWheel(mpInit, GetEntityName());
  if (TiXmlElement* pGame = Setup(pWheel, apRootElem, a_mtxTransform, apWorld)) {
    cGameElementReader read(pGame, msFileName, pWheel->GetName());
    // Update acts on 1, where the sum may only grow, and on -1, where it may only fall; other
    // values let the wheel turn both ways.
    pWheel->mlSpinDir = read.Int("SpinDir", 0);
    pWheel->mbPauseControllers = read.Bool("PauseControllers", true);
  }
  pWheel->Init();
  // The wheel is still this function's to free when registering fails; after success it must not
  // be deleted here.
  if (!Register(pWheel)) delete pWheel;
}
