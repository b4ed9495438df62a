#include "GameStickArea.h"

#include <algorithm>

#include "GameAreaContents.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerState.h"
#include "math/Math.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityFileData.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

// The numbers are checked where they are applied, which knows the body held.
kBeginSerialize(cGameStickArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVar(msAttachFunction, kes::eSerializeType_String)
kSerializeVar(msDetachFunction, kes::eSerializeType_String)
kSerializeVar(msAttachSound, kes::eSerializeType_String)
kSerializeVar(msDetachSound, kes::eSerializeType_String)
kSerializeVar(msAttachPS, kes::eSerializeType_String)
kSerializeVar(msDetachPS, kes::eSerializeType_String)
kSerializeVar(mbCanDeatch, kes::eSerializeType_Bool)
kSerializeVar(msAttachedBody, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfAttachedBodyMass, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfSetMtxTime, kes::eSerializeType_Float32)
kSerializeVar(mbCheckCenterInArea, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfPoseTime, kes::eSerializeType_Float32)
kEndSerialize()

namespace {

/// Seconds a saved move into the pose may take: beyond that a held body would look stuck.
constexpr kes::cNumberRange kPoseTimeRange{0, 60};
/// The move's progress: from its start on; 1 and above is done. The step that reaches the pose
/// may carry it past 1 by as much as a step's share of the pose time, which for a short pose time
/// is any amount: a save keeps "done" as at most the range's end.
constexpr kes::cNumberRange kPoseProgressRange{0, 2};

}  // namespace

bool cGameStickArea::mbAllowAttachment = false;

cGameStickArea::cGameStickArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_StickArea;
}

cGameStickArea::~cGameStickArea() {
  if (mpInit && mpInit->mpMapHandler) mpInit->mpMapHandler->RemoveStickArea(this);
}

void cAreaLoader_GameStickArea::AfterCreate(iGameEntity* apEntity) {
  mpInit->mpMapHandler->AddStickArea(static_cast<cGameStickArea*>(apEntity));
}

kes::tString cGameStickArea::GetCallbackFunc(const kes::tString& asFunc, kes::iPhysicsBody* apBody) const {
  return GetCallbackFunc(asFunc, apBody->GetName());
}

kes::tString cGameStickArea::GetCallbackFunc(const kes::tString& asFunc, const kes::tString& asBody) const {
  return asFunc + "(\"" + msName + "\",\"" + asBody + "\")";
}

void cGameStickArea::Update(float afTimeStep) {
  if (mpAttachedBody) {
    if (mfSetMtxTime < 1) UpdatePose(afTimeStep);
    return;
  }
  if (kes::iPhysicsBody* pBody = FindBodyToAttach()) AttachBody(pBody);
}

void cGameStickArea::UpdatePose(float afTimeStep) {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  if (pAreaBody == nullptr) return;
  // Not limited to 1: the step that reaches the pose may carry the body slightly beyond it.
  auto advance = [&] { mfSetMtxTime = mfPoseTime > 0 ? mfSetMtxTime + afTimeStep / mfPoseTime : 1; };
  const kes::cVector3f vAreaPos = pAreaBody->GetWorldPosition();
  const kes::cVector3f vMassCentre = mpAttachedBody->GetMassCentre();
  if (mbMoveBody && mbRotateBody) {
    advance();
    kes::cMatrixf mtxTarget = pAreaBody->GetWorldMatrix();
    mtxTarget.SetTranslation(vAreaPos - vMassCentre);
    mpAttachedBody->SetMatrix(kes::cMath::MatrixSlerp(mfSetMtxTime, m_mtxAttachStart, mtxTarget, true));
  } else if (mbMoveBody) {
    advance();
    mpAttachedBody->SetPosition((vAreaPos - vMassCentre) * mfSetMtxTime +
                                m_mtxAttachStart.GetTranslation() * (1 - mfSetMtxTime));
  } else if (mbRotateBody) {
    advance();
    kes::cMatrixf mtxPose =
        kes::cMath::MatrixSlerp(mfSetMtxTime, m_mtxAttachStart, pAreaBody->GetWorldMatrix(), true);
    mtxPose.SetTranslation(mpAttachedBody->GetWorldPosition());
    mpAttachedBody->SetMatrix(mtxPose);
  } else {
    mfSetMtxTime = 1;
  }
  if (mfSetMtxTime < 1) return;

  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pWorld == nullptr) return;
  if (!msAttachSound.empty()) {
    if (kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("AttachSound", msAttachSound, true))
      pSound->SetPosition(vAreaPos);
  }
  if (!msAttachPS.empty())
    pWorld->CreateParticleSystem("AttachPS", msAttachPS, kes::cVector3f(1, 1, 1), pAreaBody->GetWorldMatrix());
}

kes::iPhysicsBody* cGameStickArea::FindBodyToAttach() {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  if (pAreaBody == nullptr || pPhysicsWorld == nullptr) return nullptr;

  kes::iPhysicsBody* pCandidate = nullptr;
  kes::cCollideData collideData;
  collideData.SetMaxSize(1);
  kes::cPhysicsBodyIterator it = pPhysicsWorld->GetBodyIterator();
  while (it.HasNext()) {
    kes::iPhysicsBody* pBody = it.Next();
    if (!pBody->IsActive() || !pBody->GetCollide() || pBody->GetMass() <= 0 || pBody->IsCharacter() ||
        pBody->GetCharacterBody() != nullptr) {
      continue;
    }
    const bool bInside =
        mbCheckCenterInArea
            ? kes::cMath::PointBVCollision(GetBodyMassCentre(pBody), *pAreaBody->GetBoundingVolume())
            : kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *pAreaBody->GetBoundingVolume());
    if (!bInside) {
      if (pBody == mpLastAttachedBody) mpLastAttachedBody = nullptr;
      continue;
    }
    if (pBody == mpLastAttachedBody) {
      // One the player pulled free, or takes up again inside the box, is left alone while it is in
      // the hand, so that it can be carried out; let go inside the box (dropped over the socket,
      // laid down beside it, or dropped at once), it is taken back. One a script let go stays free
      // until it has left.
      if (PlayerHolds(pBody)) {
        mbLastPulledByHand = true;
        continue;
      }
      if (!mbLastPulledByHand) continue;
      // Thrown, it is meant to go however it flies (a throw from the hand's grip may only spin
      // it): like one a script let go, it stays free until it has left.
      if (PlayerThrew(pBody)) {
        mbLastPulledByHand = false;
        continue;
      }
      mpLastAttachedBody = nullptr;
      mbLastPulledByHand = false;
    }
    if (!pPhysicsWorld->CheckShapeCollision(pAreaBody->GetShape(), pAreaBody->GetLocalMatrix(), pBody->GetShape(),
                                            pBody->GetLocalMatrix(), collideData, 1)) {
      continue;
    }
    if (msAttachFunction.empty()) {
      pCandidate = pBody;
      continue;
    }
    mbAllowAttachment = false;
    RunScript(GetCallbackFunc(msAttachFunction, pBody));
    if (mbAllowAttachment) pCandidate = pBody;
  }
  return pCandidate;
}

bool cGameStickArea::PlayerHolds(kes::iPhysicsBody* apBody) {
  cPlayer* pPlayer = GetPlayer();
  return pPlayer && apBody && pPlayer->GetHeldBody() == apBody;
}

bool cGameStickArea::PlayerThrew(kes::iPhysicsBody* apBody) {
  cPlayer* pPlayer = GetPlayer();
  return pPlayer && apBody && pPlayer->GetThrownBody() == apBody;
}

void cGameStickArea::AttachBody(kes::iPhysicsBody* apBody) {
  if (mpAttachedBody || apBody == nullptr) return;
  if (PlayerHolds(apBody)) {
    cPlayer* pPlayer = GetPlayer();
    const ePlayerState state = pPlayer->GetState();
    const bool bFromInteractMode = pPlayer->GetStateData(state)->mPrevState == ePlayerState_InteractMode;
    pPlayer->ChangeState(bFromInteractMode ? ePlayerState_InteractMode : ePlayerState_Normal);
  }
  m_mtxAttachStart = apBody->GetLocalMatrix();
  mfSetMtxTime = 0;
  apBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
  apBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
  apBody->SetGravity(false);
  mfAttachedBodyMass = apBody->GetMass();
  apBody->SetMass(0);
  mpAttachedBody = apBody;
  mpLastAttachedBody = apBody;
  mbLastPulledByHand = false;
}

void cGameStickArea::DetachBody() {
  // A detach callback that detaches again finds the body on its way out.
  if (mpAttachedBody == nullptr || mbDetaching) return;
  mbDetaching = true;
  if (!msDetachFunction.empty()) RunScript(GetCallbackFunc(msDetachFunction, mpAttachedBody));
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pWorld && pAreaBody) {
    if (!msDetachSound.empty()) {
      if (kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("DetachSound", msDetachSound, true))
        pSound->SetPosition(pAreaBody->GetWorldPosition());
    }
    if (!msDetachPS.empty())
      pWorld->CreateParticleSystem("DetachPS", msDetachPS, kes::cVector3f(1, 1, 1), pAreaBody->GetWorldMatrix());
  }
  mbDetaching = false;
  mpAttachedBody->SetGravity(true);
  mpAttachedBody->SetMass(mfAttachedBodyMass);
  mpAttachedBody->SetEnabled(true);
  mpAttachedBody = nullptr;
  mbLastPulledByHand = false;
}

void cGameStickArea::DetachBodyIntoHand() {
  kes::iPhysicsBody* pBody = mpAttachedBody;
  DetachBody();
  // The detach callback may have caught another body through a script.
  mbLastPulledByHand = pBody && mpAttachedBody == nullptr && mpLastAttachedBody == pBody;
}

void cGameStickArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameStickArea_SaveData*>(apSaveData);
  pData->mvSize = GetAreaSize(this);
  pData->msAttachFunction = msAttachFunction;
  pData->msDetachFunction = msDetachFunction;
  pData->msAttachSound = msAttachSound;
  pData->msDetachSound = msDetachSound;
  pData->msAttachPS = msAttachPS;
  pData->msDetachPS = msDetachPS;
  pData->mbCanDeatch = mbCanDeatch;
  pData->msAttachedBody = mpAttachedBody ? mpAttachedBody->GetName() : "";
  pData->mfAttachedBodyMass = mpAttachedBody ? mfAttachedBodyMass : 0;
  pData->mfSetMtxTime = std::min(mfSetMtxTime, kPoseProgressRange.mfMax);
  pData->mbCheckCenterInArea = mbCheckCenterInArea;
  pData->mfPoseTime = mfPoseTime;
}

void cGameStickArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameStickArea_SaveData*>(apSaveData);
  msAttachFunction = pData->msAttachFunction;
  msDetachFunction = pData->msDetachFunction;
  msAttachSound = pData->msAttachSound;
  msDetachSound = pData->msDetachSound;
  msAttachPS = pData->msAttachPS;
  msDetachPS = pData->msDetachPS;
  mbCanDeatch = pData->mbCanDeatch;
  mbCheckCenterInArea = pData->mbCheckCenterInArea;

  // 0 or less is at once, however a script gave it.
  const float fPoseTime = pData->mfPoseTime < 0 ? 0 : pData->mfPoseTime;
  const kes::tString sPoseWhy =
      UnusableSavedNumber(fPoseTime, kPoseTimeRange, "longer than a move into the pose takes");
  if (sPoseWhy.empty()) {
    mfPoseTime = fPoseTime;
  } else {
    mfPoseTime = kDefaultPoseTime;
    WarnSavedValue(pData->msReadFrom, msName, "", "mfPoseTime", sPoseWhy, "the area takes its default pose time");
  }
  // The move's progress is checked once the held body is known.
  mfSetMtxTime = pData->mfSetMtxTime;
}

void cGameStickArea::SetupSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SetupSaveData(apSaveData);
  auto* pData = static_cast<cGameStickArea_SaveData*>(apSaveData);
  TakeSavedBody(pData);
  const kes::tString sProgressWhy =
      UnusableSavedNumber(pData->mfSetMtxTime, kPoseProgressRange, "before the move into the pose starts or beyond its end");
  if (sProgressWhy.empty()) return;
  // Held, the body goes on into the pose from where it lies.
  mfSetMtxTime = mpAttachedBody ? 0 : 1;
  WarnSavedValue(pData->msReadFrom, msName, "", "mfSetMtxTime", sProgressWhy,
                 mpAttachedBody ? "the held body moves into the pose from where it lies" : "the area holds nothing");
}

namespace {

/// The mass a body's entity file gives it; not positive when it has none.
float FileMass(kes::iPhysicsBody* apBody) {
  auto* pOwner = apBody ? static_cast<iGameEntity*>(apBody->GetUserData()) : nullptr;
  return pOwner ? pOwner->GetBodyFileMass(apBody) : -1;
}

}  // namespace

kes::iPhysicsBody* cGameStickArea::FindSavedHeldBody(kes::iPhysicsBody* apAreaBody, kes::iPhysicsBody* apNamed) {
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  if (apAreaBody == nullptr || pPhysicsWorld == nullptr) return nullptr;
  kes::iPhysicsBody* pFound = nullptr;
  float fNearest = 0;
  const kes::cVector3f vCentre = apAreaBody->GetWorldPosition();
  kes::cPhysicsBodyIterator it = pPhysicsWorld->GetBodyIterator();
  while (it.HasNext()) {
    kes::iPhysicsBody* pBody = it.Next();
    if (pBody == apNamed || pBody->GetMass() != 0 || pBody->IsCharacter() || pBody->GetCharacterBody() != nullptr ||
        !(FileMass(pBody) > 0) ||
        !kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *apAreaBody->GetBoundingVolume())) {
      continue;
    }
    if (mpInit && mpInit->mpMapHandler && mpInit->mpMapHandler->GetBodyStickArea(pBody) != nullptr) continue;
    const float fDist = (GetBodyMassCentre(pBody) - vCentre).SqrLength();
    if (pFound == nullptr || fDist < fNearest) {
      pFound = pBody;
      fNearest = fDist;
    }
  }
  return pFound;
}

void cGameStickArea::TakeSavedBody(cGameStickArea_SaveData* apData) {
  if (apData->msAttachedBody.empty()) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  kes::iPhysicsBody* pBody = pPhysicsWorld ? pPhysicsWorld->GetBody(apData->msAttachedBody) : nullptr;
  float fFileMass = FileMass(pBody);

  kes::tString sMassWhy = UnusableSavedNumber(apData->mfAttachedBodyMass, kes::kMassRange, "a mass no body can have");
  if (sMassWhy.empty() && apData->mfAttachedBodyMass == 0) sMassWhy = "is 0, which no body the area takes weighs";
  // The area holds a body only where it takes bodies: one caught and on its way into the pose
  // touches the box all the way. One lying elsewhere (another body named, or its own saved place
  // refused) is not pulled in from there; nor is one without a mass to give back.
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::tString sBodyWhy;
  if (pBody == nullptr) {
    sBodyWhy = "names body '" + apData->msAttachedBody + "', which the map does not hold";
  } else if (pAreaBody == nullptr ||
             !kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *pAreaBody->GetBoundingVolume())) {
    sBodyWhy = "names body '" + pBody->GetName() + "', which lies away from the area";
  } else if (!sMassWhy.empty() && !(fFileMass > 0)) {
    sBodyWhy = "names body '" + pBody->GetName() + "', which has no mass to be given back";
  }
  if (!sBodyWhy.empty()) {
    if (pBody) {
      // Saved weightless, as held bodies are: its own mass back.
      if (pBody->GetMass() == 0 && fFileMass > 0) pBody->SetMass(fFileMass);
      pBody->SetEnabled(true);
    }
    // The body the area really held lies in it weightless, as the area left it, and could be
    // neither taken out nor picked up: the area holds it again.
    kes::iPhysicsBody* pHeld = FindSavedHeldBody(pAreaBody, pBody);
    if (pHeld == nullptr) {
      WarnSavedValue(apData->msReadFrom, msName, "", "msAttachedBody", sBodyWhy,
                     pBody ? "the body stays where it lies and the area holds nothing" : "the area holds nothing");
      mfSetMtxTime = 1;
      // What the script keeps for a held body (a lamp lit, say) goes as for a body let go.
      if (!msDetachFunction.empty()) RunScript(GetCallbackFunc(msDetachFunction, apData->msAttachedBody));
      return;
    }
    WarnSavedValue(apData->msReadFrom, msName, "", "msAttachedBody", sBodyWhy,
                   "the area holds body '" + pHeld->GetName() + "', which lies weightless in it");
    pBody = pHeld;
    fFileMass = FileMass(pHeld);
  }

  if (sMassWhy.empty()) {
    mfAttachedBodyMass = apData->mfAttachedBodyMass;
  } else {
    mfAttachedBodyMass = fFileMass;
    WarnSavedValue(apData->msReadFrom, msName, "", "mfAttachedBodyMass", sMassWhy,
                   "the held body gets the mass its entity file gives");
  }
  mpAttachedBody = pBody;
  mpLastAttachedBody = pBody;
  // The start of the move is not saved: a body restored on its way goes on from where it is.
  m_mtxAttachStart = pBody->GetLocalMatrix();
  pBody->SetGravity(false);
  pBody->SetMass(0);
}
