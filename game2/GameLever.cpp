/*
 * Turns the angle of a hinge into one of three states and acts on each change with callbacks, a
 * sound, sticking or a dead stop. The loader sets the limits before Init looks for the hinge,
 * since everything later works from the joint angles read there. Each Update fetches the hinge
 * through HoldingHinge, compares its angle with the limits, reports a change, runs the "during"
 * callback and then may push the handle toward a goal. Two pairs of angles matter throughout: the
 * joint's own ends and the state limits read from the entity file.
 */
#include "GameLever.h"

#include "GameStickArea.h"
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
kSerializeVarLeftToOwner(mlState, kes::eSerializeType_Int32)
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

kes::iPhysicsJointHinge* iGameHingedEntity::GetHinge() const {
  // FindHinge holds only a hinge.
  return static_cast<kes::iPhysicsJointHinge*>(mHinge.Get());
}

kes::iPhysicsJointHinge* iGameHingedEntity::HoldingHinge() {
  kes::iPhysicsJointHinge* pHinge = GetHinge();
  // A set hold that reads null means the hinge has gone. Reset makes IsSet false, so
  // LetHandleLoose runs only once, and an entity that never found a hinge does not get here.
  if (pHinge == nullptr && mHinge.IsSet()) {
    mHinge.Reset();
    LetHandleLoose();
  }
  return pHinge;
}

void iGameHingedEntity::LetHandleLoose() {
  // Asked before the state is cleared, so the player's hand lets go of a body that no longer hangs
  // on the hinge.
  if (PlayerMovesBody()) GetPlayer()->LetGoOfLeavingBody();
  // Silently: the state the handle left is no state change a script hears of.
  mlState = eGameLeverState_Middle;
  mbStuck = false;
  if (mpMovingBody) mpMovingBody->SetEnabled(true);
}

bool iGameHingedEntity::FindHinge(const char* asKind) {
  // Only the first joint counts; a hinge further down the list is not looked for.
  kes::iPhysicsJoint* pJoint = mvJoints.empty() ? nullptr : mvJoints[0].mJoint.Get();
  if (pJoint == nullptr || pJoint->GetType() != kes::ePhysicsJointType_Hinge) {
    kes::Warning("%s '%s' of entity file '%s' has no hinge\n", asKind, msName.c_str(), msFileName.c_str());
    return false;
  }
  mHinge = pJoint;
  kes::iPhysicsJointHinge* pHinge = GetHinge();
  // Kept because SetStuck overwrites the limits on the hinge itself; SetIsStuck(false) puts these
  // back.
  mfJointMaxAngle = pHinge->GetMaxAngle();
  mfJointMinAngle = pHinge->GetMinAngle();
  // The frame of a lever normally has no mass, so the first body that has some is taken as the
  // handle.
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody && pBody->GetMass() != 0) {
      mpMovingBody = pBody;
      break;
    }
  }
  return true;
}

// Builds the script call as text. For a callback "OnPull" on a lever "lever_1" that enters its
// maximum, the result is OnPull("lever_1",0,1): action 0, then the state as scripts read it, not
// the enum's 2. An action out of range or without a function runs nothing.
void iGameHingedEntity::RunCallback(eGameLeverState aState, eGameLeverAction aAction) {
  if (aAction < 0 || aAction >= eGameLeverAction_LastEnum || mvCallbacks[aAction].empty()) return;
  const char* sState = aState == eGameLeverState_Min ? "-1" : aState == eGameLeverState_Max ? "1" : "0";
  RunScript(mvCallbacks[aAction] + "(\"" + msName + "\"," + std::to_string(aAction) + "," + sState + ")");
}

void iGameHingedEntity::SetCallback(eGameLeverAction aAction, const kes::tString& asFunc) {
  if (aAction >= 0 && aAction < eGameLeverAction_LastEnum) mvCallbacks[aAction] = asFunc;
}

bool iGameHingedEntity::PlayerMovesBody() {
  cPlayer* pPlayer = GetPlayer();
  // Both tests are needed: the move state may be holding some other body, and the interact body
  // alone does not say that it is being moved.
  return mpMovingBody && pPlayer && pPlayer->GetState() == ePlayerState_Move && pPlayer->mpInteractBody == mpMovingBody;
}

void iGameHingedEntity::OnStateChanged(eGameLeverState aPrevState, const char* asSoundPrefix) {
  // Enter runs before leave, and mlState already holds the new state during both; only the
  // argument of the leave call names the old one.
  RunCallback(mlState, eGameLeverAction_Enter);
  RunCallback(aPrevState, eGameLeverAction_Leave);
  // The middle state also lands on the maximum sound here, but the test below keeps it from being
  // played.
  const kes::tString& sSound = mlState == eGameLeverState_Min ? msMinSound : msMaxSound;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (mlState != eGameLeverState_Middle && !sSound.empty() && pWorld) {
    const kes::tString sName = kes::tString(asSoundPrefix) + (mlState == eGameLeverState_Min ? "Min" : "Max");
    kes::cSoundEntity* pSound = pWorld->CreateSoundEntity(sName, sSound, true);
    if (pSound) pSound->SetPosition(GetCentre());
  }
  // An entity that is already stuck is neither narrowed again nor stopped.
  if (mbStuck) return;
  // Sticking goes first: a held body is stopped only at an end where the entity does not stick.
  if ((mlState == eGameLeverState_Max && mbStuckAtMax) || (mlState == eGameLeverState_Min && mbStuckAtMin)) {
    SetStuck(mlState);
  } else if (mlState != eGameLeverState_Middle && PlayerMovesBody()) {
    // It stops dead at its end.
    mpMovingBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
    mpMovingBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
  }
}

void iGameHingedEntity::OnPlayerPick() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr) return;
  const float fDist = GetPickedDistance();
  // A distance equal to the reach is already too far, here as in OnPlayerInteract, so the
  // crosshair and the grab agree.
  if (fDist < mfMaxInteractDist) return;
  if (fDist <= mfMaxExamineDist && !msDescription.empty()) return;
  SetPlayerCrossHair(pPlayer->GetState() == ePlayerState_InteractMode ? eCrossHairState_Inactive
                                                                       : eCrossHairState_None);
}

void iGameHingedEntity::OnPlayerInteract() {
  cPlayer* pPlayer = GetPlayer();
  kes::iPhysicsBody* pBody = pPlayer ? pPlayer->GetPickedBody() : nullptr;
  if (pBody == nullptr) return;
  // A body a stick area holds may be taken once the area lets it go; the move state detaches it.
  cGameStickArea* pStick = mpInit->mpMapHandler ? mpInit->mpMapHandler->GetBodyStickArea(pBody) : nullptr;
  // For a body in a stick area only the area's permission counts and its mass is not asked;
  // elsewhere a body with no mass cannot be moved.
  if (pStick ? !pStick->GetCanDeatch() : pBody->GetMass() == 0) return;
  if (GetPickedDistance() >= mfMaxInteractDist) return;
  pPlayer->mfForwardUpMul = 1;
  pPlayer->mfUpMul = 1;
  pPlayer->mfRightMul = 1;
  pPlayer->mbCanBeThrown = true;
  HandBodyToPlayer(pBody, ePlayerState_Move);
}

void iGameHingedEntity::SaveCallbacks(kes::cContainerVec<cGameLeverCallback_SaveData>* apCallbacks) {
  // One slot per action, empty ones included, because loading matches callbacks by position alone.
  apCallbacks->Resize(eGameLeverAction_LastEnum);
  for (int i = 0; i < eGameLeverAction_LastEnum; ++i) (*apCallbacks)[i].msFunc = mvCallbacks[i];
}

void iGameHingedEntity::LoadCallbacks(kes::cContainerVec<cGameLeverCallback_SaveData>* apCallbacks) {
  // A shorter list is accepted: with two entries, enter and leave are replaced and "during" keeps
  // its function. Entries past the third are ignored.
  for (size_t i = 0; i < apCallbacks->Size() && i < eGameLeverAction_LastEnum; ++i) {
    mvCallbacks[i] = (*apCallbacks)[i].msFunc;
  }
}

TiXmlElement* iHingedEntityLoader::Setup(iGameHingedEntity* apEntity, TiXmlElement* apRootElem,
                                         const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) {
  // Done before the GAME element is looked for, so an entity without one still has its parts, with
  // the limits left at their defaults.
  SetupEntity(apEntity, a_mtxTransform, apWorld, eEntityPartsLeft_Beams);
  TiXmlElement* pGame = GetGameElement(apRootElem, apEntity);
  if (pGame == nullptr) return nullptr;
  cGameElementReader read(pGame, msFileName, apEntity->GetName());
  iGameHingedEntity& e = *apEntity;
  e.mfMaxInteractDist = read.Float("InteractDist", 1.8f, kes::kDistanceRange);
  // The file gives degrees, while the hinge angles are compared in radians. With both limits at 0
  // there is practically no middle: 0.1 reads as maximum and -0.1 as minimum.
  e.mfMinLimitAngle = kes::cMath::ToRad(read.Float("MinLimit", 0));
  e.mfMaxLimitAngle = kes::cMath::ToRad(read.Float("MaxLimit", 0));
  e.msMinSound = read.String("MinSound");
  e.msMaxSound = read.String("MaxSound");
  e.mbStuckAtMin = read.Bool("StuckAtMin", false);
  e.mbStuckAtMax = read.Bool("StuckAtMax", false);
  return pGame;
}

//---------------------------------------------------------------------------------------

cGameLever::cGameLever(cInit* apInit, const kes::tString& asName) : iGameHingedEntity(apInit, asName) {
  mType = eGameEntityType_Lever;
  mbHasInteraction = true;
  mbPauseControllers = true;
  mbPauseGravity = true;
  // Holds only for a file without a GAME element; otherwise Setup replaces it.
  mfMaxInteractDist = 2.1f;
  mMoveController.p = 3;
  // With no integral part, a steady load on the handle can leave it resting a little short of its
  // goal.
  mMoveController.i = 0;
  mMoveController.d = 1;
  mMoveController.SetErrorNum(10);
}

void cGameLever::Init() { FindHinge("Lever"); }

void cGameLever::SetStuck(eGameLeverState aState) {
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  if (pHinge == nullptr) return;
  const float fDegree = kes::cMath::ToRad(1);
  if (aState == eGameLeverState_Max) {
    // Halfway between the state limit and the joint's end, so the stuck handle stays inside the
    // state. With a limit of 50 degrees and a joint end of 60, the middle is 55 and the hinge may
    // move from 54 to 56.
    const float fMid = (mfJointMaxAngle + mfMaxLimitAngle) * 0.5f;
    pHinge->SetMaxAngle(fMid + fDegree);
    pHinge->SetMinAngle(fMid - fDegree);
    mbStuck = true;
  } else if (aState == eGameLeverState_Min) {
    // Both ends a degree above the middle: the lever rests against it.
    const float fMid = (mfJointMinAngle + mfMinLimitAngle) * 0.5f;
    pHinge->SetMaxAngle(fMid + fDegree);
    pHinge->SetMinAngle(fMid + fDegree);
    mbStuck = true;
  }
  // A sleeping body would not follow the new limits until something else woke it.
  if (mpMovingBody) mpMovingBody->SetEnabled(true);
}

void cGameLever::SetIsStuck(bool abX) {
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  // A handle off its hinge has nothing to stick at.
  if (abX == mbStuck || pHinge == nullptr) return;
  mbStuck = abX;
  if (abX) {
    SetStuck(mlState);
  } else {
    pHinge->SetMaxAngle(mfJointMaxAngle);
    pHinge->SetMinAngle(mfJointMinAngle);
  }
}

void cGameLever::Update(float afTimeStep) {
  // Without a hinge there is no angle to read.
  kes::iPhysicsJointHinge* pHinge = HoldingHinge();
  if (pHinge == nullptr) return;
  const float fAngle = pHinge->GetAngle();
  const eGameLeverState prevState = mlState;
  // While stuck, the state is frozen whatever the angle does, so no enter or leave follows; the
  // "during" callback still runs on each update.
  if (!mbStuck) {
    // A limit belongs to its end state, and the maximum is tested first, so it wins if the limits
    // overlap.
    mlState = fAngle >= mfMaxLimitAngle   ? eGameLeverState_Max
              : fAngle <= mfMinLimitAngle ? eGameLeverState_Min
                                          : eGameLeverState_Middle;
  }
  if (mlState != prevState) OnStateChanged(prevState, "Lever");
  RunCallback(mlState, eGameLeverAction_During);
  // Asked again because OnStateChanged may just have stuck the lever, which must not be driven in
  // the same update.
  if (mbStuck) return;

  // The player's hand goes before the drive; the two would otherwise pull against each other.
  if (mlMovementType == 0 || mpMovingBody == nullptr || PlayerMovesBody()) return;
  float fGoal = mfMovementValue;
  // The goal lies beyond the state limit, not on it, so that the lever really passes into the end
  // state.
  if (mlMovementType == 3) fGoal = (mfJointMaxAngle + mfMaxLimitAngle) * 0.5f;
  if (mlMovementType == 2) fGoal = (mfJointMinAngle + mfMinLimitAngle) * 0.5f;
  const float fOutput = mMoveController.Output(fGoal - fAngle, afTimeStep);
  // Scaling the axis by the inertia makes the controller's output act like an angular
  // acceleration, so heavy and light handles answer much alike.
  const kes::cVector3f vAxis = kes::cMath::MatrixMul(mpMovingBody->GetInertiaMatrix(), pHinge->GetPinDir());
  mpMovingBody->AddTorque(vAxis * fOutput);
}


void cGameLever::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameLever_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mlState = mlState;
  pData->mbStuck = mbStuck;
  SaveCallbacks(&pData->mvCallbacks);
}

void cGameLever::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameLever_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // A saved number outside 0 to 2 is refused. The state is set directly, so loading itself runs no
  // enter or leave callback.
  LoadSavedInt("mlState", pData->mlState, eGameLeverState_Middle, eGameLeverState_Max, "no state of a lever", mlState,
               pData->msReadFrom, msName, "the lever keeps its own");
  // Set before SetStuck, which clears it again through LetHandleLoose if the hinge has gone. The
  // narrowed hinge limits are not in the record, so they are worked out anew from the state.
  mbStuck = pData->mbStuck;
  if (mbStuck) SetStuck(mlState);
  LoadCallbacks(&pData->mvCallbacks);
}

void cEntityLoader_GameLever::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                        kes::cWorld3D* apWorld) {
  cGameLever* pLever = new cGameLever(mpInit, GetEntityName());
  if (TiXmlElement* pGame = Setup(pLever, apRootElem, a_mtxTransform, apWorld)) {
    cGameElementReader read(pGame, msFileName, pLever->GetName());
    // A missing attribute reads as null and gives type 0, a lever that does not drive itself.
    pLever->mlMovementType = ToMovementType(pGame->Attribute("MovementType"));
    pLever->mfMovementValue = kes::cMath::ToRad(read.Float("MovementValue", 0));
  }
  pLever->Init();
  // A lever that could not be registered still belongs to this function.
  if (!Register(pLever)) delete pLever;
}
