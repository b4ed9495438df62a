/*
 * Runs a hinged door through loading, use, locking, breaking and saving. AfterLoad fills a door
 * from its entity file and calls SetupPhysics, which records the hinge limits that SetLocked later
 * narrows and restores, so set-up has to come before any locking. Player use hands over the picked
 * body in the move state, or in the grab state once the door is broken. OnDeath marks the door
 * broken and either frees the hinges itself or leaves that to BreakAction, called by the next
 * Update. Loading a broken door repeats the lasting results of the break, without its script,
 * sound or particles.
 */
#include "GameSwingDoor.h"

#include <cmath>

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/ParticleManager.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

// Each saved field needs its own line here. The hinge limits are not saved, since SetupPhysics
// takes them from the newly made hinges.
kBeginSerialize(cGameSwingDoor_SaveData, iGameEntity_SaveData)
kSerializeVar(mbLocked, kes::eSerializeType_Bool)
kSerializeVar(msBreakSound, kes::eSerializeType_String)
kSerializeVar(msBreakEntity, kes::eSerializeType_String)
kSerializeVar(msBreakPS, kes::eSerializeType_String)
kSerializeVar(mbBroken, kes::eSerializeType_Bool)
kSerializeVar(msLockedMessage, kes::eSerializeType_WString)
kSerializeVar(msLockedSound, kes::eSerializeType_String)
kSerializeVar(mbLockedChecked, kes::eSerializeType_Bool)
kSerializeVar(mbRepeatLockedMessage, kes::eSerializeType_Bool)
kEndSerialize()

namespace {
// The type is checked before the static_cast, and null gives null. Loops over the joints rely on
// this to pass over broken hinges, which read as gone.
kes::iPhysicsJointHinge* AsHinge(kes::iPhysicsJoint* apJoint) {
  return apJoint && apJoint->GetType() == kes::ePhysicsJointType_Hinge ? static_cast<kes::iPhysicsJointHinge*>(apJoint)
                                                                       : nullptr;
}
}  // namespace

cGameSwingDoor::cGameSwingDoor(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_SwingDoor;
  mbHasInteraction = true;
  mbPauseControllers = true;
  mbPauseGravity = true;
  mfHealth = 100;
}

void cGameSwingDoor::SetupPhysics(kes::cWorld3D* apWorld) {
  kes::iPhysicsWorld* pPhysicsWorld = apWorld ? apWorld->GetPhysicsWorld() : nullptr;
  // One entry per joint, at the same index: a joint that is no hinge keeps 0 and 0, so the entries
  // after it still line up with mvJoints for SetLocked.
  mvJointDefaults.resize(mvJoints.size());
  for (size_t i = 0; i < mvJoints.size(); ++i) {
    kes::iPhysicsJointHinge* pHinge = AsHinge(mvJoints[i].mJoint);
    if (pHinge == nullptr) {
      kes::Warning("Joint %d of door '%s' (entity file '%s') is no hinge; it gets no stop controller\n",
                   static_cast<int>(i), msName.c_str(), msFileName.c_str());
      continue;
    }
    if (pPhysicsWorld) {
      // The controller measures the turning speed of the hinge's child body about Y and answers
      // with a torque about Y towards a speed of 0, so a swinging door slows down by itself.
      kes::iPhysicsController* pCtrl = pPhysicsWorld->CreateController("Stop");
      if (pCtrl) {
        pCtrl->SetType(kes::ePhysicsControllerType_Pid);
        pCtrl->SetBody(pHinge->GetChildBody());
        pCtrl->SetJoint(pHinge);
        pCtrl->SetA(1.5f);
        pCtrl->SetB(1);
        pCtrl->SetC(0);
        pCtrl->SetPidIntegralSize(20);
        pCtrl->SetInputType(kes::ePhysicsControllerInput_AngularSpeed, kes::ePhysicsControllerAxis_Y);
        pCtrl->SetDestValue(0);
        pCtrl->SetOutputType(kes::ePhysicsControllerOutput_Torque, kes::ePhysicsControllerAxis_Y);
        pCtrl->SetMaxOutput(0);
        pCtrl->SetMulMassWithOutput(true);
        pCtrl->SetActive(true);
        pHinge->AddController(pCtrl);
      }
    }
    // Read even without a physics world, and only while the door is unlocked: after locking, one
    // of the two would be the one-degree limit, and unlocking would restore that.
    mvJointDefaults[i].mfMin = pHinge->GetMinAngle();
    mvJointDefaults[i].mfMax = pHinge->GetMaxAngle();
  }
}

// Loads ahead what OnDeath and BreakAction will create, so it has to run after the three break
// names are filled; an empty name loads nothing.
void cGameSwingDoor::SetupBreakObject() {
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return;
  if (!msBreakEntity.empty()) PreloadEntityModel(msBreakEntity);
  if (!msBreakPS.empty()) mpInit->mpGame->GetResources()->GetParticleManager()->Preload(msBreakPS);
  if (!msBreakSound.empty()) mpInit->PreloadSoundEntityData(msBreakSound);
}

void cGameSwingDoor::SetLocked(bool abX) {
  if (abX == mbLocked || mbBroken) return;
  // A door just unlocked (by its key, say, while its "locked" still shows) no longer says so.
  if (!abX && mbLockedChecked && !msLockedMessage.empty() && mpInit && mpInit->mpEffectHandler)
    mpInit->mpEffectHandler->GetSubTitle()->Remove(msLockedMessage);
  mbLockedChecked = false;
  mbLocked = abX;
  for (size_t i = 0; i < mvJoints.size(); ++i) {
    kes::iPhysicsJointHinge* pHinge = AsHinge(mvJoints[i].mJoint);
    if (pHinge == nullptr) continue;
    if (abX) {
      // The limit farther from 0 tells which way the door opens, and only that one is moved. With
      // limits of -90 and 0 degrees the minimum becomes -1; with 0 and 120 the maximum becomes 1.
      if (std::fabs(pHinge->GetMinAngle()) > std::fabs(pHinge->GetMaxAngle())) {
        pHinge->SetMinAngle(kes::cMath::ToRad(-1));
      } else {
        pHinge->SetMaxAngle(kes::cMath::ToRad(1));
      }
    } else if (i < mvJointDefaults.size()) {
      pHinge->SetMinAngle(mvJointDefaults[i].mfMin);
      pHinge->SetMaxAngle(mvJointDefaults[i].mfMax);
    }
  }
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody) pBody->SetEnabled(true);
  }
}

void cGameSwingDoor::OnPlayerInteract() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr || GetPickedDistance() > mfMaxInteractDist) return;
  kes::iPhysicsBody* pBody = pPlayer->GetPickedBody();
  if (!IsBodyLoose(pBody)) return;

  // Being locked does not end the call: the body is still handed over below, and the player can
  // rattle the door within the degree SetLocked leaves it.
  if (mbLocked && !mbBroken) {
    if (!mbRepeatLockedMessage) {
      mbLockedChecked = true;
      if (!msLockedMessage.empty()) ShowSubTitle(msLockedMessage, 3);
    }
    if (!msLockedSound.empty() && mpInit->mpGame) {
      mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(msLockedSound, false, 1, kes::cVector3f(0, 0, 1),
                                                             kes::eSoundDest_Gui);
    }
  }

  // A broken leaf no longer hangs on its hinges, so it is grabbed and carried like a loose object,
  // but can't be thrown. An intact one is moved on its hinges.
  if (mbBroken) {
    pPlayer->mbPickAtPoint = true;
    pPlayer->mbRotateWithPlayer = true;
    pPlayer->mbUseNormalMass = true;
    pPlayer->mfGrabMassMul = 1;
    pPlayer->mbCanBeThrown = false;
  } else {
    pPlayer->mfForwardUpMul = 1;
    pPlayer->mfForwardRightMul = 1;
    pPlayer->mfUpMul = 1;
    pPlayer->mfRightMul = 1;
  }
  HandBodyToPlayer(pBody, mbBroken ? ePlayerState_Grab : ePlayerState_Move);
}

void cGameSwingDoor::OnDeath(float afDamage) {
  (void)afDamage;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (!msBreakSound.empty() && pWorld) {
    kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("Break", msBreakSound, true);
    if (pSound && !mvBodies.empty() && mvBodies[0]) pSound->SetPosition(mvBodies[0]->GetWorldPosition());
  }
  // A door with a broken version keeps its hinges until the next Update calls BreakAction, which
  // frees them after placing the new entity.
  if (!msBreakEntity.empty()) {
    mbBreakActionDone = false;
  } else {
    BreakJoints();
  }
  msDescription.clear();
  mbBroken = true;
}

void cGameSwingDoor::Update(float afTimeStep) {
  (void)afTimeStep;
  if (mbBroken && !mbBreakActionDone) {
    // Set before the call, so the break runs once even when BreakAction returns early for want of
    // a body.
    mbBreakActionDone = true;
    BreakAction();
  }
}

void cGameSwingDoor::BreakJoints() {
  // The door keeps its hold on each hinge: a broken one reads as gone, and a save names it so.
  for (kes::iPhysicsJoint* pJoint : GetJoints()) pJoint->Break();
}

std::vector<kes::iPhysicsController*> cGameSwingDoor::GetStopControllers() const {
  std::vector<kes::iPhysicsController*> vControllers;
  for (kes::iPhysicsJoint* pJoint : GetJoints()) {
    if (kes::iPhysicsController* pCtrl = AsHinge(pJoint) ? pJoint->GetController("Stop") : nullptr)
      vControllers.push_back(pCtrl);
  }
  return vControllers;
}

kes::iPhysicsBody* cGameSwingDoor::GetDynamicBody() {
  kes::iPhysicsBody* pFound = nullptr;
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody && pBody->GetMass() != 0) pFound = pBody;
  }
  return pFound;
}

kes::iPhysicsBody* cGameSwingDoor::GetStaticBody() {
  kes::iPhysicsBody* pFound = nullptr;
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody && pBody->GetMass() == 0) pFound = pBody;
  }
  return pFound;
}

void cGameSwingDoor::HideBodyMeshes(kes::iPhysicsBody* apBody) {
  // A null body has to stop here: it would match each sub mesh that has no body and hide it.
  // LoadFromSaveData passes null for a door without a leaf.
  if (mpMeshEntity == nullptr || apBody == nullptr) return;
  for (int i = 0; i < mpMeshEntity->GetSubMeshEntityNum(); ++i) {
    kes::cSubMeshEntity* pSub = mpMeshEntity->GetSubMeshEntity(i);
    if (pSub->GetBody() != apBody) continue;
    pSub->SetVisible(false);
    pSub->SetActive(false);
  }
}

void cGameSwingDoor::BreakAction() {
  kes::iPhysicsBody* pDynamic = GetDynamicBody();
  kes::iPhysicsBody* pStatic = GetStaticBody();
  if (pDynamic == nullptr && pStatic == nullptr) return;

  // The script runs first, while the leaf is still active and the hinges are not yet freed here;
  // the player's hold is then ended before the leaf is switched off.
  if (HasScript(eGameEntityScriptType_OnBreak)) RunScript(GetScriptCommand(eGameEntityScriptType_OnBreak));
  TakeBodyFromPlayer({pDynamic, pStatic});

  // Without a leaf there is nothing to place the broken version or the particles at.
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pDynamic && pWorld) {
    if (!msBreakPS.empty()) {
      pWorld->CreateParticleSystem("Break", msBreakPS, kes::cVector3f(1, 1, 1), pDynamic->GetWorldMatrix());
    }
    if (!msBreakEntity.empty()) {
      const kes::tString sName = (mpMeshEntity ? mpMeshEntity->GetName() : msName) + "_broken";
      if (pWorld->CreateEntity(sName, pDynamic->GetWorldMatrix(), msBreakEntity, true) && mpInit->mpMapHandler) {
        iGameEntity* pBroken = mpInit->mpMapHandler->GetLatestEntity();
        if (pBroken && pBroken != this) {
          for (kes::iPhysicsBody* pPiece : pBroken->GetBodies()) {
            if (pPiece == nullptr) continue;
            // A leaf moving at 3 units a second gives each piece an impulse of 6 the same way. The
            // torque follows the piece's own mass: mass 4 gets (4, 8, 4), strongest about Y.
            pPiece->AddImpulse(pDynamic->GetLinearVelocity() * 2);
            const float fMass = pPiece->GetMass();
            pPiece->AddTorque(kes::cVector3f(fMass, 2 * fMass, fMass));
          }
        }
      }
    }
    // Comes last for the leaf, since the particles and pieces took their place and speed from it.
    pDynamic->SetActive(false);
    HideBodyMeshes(pDynamic);
  }
  BreakJoints();
  if (mpInit->mpGame) mpInit->mpGame->ResetLogicTimer();
}

void cGameSwingDoor::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameSwingDoor_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mbLocked = mbLocked;
  pData->msBreakSound = msBreakSound;
  pData->msBreakEntity = msBreakEntity;
  pData->msBreakPS = msBreakPS;
  pData->mbBroken = mbBroken;
  pData->msLockedMessage = msLockedMessage;
  pData->msLockedSound = msLockedSound;
  pData->mbLockedChecked = mbLockedChecked;
  pData->mbRepeatLockedMessage = mbRepeatLockedMessage;
}

void cGameSwingDoor::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameSwingDoor_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  msBreakSound = pData->msBreakSound;
  msBreakEntity = pData->msBreakEntity;
  msBreakPS = pData->msBreakPS;
  mbBroken = pData->mbBroken;
  // mbBreakActionDone is left alone and starts out true, so Update does not create the broken
  // version a second time; only the leaf it replaced is hidden here.
  if (mbBroken) {
    // The door comes back from its file with its hinges: a broken one lets go of them again.
    BreakJoints();
    if (!msBreakEntity.empty()) {
      kes::iPhysicsBody* pDynamic = GetDynamicBody();
      if (pDynamic) pDynamic->SetActive(false);
      HideBodyMeshes(pDynamic);
    }
  }
  // Must follow mbBroken, which makes the call do nothing on a broken door, and come before
  // mbLockedChecked, which SetLocked clears when the lock changes.
  SetLocked(pData->mbLocked);
  msLockedMessage = pData->msLockedMessage;
  msLockedSound = pData->msLockedSound;
  mbLockedChecked = pData->mbLockedChecked;
  mbRepeatLockedMessage = pData->mbRepeatLockedMessage;
}

void cEntityLoader_GameSwingDoor::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                            kes::cWorld3D* apWorld) {
  cGameSwingDoor* pDoor = new cGameSwingDoor(mpInit, GetEntityName());
  // A door is its leaf and hinges: what else its file makes stays with the world.
  SetupEntity(pDoor, a_mtxTransform, apWorld,
              eEntityPartsLeft_Lights | eEntityPartsLeft_ParticleSystems | eEntityPartsLeft_Billboards |
                  eEntityPartsLeft_Beams | eEntityPartsLeft_Sounds);

  if (TiXmlElement* pGame = GetGameElement(apRootElem, pDoor)) {
    cGameElementReader read(pGame, msFileName, pDoor->GetName());
    pDoor->mfHealth = read.Float("Health", 0);
    pDoor->mlToughness = read.Int("Toughness", 0);
    pDoor->msBreakSound = read.String("BreakSound");
    pDoor->msBreakEntity = read.String("BreakEntity");
    pDoor->msBreakPS = read.String("BreakPS");
  }
  if (pDoor->mvBodies.empty()) {
    kes::Warning("Door '%s' of entity file '%s' has no body\n", pDoor->GetName().c_str(), msFileName.c_str());
  }
  if (pDoor->mvJoints.empty()) {
    kes::Warning("Door '%s' of entity file '%s' has no hinge\n", pDoor->GetName().c_str(), msFileName.c_str());
  }
  // Both calls use what was filled in above: the joints and the break names. A missing body or
  // hinge only warns, and the door is still set up.
  pDoor->SetupPhysics(apWorld);
  pDoor->SetupBreakObject();
  // A door that is refused still belongs to this function and is deleted here.
  if (!Register(pDoor)) delete pDoor;
}
