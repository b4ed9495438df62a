// The player's vitals, speed multipliers, footsteps, collide scripts and save hooks.
#include <algorithm>
#include <set>

#include "GameEntity.h"
#include "GameScriptsCommon.h"
#include "GameEntitySaveData.h"
#include "GameTrigger.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerDeath.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerGlobalSave.h"
#include "PlayerGlowStick.h"
#include "PlayerGroundRayCallback.h"
#include "PlayerMoveState.h"
#include "SaveGameTypes.h"
#include "TriggerHandler.h"
#include "game/Game.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"
#include "physics/SurfaceData.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Node3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundEntityData.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace {
// A footstep's noise lasts one logic step and is offered to the enemies at this priority.
constexpr int kFootStepNoisePriority = 10;
constexpr float kFootStepNoiseTime = 1.0f / 60;
// The noise comes from this far above the feet.
constexpr float kFootStepNoiseAboveFeet = 0.2f;
}  // namespace

// Damage falls into five steps, tested from the highest down. The bounds are exclusive: a damage
// of exactly 20 gives 1.5, and 20.5 gives 2.
float cPlayer::HitStrength(float afDamage) {
  if (afDamage > 80) return 4;
  if (afDamage > 50) return 3;
  if (afDamage > 20) return 2;
  if (afDamage > 10) return 1.5f;
  return 0.5f;
}

//-----------------------------------------------------------------------
// Vitals

void cPlayer::SetHealth(float afX) {
  // The top alone is clamped. Health 10 less a damage of 30 is kept as -20, and a later AddHealth
  // counts up from there.
  mfHealth = std::min(afX, 100.0f);
  if (mfHealth <= 0) mpDeath->Start();
}

void cPlayer::AddHealth(float afX) { SetHealth(mfHealth + afX); }

// The difficulty scales the damage before the hit strength is taken from it, so the effect shown
// matches the health lost: 60 is halved to 30 on easy (strength 2) and doubled to 120 on hard
// (strength 4). Nothing happens for zero or negative damage, so this can't be used to heal, nor
// while the map is changing.
void cPlayer::Damage(float afDamage, ePlayerDamageType aType) {
  if (afDamage <= 0) return;
  if (mpInit->mpMapHandler && mpInit->mpMapHandler->IsChangingMap()) return;
  if (mpInit->mDifficulty == eGameDifficulty_Easy) {
    afDamage /= 2;
  } else if (mpInit->mDifficulty == eGameDifficulty_Hard) {
    afDamage *= 2;
  }
  // Without this a dead player would get new damage effects, and SetHealth would start the death
  // again with each hit.
  if (IsDead()) return;
  mpDamage->Start(HitStrength(afDamage), aType);
  SetHealth(mfHealth - afDamage);
}

bool cPlayer::IsDead() { return mpDeath->IsActive(); }

void cPlayer::AddPower(float afX) {
  mfPower = kes::cMath::Clamp(mfPower + afX, 0.0f, 100.0f);
  // Tested on every call, also when power is added. The limit itself is not low yet: with a limit
  // of 10, a power of 10 runs nothing and 9.9 runs the callback. A script that calls AddPower in
  // turn finds the callback empty, so the two don't call each other without end.
  if (!msFlashLightLowCallback.empty() && mfFlashLightLowLimit > mfPower) {
    // Once: the callback is forgotten before it runs, so it cannot ask for itself again.
    const kes::tString sCommand = msFlashLightLowCallback + "()";
    msFlashLightLowCallback = "";
    mpInit->RunScriptCommand(sCommand);
  }
}

// Clamped at both ends, unlike health, and reaching 0 triggers nothing here.
void cPlayer::SetOxygen(float afX) { mfOxygen = kes::cMath::Clamp(afX, 0.0f, 100.0f); }
void cPlayer::AddOxygen(float afX) { SetOxygen(mfOxygen + afX); }

// The factor is stored first, then the current movement state sets up the body again, so the state
// finds the new value in place. The movement states must exist before this is called.
void cPlayer::SetSpeedMul(float afX) {
  mfSpeedMul = afX;
  mvMoveStates[mMoveState]->SetupBody();
}

void cPlayer::SetHealthSpeedMul(float afX) {
  mfHealthSpeedMul = afX;
  mvMoveStates[mMoveState]->SetupBody();
}

//-----------------------------------------------------------------------
// Footsteps

namespace {
/// The step sounds a surface has, in the order they are loaded: walking comes first in play.
const char* const kStepMoveTypes[] = {"walk", "run", "sneak"};

/// The sound entity of a step of a move type ("walk", "run", "sneak") on a surface's step type.
kes::tString StepSoundName(const kes::tString& asMoveType, const kes::tString& asStepType) {
  // The move type "walk" on a step type "wood" gives "player_step_walk_wood". FootStep and
  // QueueStepSounds both build their names here; if they differed, the sounds loaded ahead would
  // not be the ones played.
  return "player_step_" + asMoveType + "_" + asStepType;
}
}  // namespace

// Plays the step sound of the ground's surface and puts a matching noise into the world through
// the trigger handler. The surface comes from the material held by the ground ray callback, so a
// step without a material there is silent even when abForce is set.
void cPlayer::FootStep(float afVolMul, const kes::tString& asType, bool abForce) {
  // In the air there is no step, unless the caller forces one.
  if (mlGroundCount <= 0 && !abForce) return;
  kes::iPhysicsMaterial* pMaterial = mpGroundRayCallback->mpMaterial;
  if (pMaterial == nullptr) return;
  kes::cSurfaceData* pSurface = pMaterial->GetSurfaceData();
  if (pSurface == nullptr) {
    kes::Error("No surface data in material '%s'!\n", pMaterial->GetName().c_str());
    return;
  }
  // A surface without a step type is a normal case and stays silent, while a material without
  // surface data is reported as an error above.
  if (pSurface->GetStepType().empty() || mpInit->mpGame == nullptr) return;

  // The caller's type wins; an empty one means the type of the current movement state.
  const kes::tString sType = asType.empty() ? mvMoveStates[mMoveState]->msStepType : asType;
  const kes::tString sName = StepSoundName(sType, pSurface->GetStepType());
  kes::cSoundEntityData* pData = mpResources->GetSoundEntityManager()->CreateSoundEntity(sName);
  if (pData == nullptr) return;

  // The player's own step is played as a GUI sound, not from a place in the world, but goes to the
  // world's sound destination. Its volume is the caller's factor times that of the sound entity:
  // 0.5 times 0.8 gives 0.4.
  mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(pData->GetMainSoundName(), false,
                                                         afVolMul * pData->GetVolume(), kes::cVector3f(0, 0, 1),
                                                         kes::eSoundDest_World);
  // The noise reaches as far as the sound entity's maximum distance, whatever afVolMul is: a
  // quieter step is heard by the player as quieter, but its trigger has the same range.
  if (mpInit->mpTriggerHandler && mpCharBody) {
    auto* pTrigger = new cGameTrigger_Sound();
    pTrigger->mpSound = pData;
    mpInit->mpTriggerHandler->Add(pTrigger, eGameTriggerType_Sound,
                                  mpCharBody->GetFeetPosition() + kes::cVector3f(0, kFootStepNoiseAboveFeet, 0),
                                  kFootStepNoisePriority, kFootStepNoiseTime, pData->GetMaxDistance());
  }
}

// Lists the step sounds this map can need, for OnPostBufferSwap to load one at a time. The step
// types are gathered from the materials of all the bodies in the physics world, so the map's
// bodies must exist by now.
void cPlayer::QueueStepSounds() {
  // Cleared before the test for a world, so that names queued for an earlier map don't stay behind
  // when there is none.
  mvStepSoundsToLoad.clear();
  kes::iPhysicsWorld* pPhysicsWorld = GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return;
  // The set keeps each step type once, however many bodies share it.
  std::set<kes::tString> setStepTypes;
  kes::cPhysicsBodyIterator it = pPhysicsWorld->GetBodyIterator();
  while (it.HasNext()) {
    kes::iPhysicsMaterial* pMaterial = it.Next()->GetMaterial();
    kes::cSurfaceData* pSurface = pMaterial ? pMaterial->GetSurfaceData() : nullptr;
    if (pSurface && !pSurface->GetStepType().empty()) setStepTypes.insert(pSurface->GetStepType());
  }
  kes::cFileSearcher* pSearcher = mpResources->GetFileSearcher();
  for (const char* sMoveType : kStepMoveTypes) {
    for (const kes::tString& sStepType : setStepTypes) {
      const kes::tString sName = StepSoundName(sMoveType, sStepType);
      // Names without a sound entity file are left out, since a surface need not have a sound for
      // each move type. Without a file searcher nothing is queued, and the sounds are created when
      // a step first needs them.
      if (pSearcher && !pSearcher->GetFilePath(sName + ".snt").empty()) mvStepSoundsToLoad.push_back(sName);
    }
  }
  // OnPostBufferSwap takes names from the back, so the list is turned round to keep the wanted
  // order. With step types "stone" and "wood", walk_stone is taken first, then walk_wood, and the
  // sneak sounds come last.
  std::reverse(mvStepSoundsToLoad.begin(), mvStepSoundsToLoad.end());
}

// Loads the sounds of one queued entity per call, which spreads the work over many frames instead
// of stopping one for all of it.
void cPlayer::OnPostBufferSwap() {
  if (mvStepSoundsToLoad.empty() || mpInit->mpGame == nullptr) return;
  const kes::tString sName = mvStepSoundsToLoad.back();
  // Taken off before the sound entity is created, so a name that fails is dropped and not tried
  // again on the next frame.
  mvStepSoundsToLoad.pop_back();
  // Held as FootStep holds what it plays.
  kes::cSoundEntityData* pData = mpResources->GetSoundEntityManager()->CreateSoundEntity(sName);
  if (pData == nullptr) return;
  kes::cSoundHandler* pHandler = mpInit->mpGame->GetSound()->GetSoundHandler();
  for (const kes::tString* pSound :
       {&pData->GetMainSoundName(), &pData->GetStartSoundName(), &pData->GetStopSoundName()}) {
    // An entity may lack a start or stop sound; an empty name is not a file to load.
    if (!pSound->empty()) pHandler->LoadSoundData(*pSound);
  }
}

//-----------------------------------------------------------------------
// Collide scripts

cGameCollideScript* cPlayer::GetCollideScript(const kes::tString& asEntity) {
  auto it = m_mapCollideScripts.find(asEntity);
  return it == m_mapCollideScripts.end() ? nullptr : it->second;
}

// An entity has one script record with a function name for each type (enter, during, leave).
// Adding a type to an entity that already has a record changes that name and keeps the others, as
// well as whether the player is touching it.
void cPlayer::AddCollideScript(eGameCollideScriptType aType, const kes::tString& asFunc,
                               const kes::tString& asEntity) {
  if (cGameCollideScript* pScript = GetCollideScript(asEntity)) {
    pScript->msFuncName[aType] = asFunc;
    return;
  }
  iGameEntity* pEntity = mpInit->mpMapHandler ? mpInit->mpMapHandler->GetGameEntity(asEntity, true) : nullptr;
  if (pEntity == nullptr) {
    kes::Warning("Couldn't find entity '%s'%s\n", asEntity.c_str(), GenericScript::InCurrentMap().c_str());
    return;
  }
  auto* pScript = new cGameCollideScript();
  pScript->mpEntity = pEntity;
  pScript->msFuncName[aType] = asFunc;
  m_mapCollideScripts[asEntity] = pScript;
}

// The updating flag goes along because a script run by UpdateCollideScripts may remove a script,
// even its own. Erasing the entry then would break the loop that is running, which is why
// UpdateCollideScripts sweeps out the records marked mbDeleteMe after it.
void cPlayer::RemoveCollideScript(eGameCollideScriptType aType, const kes::tString& asEntity) {
  RemoveCollideScriptFrom(m_mapCollideScripts, mbUpdatingCollideScripts, aType, asEntity, "Player");
}

void cPlayer::RemoveCollideScriptWithChildEntity(iGameEntity* apEntity) {
  RemoveCollideScriptsWith(m_mapCollideScripts, mbUpdatingCollideScripts, apEntity);
}

void cPlayer::ClearCollideScripts() { DeleteCollideScripts(); }

void cPlayer::DeleteCollideScripts() {
  // The map owns the script records, so they are deleted before the entries go. The entities they
  // point to belong to others and are left alone.
  for (auto& entry : m_mapCollideScripts) delete entry.second;
  m_mapCollideScripts.clear();
}

// Tests the player's body against the entity's bodies and stops at the first that touches. Without
// a character body nothing touches, so UpdateCollideScripts then runs the leave function for what
// was touched before.
bool cPlayer::TouchesEntity(iGameEntity* apEntity) {
  kes::iPhysicsBody* pPlayerBody = mpCharBody ? mpCharBody->GetBody() : nullptr;
  if (pPlayerBody == nullptr) return false;
  kes::cCollideData collideData;
  // One contact point is enough for a yes or no.
  collideData.SetMaxSize(1);
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    // The cheap test of the bounding volumes comes first; the exact test of the shapes is made for
    // the bodies that pass it.
    if (!kes::cMath::CheckCollisionBV(*pPlayerBody->GetBoundingVolume(), *pBody->GetBoundingVolume())) continue;
    if (mpCharBody->GetWorld()->CheckShapeCollision(pPlayerBody->GetShape(), pPlayerBody->GetLocalMatrix(),
                                                    pBody->GetShape(), pBody->GetLocalMatrix(), collideData, 1)) {
      return true;
    }
  }
  return false;
}

void cPlayer::RunCollideCommand(const kes::tString& asFunc, const kes::tString& asEntity) {
  // A record often has a name for just one or two of the three types, so an empty one is no error.
  if (asFunc.empty()) return;
  // A function OnDoor and an entity "door1" give the command OnDoor("Player", "door1").
  mpInit->RunScriptCommand(asFunc + "(\"Player\", \"" + asEntity + "\")");
}

// Compares the touch of this step with that of the last one, kept in mbCollides. An entity touched
// in steps 2 to 4 runs enter in step 2, during in steps 3 and 4, and leave in step 5.
void cPlayer::UpdateCollideScripts() {
  mbUpdatingCollideScripts = true;
  for (auto& entry : m_mapCollideScripts) {
    cGameCollideScript* pScript = entry.second;
    // An inactive entity is skipped with mbCollides left as it was. If it is switched off while
    // touched, leave waits until it is active again and found not to be touched.
    if (pScript->mpEntity == nullptr || !pScript->mpEntity->IsActive()) continue;
    const bool bTouching = TouchesEntity(pScript->mpEntity);
    if (bTouching && !pScript->mbCollides) {
      RunCollideCommand(pScript->msFuncName[eGameCollideScriptType_Enter], entry.first);
      pScript->mbCollides = true;
    } else if (bTouching) {
      RunCollideCommand(pScript->msFuncName[eGameCollideScriptType_During], entry.first);
    } else if (pScript->mbCollides) {
      RunCollideCommand(pScript->msFuncName[eGameCollideScriptType_Leave], entry.first);
      pScript->mbCollides = false;
    }
  }
  mbUpdatingCollideScripts = false;

  // Now that no loop stands on the entries, the records marked for deletion can go. The erase
  // hands back the next entry, so the iterator is not advanced a second time.
  for (auto it = m_mapCollideScripts.begin(); it != m_mapCollideScripts.end();) {
    if (it->second->mbDeleteMe) {
      delete it->second;
      it = m_mapCollideScripts.erase(it);
    } else {
      ++it;
    }
  }
}

//-----------------------------------------------------------------------
// Saving

void cPlayer::AddSaveData(cSavedWorld* apSavedWorld) {
  for (auto& entry : m_mapCollideScripts) {
    cSaveGame_cGameCollideScript record;
    record.LoadFrom(entry.second);
    apSavedWorld->mlstCollideCallbacks.Add(record);
  }
}

void cPlayer::LoadSaveData(cSavedWorld* apSavedWorld) {
  kes::cContainerListIterator<cSaveGame_cGameCollideScript> it = apSavedWorld->mlstCollideCallbacks.GetIterator();
  while (it.HasNext()) {
    cSaveGame_cGameCollideScript& record = it.Next();
    // The record holds the entity's name, as a pointer has no meaning in a save. The map's
    // entities must therefore exist before this runs; a script whose entity is gone is dropped
    // with a warning and the rest still load.
    iGameEntity* pEntity =
        mpInit->mpMapHandler ? mpInit->mpMapHandler->GetGameEntity(record.msEntity, true) : nullptr;
    if (pEntity == nullptr) {
      kes::Warning("Couldn't find entity '%s'%s\n", record.msEntity.c_str(), GenericScript::InCurrentMap().c_str());
      continue;
    }
    auto* pScript = new cGameCollideScript();
    record.SaveTo(pScript);
    pScript->mpEntity = pEntity;
    // A script may already stand under this name, for instance one added as the map started. The
    // saved one replaces it, and the old one is deleted first or it would be lost; deleting null
    // does nothing.
    delete GetCollideScript(record.msEntity);
    m_mapCollideScripts[record.msEntity] = pScript;
  }
}

// Copies the player's state into apSave, to be read back by LoadFromGlobal. A value added here
// needs its counterpart there, with a range test if a bad number could do harm.
void cPlayer::SaveToGlobal(cPlayer_GlobalSave* apSave) {
  apSave->mlStat_NumOfSaves = mlStat_NumOfSaves;
  apSave->mlStat_NumOfNotes = mlStat_NumOfNotes;
  apSave->mlStat_Collectables = mlStat_Collectables;
  apSave->mlStat_GameTime = mlStat_GameTime;

  apSave->mfForwardUpMul = mfForwardUpMul;
  apSave->mfForwardRightMul = mfForwardRightMul;
  apSave->mfUpMul = mfUpMul;
  apSave->mfRightMul = mfRightMul;
  apSave->mbPickAtPoint = mbPickAtPoint;
  apSave->mbRotateWithPlayer = mbRotateWithPlayer;
  apSave->mbUseNormalMass = mbUseNormalMass;
  apSave->mfGrabMassMul = mfGrabMassMul;
  apSave->msHoldEntity = msHoldEntity;

  apSave->mbActive = mbActive;
  apSave->mfHeightAdd = mfHeightAdd;
  apSave->mfSpeedMul = mfSpeedMul;
  apSave->mfHealthSpeedMul = mfHealthSpeedMul;
  apSave->mfHeadMoveSizeMul = mfHeadMoveSizeMul;
  apSave->mfHeadMoveSpeedMul = mfHeadMoveSpeedMul;

  apSave->mState = mState;
  apSave->mMoveState = mMoveState;
  apSave->mCrossHairState = mCrossHairState;
  apSave->mbItemFlash = mbItemFlash;
  apSave->mfHealth = mfHealth;
  apSave->mfOxygen = mfOxygen;
  apSave->mfPower = mfPower;
  apSave->mfMass = mfMass;
  apSave->mbHasFlashlight = mbHasFlashlight;
  apSave->mbNoFallDamage = mbNoFallDamage;

  // Emptied first, so that saving twice into the same object doesn't list the camera's particle
  // systems twice.
  apSave->mvOnCameraPS.Clear();
  if (mpCamera) {
    kes::cEntityIterator it = mpCamera->GetAttachmentNode()->GetEntityIterator();
    while (it.HasNext()) {
      kes::iEntity* pEntity = it.Next();
      // The camera's node can carry other kinds of entities too. This test is also what makes the
      // cast below valid.
      if (pEntity->GetEntityType() != "ParticleSystem3D") continue;
      cPlayer_GlobalSave_CameraPS record;
      record.msName = pEntity->GetName();
      record.msFile = static_cast<kes::cParticleSystem3D*>(pEntity)->GetDataName();
      apSave->mvOnCameraPS.Add(record);
    }
  }

  apSave->mbFlashlightActive = mpFlashLight->IsActive();
  apSave->mbFlashlightDisabled = mpFlashLight->IsDisabled();
  apSave->mbGlowstickActive = mpGlowStick->IsActive();
  apSave->mbFlareActive = mpFlare->IsActive();
  apSave->mfFlareTime = mpFlare->GetTime();

  apSave->msFlashLightLowCallback = msFlashLightLowCallback;
  apSave->mfFlashLightLowLimit = mfFlashLightLowLimit;

  // The yaw is taken from the body and the pitch from the camera. Without a body or a camera the
  // fields in apSave keep what they held.
  if (mpCharBody) {
    apSave->mvPosition = mpCharBody->GetPosition();
    apSave->mfYaw = mpCharBody->GetYaw();
  }
  if (mpCamera) apSave->mfPitch = mpCamera->GetPitch();
}

// Puts the saved state back, testing numbers against their ranges so that a damaged save still
// gives a playable player. The order matters in places: the hold entity's name is needed before
// the hold factors, and the flare must be lit before its time is set. The position and turn come
// last.
void cPlayer::LoadFromGlobal(cPlayer_GlobalSave* apSave) {
  mlStat_NumOfSaves = apSave->mlStat_NumOfSaves;
  mlStat_NumOfNotes = apSave->mlStat_NumOfNotes;
  mlStat_Collectables = apSave->mlStat_Collectables;
  mlStat_GameTime = apSave->mlStat_GameTime;
  // A hold multiplies the hand's push by these: past them a body taken up would be flung. A
  // refused one takes what the entity that gave them gives when the map holds it, else the
  // entity files' default: nothing taken up is held with none.
  msHoldEntity = apSave->msHoldEntity;
  iGameEntity* pGiver =
      msHoldEntity.empty() || !mpInit->mpMapHandler ? nullptr : mpInit->mpMapHandler->GetGameEntity(msHoldEntity, false);
  const cHoldNumbers fileDefault;
  const cHoldNumbers given = pGiver ? pGiver->GetHoldNumbers() : fileDefault;
  // All five factors start from the file default, so they hold a usable value before any saved one
  // is looked at.
  mfForwardUpMul = fileDefault.mfForwardUpMul;
  mfForwardRightMul = fileDefault.mfForwardRightMul;
  mfUpMul = fileDefault.mfUpMul;
  mfRightMul = fileDefault.mfRightMul;
  mfGrabMassMul = fileDefault.mfGrabMassMul;
  const char* const sPush = "a push no hand gives";
  const cSavedAreaNumber vHold[] = {
      {{"mfForwardUpMul", apSave->mfForwardUpMul, kSavedSignedFactorRange, sPush, mfForwardUpMul},
       given.mfForwardUpMul},
      {{"mfForwardRightMul", apSave->mfForwardRightMul, kSavedSignedFactorRange, sPush, mfForwardRightMul},
       given.mfForwardRightMul},
      {{"mfUpMul", apSave->mfUpMul, kSavedSignedFactorRange, sPush, mfUpMul}, given.mfUpMul},
      {{"mfRightMul", apSave->mfRightMul, kSavedSignedFactorRange, sPush, mfRightMul}, given.mfRightMul},
      {{"mfGrabMassMul", apSave->mfGrabMassMul, kes::kFactorRange, "a pull no hand gives", mfGrabMassMul},
       given.mfGrabMassMul},
  };
  const std::string sKeptGiven = "the player keeps what '" + msHoldEntity + "' gives";
  LoadSavedScriptNumbers(vHold, apSave->msReadFrom, kSavedPlayerName,
                         pGiver ? sKeptGiven.c_str() : "the player keeps the entity files' default",
                         "the player keeps the entity files' default");
  mbPickAtPoint = apSave->mbPickAtPoint;
  mbRotateWithPlayer = apSave->mbRotateWithPlayer;
  mbUseNormalMass = apSave->mbUseNormalMass;

  SetActive(apSave->mbActive);
  // Taken as it stood, a height past reach put the camera out of the map (a black screen) and
  // every later save kept it so.
  constexpr kes::cNumberRange kHeightAddRange{-10, 10};
  const cSavedNumber vHeight[] = {
      {"mfHeightAdd", apSave->mfHeightAdd, kHeightAddRange, "higher than any player stands", mfHeightAdd}};
  // A saved height of 50 lies outside -10 to 10 and is refused with a warning; mfHeightAdd then
  // keeps the value it has.
  LoadSavedNumbers(vHeight, apSave->msReadFrom, kSavedPlayerName, "the player keeps his own");
  // Read into a local, not into mMoveState, so that the change goes through ChangeMoveState, which
  // needs to see the old state. The highest id allowed is 5 (swim); 6 is the count and is refused.
  // A state equal to the current one needs no change.
  ePlayerMoveState moveState = mMoveState;
  if (LoadSavedInt("mMoveState", apSave->mMoveState, 0, ePlayerMoveState_LastEnum - 1, "no way a player moves",
                   moveState, apSave->msReadFrom, kSavedPlayerName, "the player keeps his own") &&
      moveState != mMoveState) {
    ChangeMoveState(moveState, true);
  }
  // A loaded player starts in his normal state with his own cross-hair, whatever the save holds;
  // a value no player has is still told.
  ePlayerState state = ePlayerState_Normal;
  LoadSavedInt("mState", apSave->mState, 0, ePlayerState_LastEnum - 1, "no state of a player", state,
               apSave->msReadFrom, kSavedPlayerName, "the player keeps his own");
  eCrossHairState crossHair = eCrossHairState_None;
  LoadSavedInt("mCrossHairState", apSave->mCrossHairState, 0, eCrossHairState_LastEnum - 1, "no cross-hair",
               crossHair, apSave->msReadFrom, kSavedPlayerName, "the player keeps his own");

  mbItemFlash = apSave->mbItemFlash;
  // A health past full, or air or power past a full tank, is none the game gives: he starts full.
  constexpr kes::cNumberRange kHealthRange{kSavedHealthRange.mfMin, 100};
  constexpr kes::cNumberRange kTankRange{0, 100};
  // These values stand when a saved one is refused, which is how the player comes to have it full.
  float fHealth = 100, fOxygen = 100;
  const cSavedNumber vVitals[] = {
      {"mfHealth", apSave->mfHealth, kHealthRange, "more than full health", fHealth},
      {"mfOxygen", apSave->mfOxygen, kTankRange, "more than a full tank", fOxygen},
  };
  LoadSavedNumbers(vVitals, apSave->msReadFrom, kSavedPlayerName, "the player has it full");
  // Assigned directly and not through SetHealth, so loading doesn't start the death sequence.
  mfHealth = fHealth;
  mfOxygen = fOxygen;
  // Power is loaded apart from health and oxygen because its fallback differs: a refused value
  // leaves mfPower as it is instead of filling it.
  const cSavedNumber vPower[] = {{"mfPower", apSave->mfPower, kTankRange, "more than a full tank", mfPower}};
  LoadSavedNumbers(vPower, apSave->msReadFrom, kSavedPlayerName, "the player keeps his own");
  mbHasFlashlight = apSave->mbHasFlashlight;
  mbNoFallDamage = apSave->mbNoFallDamage;

  kes::cWorld3D* pWorld = mpScene ? mpScene->GetWorld3D() : nullptr;
  kes::cContainerVecIterator<cPlayer_GlobalSave_CameraPS> it = apSave->mvOnCameraPS.GetIterator();
  while (it.HasNext()) {
    cPlayer_GlobalSave_CameraPS& record = it.Next();
    // Without a world or a camera there is nothing to create or attach the systems to, so the
    // records are passed over.
    if (pWorld == nullptr || mpCamera == nullptr) continue;
    kes::cParticleSystem3D* pPS =
        pWorld->CreateParticleSystem(record.msName, record.msFile, kes::cVector3f(1, 1, 1), kes::cMatrixf::Identity);
    // The system is created with an identity matrix and hung on the camera, which then carries it
    // along.
    if (pPS) mpCamera->AttachEntity(pPS);
  }

  // These flags can switch something on but not off: a false one leaves the light as it is.
  if (apSave->mbFlashlightActive) mpFlashLight->SetActive(true);
  if (apSave->mbFlashlightDisabled) mpFlashLight->SetDisabled(true);
  if (apSave->mbGlowstickActive) mpGlowStick->SetActive(true);
  if (apSave->mbFlareActive) {
    // The time comes after lighting, which starts a new flare.
    mpFlare->SetActive(true);
    // Read into a local first, so that a refused time never reaches the flare and it keeps the
    // full time it was lit with.
    float fFlareTime = 0;
    const cSavedNumber vFlare[] = {
        {"mfFlareTime", apSave->mfFlareTime, kSavedCountdownRange, "longer than any flare burns", fFlareTime}};
    if (LoadSavedNumbers(vFlare, apSave->msReadFrom, kSavedPlayerName, "the flare burns as a new one")) {
      mpFlare->SetTime(fFlareTime);
    }
  }

  msFlashLightLowCallback = apSave->msFlashLightLowCallback;
  // The limit is compared with mfPower in AddPower, so it has the same range of 0 to 100. Nothing
  // is run here even if power is already below it; the next AddPower sees to that.
  const cSavedNumber vLow[] = {{"mfFlashLightLowLimit", apSave->mfFlashLightLowLimit, kTankRange,
                                "more than a full tank", mfFlashLightLowLimit}};
  LoadSavedNumbers(vLow, apSave->msReadFrom, kSavedPlayerName, "the player keeps his own");

  // A place out of the map, or a turn the camera can't take, is replaced by the map's start
  // position's, as when the map is entered without a save.
  const kes::tString sPlaceWhy =
      UnusableSavedPosition(apSave->mvPosition, pWorld ? pWorld->GetPhysicsWorld() : nullptr);
  const char* sTurnKey = "mfPitch";
  // An empty reason means the value is usable. Pitch and yaw count as one turn: if either is bad,
  // neither is taken from the save. The yaw is tested only when the pitch is good, so sTurnKey
  // names the one at fault and a single warning is given.
  kes::tString sTurnWhy = UnusableSavedNumber(apSave->mfPitch, kSavedPitchRange, "a pitch past straight up or down");
  if (sTurnWhy.empty()) {
    sTurnKey = "mfYaw";
    sTurnWhy = UnusableSavedNumber(apSave->mfYaw, kSavedYawRange, "more turns than any play makes");
  }
  if (!sPlaceWhy.empty()) {
    WarnSavedValue(apSave->msReadFrom, kSavedPlayerName, "", "mvPosition", sPlaceWhy,
                   "the player starts where the map places him");
  }
  if (!sTurnWhy.empty()) {
    WarnSavedValue(apSave->msReadFrom, kSavedPlayerName, "", sTurnKey, sTurnWhy,
                   "the player faces as the map's start position does");
  }
  // Place and turn are replaced independently. With a bad position and a good turn the flags are
  // true and false: the player stands at the map's start position but faces as he did when saved.
  if (!sPlaceWhy.empty() || !sTurnWhy.empty()) {
    PlaceAtStart(pWorld ? pWorld->GetFirstStartPosEntity() : nullptr, !sPlaceWhy.empty(), !sTurnWhy.empty());
  }
  if (mpCharBody) {
    if (sPlaceWhy.empty()) mpCharBody->SetPosition(apSave->mvPosition);
    if (sTurnWhy.empty()) mpCharBody->SetYaw(apSave->mfYaw);
  }
  // The yaw goes to the camera as well as to the body, so that the view and the walking direction
  // agree.
  if (mpCamera && sTurnWhy.empty()) {
    mpCamera->SetYaw(apSave->mfYaw);
    mpCamera->SetPitch(apSave->mfPitch);
  }
}
