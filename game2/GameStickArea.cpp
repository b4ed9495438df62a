#include "GameStickArea.h"

#include <algorithm>
#include <utility>
#include <vector>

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
kSerializeVarLeftToOwner(mfScriptPoseTime, kes::eSerializeType_Float32)
kSerializeVar(msLastAttachedBody, kes::eSerializeType_String)
kSerializeVar(mbLastPulledByHand, kes::eSerializeType_Bool)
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
  ForgetGoneBody();
  if (mpAttachedBody.IsSet()) {
    if (mfSetMtxTime < 1) UpdatePose(afTimeStep);
    return;
  }
  if (kes::iPhysicsBody* pBody = FindBodyToAttach()) AttachBody(pBody);
}

void cGameStickArea::UpdatePose(float afTimeStep) {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::iPhysicsBody* pBody = mpAttachedBody.Get();
  if (pAreaBody == nullptr || pBody == nullptr) return;
  // The progress is not limited to 1, the step that reaches the pose may carry it beyond; the
  // pose applied is: past it, a body taken from far or turned much would be carried on past the
  // area's pose by a share of its way, through what stands round it.
  auto advance = [&] {
    mfSetMtxTime = mfPoseTime > 0 ? mfSetMtxTime + afTimeStep / mfPoseTime : 1;
    return std::min(mfSetMtxTime, 1.0f);
  };
  const kes::cVector3f vAreaPos = pAreaBody->GetWorldPosition();
  const kes::cVector3f vMassCentre = pBody->GetMassCentre();
  if (mbMoveBody && mbRotateBody) {
    const float fPose = advance();
    kes::cMatrixf mtxTarget = pAreaBody->GetWorldMatrix();
    mtxTarget.SetTranslation(vAreaPos - vMassCentre);
    pBody->SetMatrix(kes::cMath::MatrixSlerp(fPose, m_mtxAttachStart, mtxTarget, true));
  } else if (mbMoveBody) {
    const float fPose = advance();
    pBody->SetPosition((vAreaPos - vMassCentre) * fPose + m_mtxAttachStart.GetTranslation() * (1 - fPose));
  } else if (mbRotateBody) {
    const float fPose = advance();
    kes::cMatrixf mtxPose = kes::cMath::MatrixSlerp(fPose, m_mtxAttachStart, pAreaBody->GetWorldMatrix(), true);
    mtxPose.SetTranslation(pBody->GetWorldPosition());
    pBody->SetMatrix(mtxPose);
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
      if (mpLastAttachedBody.Is(pBody)) mpLastAttachedBody.Reset();
      continue;
    }
    if (mpLastAttachedBody.Is(pBody)) {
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
      mpLastAttachedBody.Reset();
      mbLastPulledByHand = false;
    } else if (PlayerThrew(pBody)) {
      // Thrown into the box from outside, it flies on through it as a throw does, and stays free
      // until it has left, wherever it comes to rest: the throw, not the socket, decides where it
      // goes.
      if (mpLastAttachedBody.Get() == nullptr) {
        mpLastAttachedBody = pBody;
        mbLastPulledByHand = false;
      }
      continue;
    }
    if (!pPhysicsWorld->CheckShapeCollision(pAreaBody->GetShape(), pAreaBody->GetLocalMatrix(), pBody->GetShape(),
                                            pBody->GetLocalMatrix(), collideData, 1)) {
      continue;
    }
    if (AttachCallbackAllows(pBody)) pCandidate = pBody;
  }
  return pCandidate;
}

bool cGameStickArea::AttachCallbackAllows(kes::iPhysicsBody* apBody) {
  if (msAttachFunction.empty()) return true;
  mbAllowAttachment = false;
  RunScript(GetCallbackFunc(msAttachFunction, apBody));
  return mbAllowAttachment;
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
  ForgetGoneBody();
  if (mpAttachedBody.IsSet() || apBody == nullptr) return;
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
  msAttachedBodyName = apBody->GetName();
  mpLastAttachedBody = apBody;
  mbLastPulledByHand = false;
}

void cGameStickArea::DetachBody() {
  // A detach callback that detaches again finds the body on its way out.
  if (mbDetaching) return;
  ForgetGoneBody();
  if (!mpAttachedBody.IsSet()) return;
  mbDetaching = true;
  if (!msDetachFunction.empty()) RunScript(GetCallbackFunc(msDetachFunction, msAttachedBodyName));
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
  // The callback may have destroyed it.
  if (kes::iPhysicsBody* pBody = mpAttachedBody.Get()) {
    pBody->SetGravity(true);
    pBody->SetMass(mfAttachedBodyMass);
    pBody->SetEnabled(true);
  }
  mpAttachedBody.Reset();
  msAttachedBodyName.clear();
  mbLastPulledByHand = false;
}

void cGameStickArea::ForgetGoneBody() {
  if (!mpAttachedBody.IsGone() || mbDetaching) return;
  const kes::tString sName = msAttachedBodyName;
  mpAttachedBody.Reset();
  msAttachedBodyName.clear();
  mbLastPulledByHand = false;
  mfSetMtxTime = 1;
  // What the script keeps for a held body (a lamp lit, say) goes as for a body let go; the body
  // itself is not touched, and no sound marks a detaching that did not happen.
  if (msDetachFunction.empty()) return;
  mbDetaching = true;
  RunScript(GetCallbackFunc(msDetachFunction, sName));
  mbDetaching = false;
}

void cGameStickArea::DetachBodyIntoHand() {
  const kes::cPhysicsBodyRef held = mpAttachedBody;
  DetachBody();
  // The detach callback may have caught another body through a script, or destroyed this one.
  kes::iPhysicsBody* pBody = held.Get();
  mbLastPulledByHand = pBody && !mpAttachedBody.IsSet() && mpLastAttachedBody.Is(pBody);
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
  // A held body destroyed since the last step is not written: the area is empty.
  kes::iPhysicsBody* pHeld = mpAttachedBody.Get();
  pData->msAttachedBody = pHeld ? pHeld->GetName() : "";
  pData->mfAttachedBodyMass = pHeld ? mfAttachedBodyMass : 0;
  pData->mfSetMtxTime = std::min(mfSetMtxTime, kPoseProgressRange.mfMax);
  pData->mbCheckCenterInArea = mbCheckCenterInArea;
  pData->mfPoseTime = mfPoseTime;
  pData->mfScriptPoseTime = mfScriptPoseTime;
  kes::iPhysicsBody* pLast = mpLastAttachedBody.Get();
  pData->msLastAttachedBody = pLast ? pLast->GetName() : "";
  // The hand's throw is not kept by a save, nor when the map is left: a body thrown is written as
  // one a script let go, which it is to the area from then on, free until it has left the box.
  pData->mbLastPulledByHand = pLast && mbLastPulledByHand && !PlayerThrew(pLast);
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

  // 0 or less is at once, however a script gave it. A refused one takes the script's.
  auto AtOnce = [](float afTime) { return afTime < 0 ? 0 : afTime; };
  const char* const sLonger = "longer than a move into the pose takes";
  mfScriptPoseTime = pData->mfScriptPoseTime;
  const float fPoseTime = AtOnce(pData->mfPoseTime), fScriptPoseTime = AtOnce(mfScriptPoseTime);
  mfPoseTime = kDefaultPoseTime;
  LoadSavedScriptValue("mfPoseTime", fPoseTime, UnusableSavedNumber(fPoseTime, kPoseTimeRange, sLonger),
                       fScriptPoseTime, UnusableSavedNumber(fScriptPoseTime, kPoseTimeRange, sLonger), mfPoseTime,
                       pData->msReadFrom, msName, kAreaKeepsScripts, "the area takes its default pose time");
  // The move's progress is checked once the held body is known.
  mfSetMtxTime = pData->mfSetMtxTime;
}

void cGameStickArea::SetupSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SetupSaveData(apSaveData);
  auto* pData = static_cast<cGameStickArea_SaveData*>(apSaveData);
  TakeSavedBody(pData);
  TakeSavedLastBody(pData);
  const kes::tString sProgressWhy =
      UnusableSavedNumber(pData->mfSetMtxTime, kPoseProgressRange, "before the move into the pose starts or beyond its end");
  if (sProgressWhy.empty()) return;
  // Held, the body goes on into the pose from where it lies.
  mfSetMtxTime = mpAttachedBody.IsSet() ? 0 : 1;
  WarnSavedValue(
      pData->msReadFrom, msName, "", "mfSetMtxTime", sProgressWhy,
      mpAttachedBody.IsSet() ? "the held body moves into the pose from where it lies" : "the area holds nothing");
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
  // Nearest first; the attach callback is asked only until one is accepted.
  std::vector<std::pair<float, kes::iPhysicsBody*>> vFound;
  const kes::cVector3f vCentre = apAreaBody->GetWorldPosition();
  kes::cPhysicsBodyIterator it = pPhysicsWorld->GetBodyIterator();
  while (it.HasNext()) {
    kes::iPhysicsBody* pBody = it.Next();
    if (pBody == apNamed || pBody->GetMass() != 0 || pBody->IsCharacter() || pBody->GetCharacterBody() != nullptr ||
        !pBody->GetCollide() || !(FileMass(pBody) > 0) ||
        !kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *apAreaBody->GetBoundingVolume())) {
      continue;
    }
    if (mpInit && mpInit->mpMapHandler && mpInit->mpMapHandler->GetBodyStickArea(pBody) != nullptr) continue;
    vFound.emplace_back((GetBodyMassCentre(pBody) - vCentre).SqrLength(), pBody);
  }
  std::stable_sort(vFound.begin(), vFound.end(), [](const auto& aA, const auto& aB) { return aA.first < aB.first; });
  for (const auto& found : vFound) {
    if (AttachCallbackAllows(found.second)) return found.second;
  }
  return nullptr;
}

kes::tString cGameStickArea::NeverTaken(kes::iPhysicsBody* apBody) {
  // Held bodies are saved weightless: a body is static when its entity file gives it no mass
  // either (the map's geometry has no entity file).
  if (apBody->GetMass() == 0 && !(FileMass(apBody) > 0)) return "a static body";
  if (apBody->IsCharacter() || apBody->GetCharacterBody() != nullptr) return "a character's body";
  if (!apBody->GetCollide()) return "a body that collides with nothing";
  return "";
}

void cGameStickArea::HoldSavedBody(kes::iPhysicsBody* apBody, float afMass) {
  mfAttachedBodyMass = afMass;
  mpAttachedBody = apBody;
  msAttachedBodyName = apBody->GetName();
  mpLastAttachedBody = apBody;
  // The start of the move is not saved: a body restored on its way goes on from where it is.
  m_mtxAttachStart = apBody->GetLocalMatrix();
  apBody->SetGravity(false);
  apBody->SetMass(0);
}

void cGameStickArea::TakeSavedBody(cGameStickArea_SaveData* apData) {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  if (apData->msAttachedBody.empty()) {
    // Empty, while the body the area held lies weightless in it, as the area left it: it could
    // be neither taken out nor picked up, and the area holds it again.
    kes::iPhysicsBody* pHeld = FindSavedHeldBody(pAreaBody, nullptr);
    if (pHeld == nullptr) return;
    WarnSavedValue(apData->msReadFrom, msName, "", "msAttachedBody",
                   "names no body, while body '" + pHeld->GetName() + "' lies weightless in the area",
                   "the area holds it, with the mass its entity file gives");
    HoldSavedBody(pHeld, FileMass(pHeld));
    return;
  }
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  kes::iPhysicsBody* pBody = pPhysicsWorld ? pPhysicsWorld->GetBody(apData->msAttachedBody) : nullptr;
  float fFileMass = FileMass(pBody);

  kes::tString sMassWhy = UnusableSavedNumber(apData->mfAttachedBodyMass, kes::kMassRange, "a mass no body can have");
  if (sMassWhy.empty() && apData->mfAttachedBodyMass == 0) sMassWhy = "is 0, which no body the area takes weighs";
  // The area holds only a body it would take in play, and only where it takes bodies: one caught
  // and on its way into the pose touches the box all the way. One lying elsewhere (another body
  // named, or its own saved place refused) is not pulled in from there; nor is one without a
  // mass to give back. The attach callback is asked last, once nothing else refuses the body.
  const kes::tString sNever = pBody ? NeverTaken(pBody) : "";
  kes::tString sBodyWhy;
  if (pBody == nullptr) {
    sBodyWhy = "names body '" + apData->msAttachedBody + "', which the map does not hold";
  } else if (!sNever.empty()) {
    sBodyWhy = "names body '" + pBody->GetName() + "', " + sNever + ", which the area never takes";
  } else if (pAreaBody == nullptr ||
             !kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *pAreaBody->GetBoundingVolume())) {
    sBodyWhy = "names body '" + pBody->GetName() + "', which lies away from the area";
  } else if (!sMassWhy.empty() && !(fFileMass > 0)) {
    sBodyWhy = "names body '" + pBody->GetName() + "', which has no mass to be given back";
  } else if (!AttachCallbackAllows(pBody)) {
    sBodyWhy = "names body '" + pBody->GetName() + "', which the area's attach callback refuses";
  }
  if (!sBodyWhy.empty()) {
    if (pBody && sNever.empty()) {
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

  if (!sMassWhy.empty()) {
    WarnSavedValue(apData->msReadFrom, msName, "", "mfAttachedBodyMass", sMassWhy,
                   "the held body gets the mass its entity file gives");
  }
  HoldSavedBody(pBody, sMassWhy.empty() ? apData->mfAttachedBodyMass : fFileMass);
}

void cGameStickArea::TakeSavedLastBody(cGameStickArea_SaveData* apData) {
  mbLastPulledByHand = false;
  const kes::tString& sLast = apData->msLastAttachedBody;
  if (kes::iPhysicsBody* pHeld = mpAttachedBody.Get()) {
    // A body held is the one caught last.
    if (!sLast.empty() && sLast != pHeld->GetName()) {
      WarnSavedValue(apData->msReadFrom, msName, "", "msLastAttachedBody",
                     "names body '" + sLast + "', while the area holds body '" + pHeld->GetName() + "'",
                     "the body held is the one let go last");
    }
    return;
  }
  mpLastAttachedBody.Reset();
  if (sLast.empty()) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  kes::iPhysicsBody* pBody = pPhysicsWorld ? pPhysicsWorld->GetBody(sLast) : nullptr;
  if (pBody == nullptr) {
    WarnSavedValue(apData->msReadFrom, msName, "", "msLastAttachedBody",
                   "names body '" + sLast + "', which the map does not hold", "the area knows no body it let go");
    return;
  }
  // Left alone until it has left the box, taken back there once let go if the hand pulled it out
  // (the hand holds nothing after a load).
  mpLastAttachedBody = pBody;
  mbLastPulledByHand = apData->mbLastPulledByHand;
}
