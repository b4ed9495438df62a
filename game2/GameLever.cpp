#include "GameLever.h"

#include "GameEntityPlayerLink.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJointHinge.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

kBeginSerializeBase(cGameLeverCallback_SaveData)
kSerializeVar(msFunc, kes::eSerializeType_String)
kEndSerialize()

kBeginSerialize(cGameLever_SaveData, iGameEntity_SaveData)
kSerializeVar(mlState, kes::eSerializeType_Int32)
kSerializeVar(mbStuck, kes::eSerializeType_Bool)
kSerializeClassContainer(mvCallbacks, cGameLeverCallback_SaveData, kes::eSerializeType_Class)
kEndSerialize()

int ToMovementType(const char* asText) {
  if (asText == nullptr) return 0;
  const kes::tString sText = kes::cString::ToLowerCase(asText);
  if (sText == "value") return 1;
  if (sText == "min") return 2;
  if (sText == "max") return 3;
  return 0;
}

kes::tString LeverCallbackCommand(const kes::tString& asFunc, const kes::tString& asName, int alAction, int alState) {
  const char* sState = alState == eGameLeverState_Min ? "-1" : alState == eGameLeverState_Max ? "1" : "0";
  return asFunc + "(\"" + asName + "\"," + std::to_string(alAction) + "," + sState + ")";
}

kes::iPhysicsJointHinge* FirstHinge(iGameEntity* apEntity) {
  const std::vector<kes::iPhysicsJoint*>& vJoints = apEntity->GetJoints();
  if (vJoints.empty() || vJoints[0] == nullptr || vJoints[0]->GetType() != kes::ePhysicsJointType_Hinge) return nullptr;
  return static_cast<kes::iPhysicsJointHinge*>(vJoints[0]);
}

kes::iPhysicsBody* FirstMovingBody(iGameEntity* apEntity) {
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    if (pBody && pBody->GetMass() != 0) return pBody;
  }
  return nullptr;
}

void PickHingedEntity(cInit* apInit, iGameEntity* apEntity) {
  cPlayer* pPlayer = apInit ? apInit->mpPlayer : nullptr;
  if (pPlayer == nullptr) return;
  const float fDist = apEntity->GetPickedDistance();
  if (fDist < apEntity->mfMaxInteractDist) return;
  if (fDist <= apEntity->mfMaxExamineDist && !apEntity->msDescription.empty()) return;
  pPlayer->SetCrossHairState(pPlayer->GetState() == ePlayerState_InteractMode ? eCrossHairState_Inactive
                                                                                : eCrossHairState_None);
}

void InteractHingedEntity(cInit* apInit, iGameEntity* apEntity) {
  cPlayer* pPlayer = apInit ? apInit->mpPlayer : nullptr;
  if (pPlayer == nullptr) return;
  kes::iPhysicsBody* pBody = pPlayer->GetPickedBody();
  if (pBody == nullptr) return;
  // A body a stick area holds may be taken from it.
  const bool bStuck = apInit->mpMapHandler && apInit->mpMapHandler->GetBodyStickArea(pBody) != nullptr;
  if (pBody->GetMass() == 0 && !bStuck) return;
  if (apEntity->GetPickedDistance() >= apEntity->mfMaxInteractDist) return;
  pPlayer->mfForwardUpMul = 1;
  pPlayer->mfUpMul = 1;
  pPlayer->mfRightMul = 1;
  pPlayer->mbCanBeThrown = true;
  HandBodyToPlayer(apInit, pBody, apEntity->mfMaxInteractDist, ePlayerState_Move);
}

bool PlayerMovesBody(cInit* apInit, kes::iPhysicsBody* apBody) {
  cPlayer* pPlayer = apInit ? apInit->mpPlayer : nullptr;
  return apBody && pPlayer && pPlayer->GetState() == ePlayerState_Move && pPlayer->mpInteractBody == apBody;
}

//---------------------------------------------------------------------------------------

cGameLever::cGameLever(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Lever;
  mbHasInteraction = true;
  mbPauseControllers = true;
  mbPauseGravity = true;
  mfMaxInteractDist = 2.1f;
  mMoveController.p = 3;
  mMoveController.i = 0;
  mMoveController.d = 1;
  mMoveController.SetErrorNum(10);
}

void cGameLever::Init() {
  mpHingeJoint = FirstHinge(this);
  if (mpHingeJoint == nullptr) {
    kes::Warning("Lever '%s' of entity file '%s' has no hinge\n", msName.c_str(), msFileName.c_str());
    return;
  }
  mfJointMaxAngle = mpHingeJoint->GetMaxAngle();
  mfJointMinAngle = mpHingeJoint->GetMinAngle();
  mpMovingBody = FirstMovingBody(this);
}

void cGameLever::RunCallback(eGameLeverState aState, eGameLeverAction aAction) {
  if (aAction < 0 || aAction >= eGameLeverAction_LastEnum || mvCallbacks[aAction].empty()) return;
  RunScript(LeverCallbackCommand(mvCallbacks[aAction], msName, aAction, aState));
}

void cGameLever::SetCallback(eGameLeverAction aAction, const kes::tString& asFunc) {
  if (aAction >= 0 && aAction < eGameLeverAction_LastEnum) mvCallbacks[aAction] = asFunc;
}

void cGameLever::SetStuck(eGameLeverState aState) {
  if (mpHingeJoint == nullptr) return;
  const float fDegree = kes::cMath::ToRad(1);
  if (aState == eGameLeverState_Max) {
    const float fMid = (mfJointMaxAngle + mfMaxLimitAngle) * 0.5f;
    mpHingeJoint->SetMaxAngle(fMid + fDegree);
    mpHingeJoint->SetMinAngle(fMid - fDegree);
    mbStuck = true;
  } else if (aState == eGameLeverState_Min) {
    // Both ends a degree above the middle: the lever rests against it.
    const float fMid = (mfJointMinAngle + mfMinLimitAngle) * 0.5f;
    mpHingeJoint->SetMaxAngle(fMid + fDegree);
    mpHingeJoint->SetMinAngle(fMid + fDegree);
    mbStuck = true;
  }
  if (mpMovingBody) mpMovingBody->SetEnabled(true);
}

void cGameLever::SetIsStuck(bool abX) {
  if (abX == mbStuck) return;
  mbStuck = abX;
  if (abX) {
    SetStuck(mlState);
  } else if (mpHingeJoint) {
    mpHingeJoint->SetMaxAngle(mfJointMaxAngle);
    mpHingeJoint->SetMinAngle(mfJointMinAngle);
  }
}

void cGameLever::PlayLimitSound(eGameLeverState aState) {
  const kes::tString& sFile = aState == eGameLeverState_Min ? msMinSound : msMaxSound;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (aState == eGameLeverState_Middle || sFile.empty() || pWorld == nullptr) return;
  kes::cSoundEntity* pSound =
      pWorld->CreateSoundEntity(aState == eGameLeverState_Min ? "LeverMin" : "LeverMax", sFile, true);
  if (pSound) pSound->SetPosition(GetCentre());
}

void cGameLever::Update(float afTimeStep) {
  // Without a hinge there is no angle to read.
  if (mpHingeJoint == nullptr) return;
  const float fAngle = mpHingeJoint->GetAngle();
  const eGameLeverState prevState = mlState;
  if (!mbStuck) {
    mlState = fAngle >= mfMaxLimitAngle   ? eGameLeverState_Max
              : fAngle <= mfMinLimitAngle ? eGameLeverState_Min
                                          : eGameLeverState_Middle;
  }
  if (mlState != prevState) {
    RunCallback(mlState, eGameLeverAction_Enter);
    RunCallback(prevState, eGameLeverAction_Leave);
    PlayLimitSound(mlState);
    if (!mbStuck) {
      if (mlState == eGameLeverState_Max && mbStuckAtMax) {
        SetStuck(eGameLeverState_Max);
      } else if (mlState == eGameLeverState_Min && mbStuckAtMin) {
        SetStuck(eGameLeverState_Min);
      } else if (mlState != eGameLeverState_Middle && PlayerMovesBody(mpInit, mpMovingBody)) {
        // It stops dead at its end.
        mpMovingBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
        mpMovingBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
      }
    }
  }
  RunCallback(mlState, eGameLeverAction_During);
  if (mbStuck) return;

  if (mlMovementType == 0 || mpMovingBody == nullptr || PlayerMovesBody(mpInit, mpMovingBody)) return;
  float fGoal = mfMovementValue;
  if (mlMovementType == 3) fGoal = (mfJointMaxAngle + mfMaxLimitAngle) * 0.5f;
  if (mlMovementType == 2) fGoal = (mfJointMinAngle + mfMinLimitAngle) * 0.5f;
  const float fOutput = mMoveController.Output(fGoal - fAngle, afTimeStep);
  const kes::cVector3f vAxis = kes::cMath::MatrixMul(mpMovingBody->GetInertiaMatrix(), mpHingeJoint->GetPinDir());
  mpMovingBody->AddTorque(vAxis * fOutput);
}

void cGameLever::OnPlayerPick() { PickHingedEntity(mpInit, this); }

void cGameLever::OnPlayerInteract() { InteractHingedEntity(mpInit, this); }

void cGameLever::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameLever_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mlState = mlState;
  pData->mbStuck = mbStuck;
  pData->mvCallbacks.Resize(eGameLeverAction_LastEnum);
  for (int i = 0; i < eGameLeverAction_LastEnum; ++i) pData->mvCallbacks[i].msFunc = mvCallbacks[i];
}

void cGameLever::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameLever_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // A state out of range from an edited file counts as between.
  mlState = pData->mlState == eGameLeverState_Min || pData->mlState == eGameLeverState_Max
                ? static_cast<eGameLeverState>(pData->mlState)
                : eGameLeverState_Middle;
  mbStuck = pData->mbStuck;
  if (mbStuck) SetStuck(mlState);
  for (size_t i = 0; i < pData->mvCallbacks.Size() && i < eGameLeverAction_LastEnum; ++i) {
    mvCallbacks[i] = pData->mvCallbacks[i].msFunc;
  }
}

void cEntityLoader_GameLever::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                        kes::cWorld3D* apWorld) {
  cGameLever* pLever = new cGameLever(mpInit, GetEntityName());
  SetupEntity(pLever, a_mtxTransform, apWorld);
  pLever->mvBodies.assign(mvBodies.begin(), mvBodies.end());
  pLever->mvJoints = mvJoints;
  pLever->mvLights = mvLights;
  pLever->mvParticleSystems = mvParticleSystems;
  pLever->mvBillboards = mvBillboards;
  pLever->mvSoundEntities = mvSoundEntities;

  if (TiXmlElement* pGame = GetGameElement(apRootElem, pLever)) {
    cGameElementReader read(pGame, msFileName, pLever->GetName());
    cGameLever& l = *pLever;
    l.mfMaxInteractDist = read.Float("InteractDist", 1.8f);
    l.mfMinLimitAngle = kes::cMath::ToRad(read.Float("MinLimit", 0));
    l.mfMaxLimitAngle = kes::cMath::ToRad(read.Float("MaxLimit", 0));
    l.msMinSound = read.String("MinSound");
    l.msMaxSound = read.String("MaxSound");
    l.mbStuckAtMin = read.Bool("StuckAtMin", false);
    l.mbStuckAtMax = read.Bool("StuckAtMax", false);
    l.mlMovementType = ToMovementType(pGame->Attribute("MovementType"));
    l.mfMovementValue = kes::cMath::ToRad(read.Float("MovementValue", 0));
  }
  pLever->Init();
  if (!Register(pLever)) delete pLever;
}
