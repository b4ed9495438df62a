/*
 * Gives map props their behaviour: the player can push, move or grab them, and they can hurt what
 * they strike, break, or lure enemies. The loader at the end builds an object from its entity
 * file, hooks one collision callback to its bodies and registers it. After that it is driven from
 * three sides: the player's pick and interact calls, the regular Update, and physics contacts that
 * the callback passes to OnBodyCollide. Contacts and lures end an object by setting mbBreakMe or
 * mbDestroyMe, not by deleting it on the spot. A lured enemy is remembered by name and looked up
 * again at each update, so an enemy that has left the map leaves no dangling pointer.
 */
#include "GameObject.h"

#include <algorithm>
#include <cmath>

#include "GameEnemy.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsMaterial.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

kBeginSerialize(cGameObject_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mInteractMode, kes::eSerializeType_Int32)
kSerializeVarLeftToOwner(mfMaxInteractDist, kes::eSerializeType_Float32)
kEndSerialize()

cGameObject::cGameObject(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Object;
  // A random start keeps objects created together from counting in step.
  mfCloseCheckCount = kes::cMath::RandRectf(0, 5.5f);
}

cGameObject::~cGameObject() {
  // An object that goes while an enemy walks to it (broken, or gone by script) lets the enemy be
  // lured by others.
  if (iGameEnemy* pEnemy = GetCurrentAttractEnemy()) pEnemy->mbAttracted = false;
  // Null when the entity file had no game element, as the loader then makes no callback.
  if (mpBodyCallback == nullptr) return;
  // The bodies may outlive the object (the world takes them when a map is left).
  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody) pBody->RemoveBodyCallback(mpBodyCallback);
  }
  // Deleted only after the bodies have let go of it; a body still holding it would call into freed
  // memory at its next contact.
  delete mpBodyCallback;
}

// Keeps mbHasInteraction in step with the mode: static clears it, the other modes set it. Code
// that writes mInteractMode directly has to see to the flag itself.
void cGameObject::SetInteractMode(eObjectInteractMode aMode) {
  mInteractMode = aMode;
  mbHasInteraction = aMode != eObjectInteractMode_Static;
}

// An object set to disappear stays out of the save whatever the base class would answer.
bool cGameObject::IsSaved() { return mbDisappear ? false : iGameEntity::IsSaved(); }

//---------------------------------------------------------------------------------------

void cGameObject::OnPlayerPick() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr) return;
  // An object that can be handled, or has a description, but has no interact script within reach
  // passes both branches; the crosshair then stays as it was.
  if (HasScript(eGameEntityScriptType_PlayerInteract) && GetPickedDistance() < mfMaxInteractDist) {
    pPlayer->SetCrossHairState(eCrossHairState_Active);
  } else if (mInteractMode == eObjectInteractMode_Static && msDescription.empty()) {
    // Nothing can be done with this object or read about it, so interact mode shows the inactive
    // crosshair and the other states show none.
    pPlayer->SetCrossHairState(pPlayer->GetState() == ePlayerState_InteractMode ? eCrossHairState_Inactive
                                                                                : eCrossHairState_None);
  }
}

void cGameObject::OnPlayerInteract() {
  cPlayer* pPlayer = GetPlayer();
  kes::iPhysicsBody* pBody = pPlayer ? pPlayer->GetPickedBody() : nullptr;
  // PushObject, MoveObject and GrabObject use the player and the picked body without checks of
  // their own, so a null body must be refused here. It is null when there is no player.
  if (!IsBodyLoose(pBody)) return;
  switch (mInteractMode) {
    case eObjectInteractMode_Push:
      PushObject();
      break;
    case eObjectInteractMode_Move:
      MoveObject();
      break;
    case eObjectInteractMode_Grab:
      GrabObject();
      break;
    // A static object has no body to hand over.
    default:
      break;
  }
}

// Tells whether the picked point is near enough to take the body. The limit itself still counts:
// with a reach of 2, a distance of 2 passes and 2.1 does not. The refusal is silent outside
// interact mode.
bool cGameObject::CheckHandOverReach() {
  if (GetPickedDistance() <= mfMaxInteractDist) return true;
  if (GetPlayer()->GetState() == ePlayerState_InteractMode && mpInit->mpGame) {
    ShowSubTitle(mpInit->mpGame->GetResources()->Translate("Player", "ObjectTooFar"), 2);
  }
  return false;
}

void cGameObject::PushObject() {
  if (!CheckHandOverReach()) return;
  cPlayer* pPlayer = GetPlayer();
  // The player's fields are filled before the hand-over, so that the push state starts with this
  // object's settings and not those of the object handled before.
  pPlayer->mbPickAtPoint = mbPickAtPoint;
  pPlayer->mbCanBeThrown = mbCanBeThrown;
  pPlayer->mbCanBePulled = mbCanBePulled;
  HandBodyToPlayer(pPlayer->GetPickedBody(), ePlayerState_Push);
}

void cGameObject::MoveObject() {
  if (!CheckHandOverReach()) return;
  cPlayer* pPlayer = GetPlayer();
  // Moving passes the four direction multipliers, which push and grab leave untouched on the
  // player.
  pPlayer->mfForwardUpMul = mfForwardUpMul;
  pPlayer->mfForwardRightMul = mfForwardRightMul;
  pPlayer->mfUpMul = mfUpMul;
  pPlayer->mfRightMul = mfRightMul;
  pPlayer->mbCanBeThrown = mbCanBeThrown;
  HandBodyToPlayer(pPlayer->GetPickedBody(), ePlayerState_Move);
}

cHoldNumbers cGameObject::GetHoldNumbers() {
  // The values go in by position, so their order must match the members of cHoldNumbers; two
  // swapped factors would still compile.
  return {mfForwardUpMul, mfForwardRightMul, mfUpMul, mfRightMul, mfGrabMassMul};
}

void cGameObject::GrabObject() {
  if (!CheckHandOverReach()) return;
  cPlayer* pPlayer = GetPlayer();
  pPlayer->mbPickAtPoint = mbPickAtPoint;
  pPlayer->mbRotateWithPlayer = mbRotateWithPlayer;
  // Of the three ways to handle an object, grabbing alone passes on the mass settings.
  pPlayer->mbUseNormalMass = mbUseNormalMass;
  pPlayer->mfGrabMassMul = mfGrabMassMul;
  pPlayer->mbCanBeThrown = mbCanBeThrown;
  HandBodyToPlayer(pPlayer->GetPickedBody(), ePlayerState_Grab);
}

//---------------------------------------------------------------------------------------

void cGameObject::Update(float afTimeStep) {
  UpdateAttraction(afTimeStep);
  UpdateDisappear(afTimeStep);

  // SetupForceOffset took these lights off their parents, so nothing else carries them along: each
  // update places them anew from the mesh's world matrix and the stored local matrix.
  if (mbForceLightOffset && mpMeshEntity) {
    // The shorter list sets the limit; before SetupForceOffset has stored any matrices the loop
    // does nothing.
    const size_t lNum = std::min(mvLights.size(), mvLightLocalOffsets.size());
    for (size_t i = 0; i < lNum; ++i) {
      kes::iLight3D* pLight = mvLights[i];
      if (pLight == nullptr) continue;
      pLight->SetMatrix(kes::cMath::MatrixMul(mpMeshEntity->GetWorldMatrix(), mvLightLocalOffsets[i]));
      // Must follow SetMatrix, which sets the position anew. That also keeps the offset from
      // adding up over updates. It is added in world axes: with (0, 0.5, 0) the light stays 0.5
      // above its place even when the object lies on its side.
      pLight->SetPosition(pLight->GetWorldPosition() + mvLightOffset);
    }
  }
}

bool cGameObject::HasAttracted(iGameEnemy* apEnemy) const {
  // Names are never taken out of this set here, so the same object lures an enemy at most once,
  // even if that enemy gave up on the way.
  return apEnemy != nullptr && msetAttractedEnemies.count(apEnemy->GetName()) != 0;
}

// Walks the current map's enemies and returns the first with this name. Null for an empty name,
// without a map handler, or when the enemy is gone.
iGameEnemy* cGameObject::EnemyNamed(const kes::tString& asName) const {
  if (asName.empty() || mpInit == nullptr || mpInit->mpMapHandler == nullptr) return nullptr;
  tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
  while (it.HasNext()) {
    iGameEnemy* pEnemy = it.Next();
    if (pEnemy->GetName() == asName) return pEnemy;
  }
  return nullptr;
}

// Works in two phases: while an enemy is on its way, it watches for its arrival or for it giving
// up; otherwise it searches now and then for the nearest enemy that fits. The first body stands
// for the object's place, so without one nothing is lured.
void cGameObject::UpdateAttraction(float afTimeStep) {
  if (!mbAttractEnemies || mvBodies.empty() || mvBodies[0] == nullptr || mpInit == nullptr ||
      mpInit->mpMapHandler == nullptr) {
    return;
  }
  const kes::cVector3f vPos = mvBodies[0]->GetWorldPosition();

  iGameEnemy* pEnemy = EnemyNamed(msCurrentAttractEnemy);
  // One that has gone from the map is forgotten.
  if (pEnemy == nullptr) msCurrentAttractEnemy.clear();
  if (pEnemy) {
    kes::iCharacterBody* pBody = pEnemy->GetCharacterBody();
    if (pBody == nullptr) return;
    const float fDist = (pBody->GetFeetPosition() - vPos).Length();
    const bool bMoving = pEnemy->GetCurrentStateId() == eEnemyStateId_MoveTo;
    // Arrival is measured from the enemy's feet and scales with its width: a body 1 wide arrives
    // nearer than 0.75. Food is taken as soon as the enemy is that near, even in mid-walk; any
    // other lure waits until the walk has ended.
    if (fDist < 0.75f * pBody->GetSize().x && (!bMoving || mbAttractIsEaten)) {
      if (mbAttractIsEaten) {
        // Set before the change of state, so that the length is in place when the eating starts.
        pEnemy->mfEatTime = mfAttractEatLength;
        pEnemy->ChangeState(eEnemyStateId_Eat);
      }
      pEnemy->mbAttracted = false;
      msCurrentAttractEnemy.clear();
      // The object is used up once reached, eaten or not. It is only flagged, as its own Update is
      // still running.
      mbDestroyMe = true;
    } else if (!bMoving) {
      // Given up on the way; it stays among the lured and is not asked again.
      pEnemy->mbAttracted = false;
      msCurrentAttractEnemy.clear();
    }
    // No search while an enemy is on its way, so an object lures one enemy at a time.
    return;
  }

  // The update that uses up the count still returns; the search comes with the next one. With
  // steps of 0.06 the count goes 0.14, 0.08, 0.02, -0.04, and the fifth update searches.
  if (mfAttractSearchCount > 0) {
    mfAttractSearchCount -= afTimeStep;
    return;
  }
  mfAttractSearchCount = 0.2f;
  if (mvAttractSubtypes.empty()) return;

  iGameEnemy* pBest = nullptr;
  // Also an upper limit: an attract distance beyond 10000 reaches no further. At equal distances
  // the enemy met first is kept.
  float fBestDist = 10000;
  tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
  while (it.HasNext()) {
    pEnemy = it.Next();
    // mbAttracted is shared by all luring objects, so an enemy on its way to one is not called off
    // by another.
    if (pEnemy->GetHealth() <= 0 || !pEnemy->IsActive() || pEnemy->mbAttracted) continue;
    // A penned enemy senses nothing beyond its door, and would only walk into it.
    if (pEnemy->IsPenned()) continue;
    if (std::find(mvAttractSubtypes.begin(), mvAttractSubtypes.end(), pEnemy->GetSubType()) ==
        mvAttractSubtypes.end()) {
      continue;
    }
    if (HasAttracted(pEnemy)) continue;
    kes::iCharacterBody* pBody = pEnemy->GetCharacterBody();
    if (pBody == nullptr) continue;
    const float fDist = (pBody->GetFeetPosition() - vPos).Length();
    if (fDist < mfAttractDistance && fDist < fBestDist) {
      fBestDist = fDist;
      pBest = pEnemy;
    }
  }
  // The enemy is recorded only if it accepts the walk; one that refuses can be asked again at the
  // next search. The target lies 0.2 above the body's position.
  if (pBest && pBest->MoveToPos(vPos + kes::cVector3f(0, 0.2f, 0))) {
    msCurrentAttractEnemy = pBest->GetName();
    pBest->mbAttracted = true;
    msetAttractedEnemies.insert(pBest->GetName());
  }
}

// Cuts the lights loose so that Update alone places them. Run it once per object: afterwards the
// lights hold world placements, and a second run would store those as local matrices.
void cGameObject::SetupForceOffset() {
  if (!mbForceLightOffset) return;
  // Sized to all lights, null ones included, so that both lists share their indices.
  mvLightLocalOffsets.resize(mvLights.size());
  for (size_t i = 0; i < mvLights.size(); ++i) {
    kes::iLight3D* pLight = mvLights[i];
    if (pLight == nullptr) continue;
    // Read while the light still hangs on its parent, which this matrix is relative to.
    mvLightLocalOffsets[i] = pLight->GetLocalMatrix();
    if (pLight->GetParentNode()) pLight->GetParentNode()->RemoveEntity(pLight);
    if (pLight->GetEntityParent()) pLight->GetEntityParent()->RemoveChild(pLight);
  }
}

//---------------------------------------------------------------------------------------

bool cGameObjectBodyCallback::OnBeginCollision(kes::iPhysicsBody* apBody, kes::iPhysicsBody* apCollideBody) {
  (void)apBody;
  (void)apCollideBody;
  // The same answer for every pair; damage and breakage are left to OnCollide.
  return true;
}

void cGameObjectBodyCallback::OnCollide(kes::iPhysicsBody* apBody, kes::iPhysicsBody* apCollideBody,
                                        kes::cPhysicsContactData* apContactData) {
  // Without contact data the normal speed counts as 0: too little for the heavy strike, which
  // needs 1, while the damage by the object's own speed can still follow.
  mpObject->OnBodyCollide(apBody, apCollideBody, apContactData ? apContactData->mfMaxContactNormalSpeed : 0);
}

// Makes three separate checks: the heavy strike, breakage, and the damage set in the entity file.
// One contact can pass several of them, so a character may be hurt twice.
void cGameObject::OnBodyCollide(kes::iPhysicsBody* apBody, kes::iPhysicsBody* apOther, float afNormalSpeed) {
  const float fMass = apBody->GetMass();
  const float fSpeed = apBody->GetLinearVelocity().Length();

  // A heavy, fast object hurts the character it strikes.
  if (apOther->IsCharacter() && apOther->GetUserData() && fMass > 4 && fSpeed > 4.5f && fSpeed * fMass > 25 &&
      std::fabs(afNormalSpeed) >= 1) {
    // Damage follows momentum: 10 kg at 5 m/s makes 50 and does 5, while 5 kg at 4 m/s is too slow
    // to hurt. The cast relies on a body's user data, where set, being an iGameEntity pointer.
    static_cast<iGameEntity*>(apOther->GetUserData())->Damage(fSpeed * fMass * 0.1f, 1);
  }

  if (mBreakProps.mbActive) {
    const float fOtherSpeed = apOther->GetLinearVelocity().Length();
    // Adds the sizes of both momenta whatever their directions: 2 kg at 3 m/s against 10 kg at 1
    // m/s gives 16. Two bodies travelling side by side score high as well, which is why the normal
    // speed must also reach its minimum.
    const float fImpulse = fSpeed * fMass + fOtherSpeed * apOther->GetMass();
    if (fImpulse >= mBreakProps.mfMinImpulse && std::fabs(afNormalSpeed) >= mBreakProps.mfMinNormalSpeed) {
      if (mpInit->mbDebugInteraction) {
        kes::Log("------ Breakage ----------\n");
        kes::Log(" Body '%s' by Body '%s'\n", apBody->GetName().c_str(), apOther->GetName().c_str());
        kes::Log(" Impulse: %f (%fm/s * %fkg) + (%fm/s * %fkg)\n", fImpulse, fSpeed, fMass, fOtherSpeed,
                 apOther->GetMass());
        kes::Log("-------------------------\n");
      }
      // Only flagged, because the physics contact being reported still involves this body.
      mbBreakMe = true;
    }
  }

  if (!mbDamageCharacter) return;
  // Maps a speed onto the damage range in a straight line, topped at the maximum. With speeds 2 to
  // 10 and damage 5 to 25, a speed of 6 does 15 and 12 does 25. Callers pass values above afMin
  // only, so the result needs no lower limit. An empty range gives full damage instead of dividing
  // by zero.
  auto rangeDamage = [&](float afValue, float afMin, float afMax) {
    const float fRange = afMax - afMin;
    if (fRange <= 0) return mfMaxDamage;
    return (std::min(afValue, afMax) - afMin) / fRange * (mfMaxDamage - mfMinDamage) + mfMinDamage;
  };
  float fDamage = 0;
  if (fSpeed > mfMinLinearDamageSpeed) fDamage = rangeDamage(fSpeed, mfMinLinearDamageSpeed, mfMaxLinearDamageSpeed);
  const float fAngular = apBody->GetAngularVelocity().Length();
  if (fAngular > mfMinAngularDamageSpeed) {
    // Spin and travel are not added up; the one that does more damage counts.
    fDamage = std::max(fDamage, rangeDamage(fAngular, mfMinAngularDamageSpeed, mfMaxAngularDamageSpeed));
  }
  if (fDamage <= 0) return;
  kes::iCharacterBody* pPlayerBody = mpInit->mpPlayer ? mpInit->mpPlayer->GetCharacterBody() : nullptr;
  // The player is recognised by its character's physics body and hurt through cPlayer, which takes
  // a damage type. Others are found through their user data, and a body without any, such as plain
  // scenery, takes nothing.
  if (pPlayerBody && apOther == pPlayerBody->GetBody()) {
    mpInit->mpPlayer->Damage(fDamage, ePlayerDamageType_BloodSplash);
  } else if (apOther->GetUserData()) {
    static_cast<iGameEntity*>(apOther->GetUserData())->Damage(fDamage, mlDamageStrength);
  }
}

//---------------------------------------------------------------------------------------

void cGameObject::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  // A record of another type keeps just the base class's part.
  if (auto* pData = dynamic_cast<cGameObject_SaveData*>(apSaveData)) pData->mInteractMode = mInteractMode;
}

void cGameObject::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameObject_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // The bounds rely on the enum running from static up to grab; a mode added after grab would be
  // turned down here until the upper bound moves with it.
  LoadSavedInt("mInteractMode", pData->mInteractMode, eObjectInteractMode_Static, eObjectInteractMode_Grab,
               "no way an object is handled", mInteractMode, pData->msReadFrom, msName, "the object keeps its own");
}

//---------------------------------------------------------------------------------------

eObjectInteractMode cEntityLoader_GameObject::ToInteractMode(const char* asText, cGameElementReader* apReader) {
  return static_cast<eObjectInteractMode>(ToObjectInteractMode(asText, apReader));
}

void cEntityLoader_GameObject::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                         kes::cWorld3D* apWorld) {
  cGameObject* pObject = new cGameObject(mpInit, GetEntityName());
  // Comes before the game element is read, because the settings below are applied to the bodies
  // this creates.
  SetupEntity(pObject, a_mtxTransform, apWorld, eEntityPartsLeft_Joints | eEntityPartsLeft_Billboards);

  // Without a game element the object keeps its constructed values and gets no collision callback,
  // so it neither breaks nor hurts by contact.
  TiXmlElement* pGame = GetGameElement(apRootElem, pObject);
  if (pGame) {
    cGameElementReader read(pGame, msFileName, pObject->GetName());
    cGameObject& o = *pObject;
    o.mInteractMode = ToInteractMode(pGame->Attribute("InteractMode"), &read);
    o.mfHealth = read.Float("Health", 0);
    o.mlToughness = read.Int("Toughness", 0);
    o.mfForwardUpMul = read.Float("ForwardUpMul", 1);
    o.mfForwardRightMul = read.Float("ForwardRightMul", 1);
    o.mfUpMul = read.Float("UpMul", 1);
    o.mfRightMul = read.Float("RightMul", 1);
    o.mbPickAtPoint = read.Bool("PickAtPoint", false);
    o.mbRotateWithPlayer = read.Bool("RotateWithPlayer", true);
    o.mbUseNormalMass = read.Bool("UseNormalMass", false);
    o.mfGrabMassMul = read.Float("GrabMassMul", 1, kes::kFactorRange);
    o.mbCanBeThrown = read.Bool("CanBeThrown", true);
    o.mbCanBePulled = read.Bool("CanBePulled", true);
    o.mbDestroyable = read.Bool("Destroyable", false);
    o.mfDestroyStrength = read.Float("DestroyStrength", 0);
    o.msDestroySound = read.String("DestoySound");
    o.mbPauseControllers = read.Bool("PauseControllers", true);
    o.mbPauseGravity = read.Bool("PauseGravity", true);
    o.mbForceLightOffset = read.Bool("ForceLightOffset", false);
    o.mvLightOffset = read.Vector3f("LightOffset", kes::cVector3f(0, 0, 0));

    o.mbDisappear = read.Bool("Disappear", false);
    if (o.mbDisappear) {
      o.mfDisappearMinTime = read.Float("DisappearMinTime", 0, kes::kTimeRange);
      o.mfDisappearMaxTime = read.Float("DisappearMaxTime", 0, kes::kTimeRange);
      o.mfDisappearMinDist = read.Float("DisappearMinDist", 0, kes::kDistanceRange);
      o.mfDisappearMinCloseDist = read.Float("DisappearMinCloseDist", 0, kes::kDistanceRange);
      // Drawn once per object, so copies made from the same file go at different times between the
      // two limits.
      o.mfDisappearTime = kes::cMath::RandRectf(o.mfDisappearMinTime, o.mfDisappearMaxTime);
    }
    cObjectBreakProperties& b = o.mBreakProps;
    b.mbActive = read.Bool("Breakable", false);
    // Objects that disappear read these values too. With Breakable false mbActive stays false, so
    // impacts still cannot break them.
    if (b.mbActive || o.mbDisappear) {
      b.msEntity = read.String("BreakEntity");
      b.msSound = read.String("BreakSound");
      b.msPS = read.String("BreakPS");
      // A file that leaves the thresholds out makes an object that hardly any impact breaks: even
      // 100 kg at 50 m/s comes to just 5000.
      b.mfMinImpulse = read.Float("BreakImpulse", 99999, kes::kForceRange);
      b.mfMinNormalSpeed = read.Float("BreakNormalSpeed", 99999, kes::kForceRange);
      b.mfMinPlayerImpulse = read.Float("BreakPlayerImpulse", 99999, kes::kForceRange);
      b.mfCenterForce = read.Float("BreakCenterForce", 0, kes::kForceRange);
      b.mbExplosion = read.Bool("BreakExplosion", false);
      b.mfExplosionRadius = read.Float("BreakExpl_Radius", 0, kes::kDistanceRange);
      b.mfExplosionMinDamage = read.Float("BreakExpl_MinDamage", 0);
      b.mfExplosionMaxDamage = read.Float("BreakExpl_MaxDamage", 0);
      b.mfExplosionMinForce = read.Float("BreakExpl_MinForce", 0, kes::kForceRange);
      b.mfExplosionMaxForce = read.Float("BreakExpl_MaxForce", 0, kes::kForceRange);
      b.mfExplosionMaxImpulse = read.Float("BreakExpl_MaxImpulse", 0, kes::kForceRange);
      b.mfExplosionMinMass = read.Float("BreakExpl_MinMass", 0, kes::kMassRange);
      b.mlExplosionStrength = read.Int("BreakExpl_Strength", 0);
      b.mbLightFlash = read.Bool("LightFlash", false);
      b.mLightFlashColor = read.Color("LightFlash_Color", kes::cColor(0, 0, 0, 0));
      b.mfLightFlashRadius = read.Float("LightFlash_Radius", 0, kes::kDistanceRange);
      b.mfLightFlashAddTime = read.Float("LightFlash_AddTime", 0, kes::kTimeRange);
      b.mfLightFlashNegTime = read.Float("LightFlash_NegTime", 0, kes::kTimeRange);
      b.mvLightFlashOffset = read.Vector3f("LightFlash_Offset", kes::cVector3f(0, 0, 0));
      o.mbEarRing = read.Bool("EarRing", false);
      o.mfEarRingMaxDist = read.Float("EarRing_MaxDist", 0, kes::kDistanceRange);
      o.mfEarRingTime = read.Float("EarRing_Time", 0, kes::kTimeRange);
      for (kes::iPhysicsBody* pBody : o.mvBodies) {
        if (pBody) pBody->SetVolatile(true);
      }
    }

    o.mbAttractEnemies = read.Bool("AttractEnemies", false);
    if (o.mbAttractEnemies) {
      o.mfAttractDistance = read.Float("AttractDistance", 0, kes::kDistanceRange);
      // With no subtypes listed the object lures nobody, as UpdateAttraction stops at an empty
      // list.
      kes::cString::GetStringVec(read.String("AttractSubtypes"), o.mvAttractSubtypes);
      o.mbAttractIsEaten = read.Bool("AttractIsEaten", false);
      o.mfAttractEatLength = read.Float("AttractEatLength", 0, kes::kTimeRange);
    }

    if (o.mInteractMode != eObjectInteractMode_Static) {
      // Indexed by the interact mode, so the order must follow eObjectInteractMode and a new mode
      // needs its own entry. The first belongs to static, which the test above keeps out.
      static const char* const kTuningKeys[] = {"", "MaxPushDist", "MaxMoveDist", "MaxGrabDist"};
      const float fDefault = mpInit && mpInit->mpGameConfig
                                 ? mpInit->mpGameConfig->GetFloat("Player", kTuningKeys[o.mInteractMode], 0)
                                 : 0;
      // The entity's own distance wins over the player's tuning value. With neither, the reach is
      // 0.
      o.mfMaxInteractDist = read.Float("MaxInteractDist", fDefault, kes::kDistanceRange);
      // The mode was written directly above, without SetInteractMode, so the flag is set here.
      o.mbHasInteraction = true;
    }

    o.mbDamageCharacter = read.Bool("DamageCharacter", false);
    if (o.mbDamageCharacter) {
      o.mfMinLinearDamageSpeed = read.Float("MinLinearDamageSpeed", 0, kes::kSpeedRange);
      o.mfMinAngularDamageSpeed = read.Float("MinAngularDamageSpeed", 0, kes::kSpeedRange);
      // Left out, a maximum speed is 0; with a minimum of 0 or more the range is then empty, and
      // any speed above the minimum does the full MaxDamage.
      o.mfMaxLinearDamageSpeed = read.Float("MaxLinearDamageSpeed", 0, kes::kSpeedRange);
      o.mfMaxAngularDamageSpeed = read.Float("MaxAngularDamageSpeed", 0, kes::kSpeedRange);
      o.mfMinDamage = read.Float("MinDamage", 0);
      o.mfMaxDamage = read.Float("MaxDamage", 0);
      o.mlDamageStrength = read.Int("DamageStrength", 0);
    }

    // One callback serves all the bodies and belongs to the object, whose destructor takes it off
    // them and deletes it.
    o.mpBodyCallback = new cGameObjectBodyCallback(mpInit, pObject);
    for (kes::iPhysicsBody* pBody : o.mvBodies) {
      if (pBody) pBody->AddBodyCallback(o.mpBodyCallback);
    }
  }
  // A still decoration (a banner, a picture) needs no body; what the player moves, what breaks,
  // vanishes, hurts or lures works only through one, so there its absence is a fault of the file.
  const bool bNeedsBody = pObject->mInteractMode != eObjectInteractMode_Static || pObject->mBreakProps.mbActive ||
                          pObject->mbDisappear || pObject->mbDamageCharacter || pObject->mbAttractEnemies;
  // Only a warning: the object is still registered and stays in the map.
  if (pObject->mvBodies.empty() && bNeedsBody) {
    kes::Warning("Object '%s' of entity file '%s' has no body\n", pObject->GetName().c_str(), msFileName.c_str());
  }

  if (!Register(pObject)) {
    // A refused object is still owned here. Its destructor unhooks the callback from the bodies.
    delete pObject;
    return;
  }
  pObject->SetUpTransMaterials();
  pObject->SetupBreakObject();
  // Needs both the lights from SetupEntity and the ForceLightOffset setting, so it cannot run
  // before the game element is read.
  pObject->SetupForceOffset();
}
