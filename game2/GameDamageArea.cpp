/*
 * Hurts or switches off what overlaps the area's box, at a set rate. Update counts a timer down
 * and starts a pass when it has run out. DamagePass takes the bodies near the box, drops those
 * that cannot be affected, tests the rest by shape and then treats the player, enemies, objects
 * and other entities differently. Saving and loading carry both the current numbers and the ones
 * the map's script gave, which serve as a fallback.
 */
#include "GameDamageArea.h"

#include <limits>

#include "GameAreaContents.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

kBeginSerialize(cGameDamageArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mfDamage, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfUpdatesPerSec, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptDamage, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptUpdatesPerSec, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mlStrength, kes::eSerializeType_Int32)
kSerializeVar(mbDisableObjects, kes::eSerializeType_Bool)
kSerializeVar(mbDisableEnemies, kes::eSerializeType_Bool)
kSerializeVar(msDamageSound, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mDamageType, kes::eSerializeType_Int32)
kEndSerialize()

cGameDamageArea::cGameDamageArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_DamageArea;
}

void cGameDamageArea::SetDamageType(int alType) {
  // Checked before the cast, so mDamageType cannot get a value outside the enum from here.
  if (alType < 0 || alType >= ePlayerDamageType_LastEnum) {
    kes::Warning("Damage area '%s' has no damage type %d; blood splash is used\n", msName.c_str(), alType);
    alType = ePlayerDamageType_BloodSplash;
  }
  mDamageType = static_cast<ePlayerDamageType>(alType);
}

void cGameDamageArea::Update(float afTimeStep) {
  // The timer starts at 0, so the first Update makes a pass at once. Time past zero is not carried
  // over: at rate 4 with steps of 0.1 s, the timer goes from 0.25 to -0.05 in three updates and
  // the fourth makes the pass, 0.4 s after the last.
  if (mfUpdateTimer > 0) {
    mfUpdateTimer -= afTimeStep;
    return;
  }
  // No rate means one pass and then none: the timer never runs out.
  mfUpdateTimer = mfUpdatesPerSec > 0 ? 1.0f / mfUpdatesPerSec : std::numeric_limits<float>::infinity();
  DamagePass();
}

void cGameDamageArea::DamagePass() {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pAreaBody == nullptr || pWorld == nullptr) return;
  cPlayer* pPlayer = GetPlayer();
  kes::iCharacterBody* pPlayerChar = pPlayer ? pPlayer->GetCharacterBody() : nullptr;
  kes::iPhysicsBody* pPlayerBody = pPlayerChar ? pPlayerChar->GetBody() : nullptr;

  kes::cCollideData collideData;
  // One contact is enough to know that a body touches, and BodyTouchesArea asks for no more than
  // one.
  collideData.SetMaxSize(1);
  for (kes::iPhysicsBody* pBody : GetCollidingBodiesNearArea(pWorld, pAreaBody)) {
    // The cast is unchecked: the user data of a listed body must be null or point to an
    // iGameEntity.
    auto* pEntity = static_cast<iGameEntity*>(pBody->GetUserData());
    if (pEntity) {
      // Entities without health left or already switched off are passed over, so they are not hit
      // again on later passes.
      if (pEntity->GetHealth() <= 0 || !pEntity->IsActive()) continue;
    } else if (pBody != pPlayerBody) {
      continue;
    }
    // The shape test is the costly step, so it comes after the filters above.
    if (!BodyTouchesArea(pWorld->GetPhysicsWorld(), pBody, pAreaBody, collideData)) continue;

    // A body without an entity got this far by being the player's, so pPlayer cannot be null here.
    if (pEntity == nullptr) {
      pPlayer->Damage(mfDamage, mDamageType);
      if (!msDamageSound.empty() && mpInit->mpGame)
        mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(msDamageSound, false, 1);
    } else if (pEntity->GetType() == eGameEntityType_Enemy && mbDisableEnemies) {
      // A worm is too big to switch off, and the pass ends with it.
      if (pEntity->GetSubType() == "Worm") return;
      // The enemy is switched off and takes no damage. Being inactive, it is skipped by later
      // passes until something activates it again.
      pEntity->SetActive(false);
    } else if (pEntity->GetType() == eGameEntityType_Object && mbDisableObjects) {
      pEntity->SetActive(false);
    } else {
      // Also reached by enemies and objects whose disable flag is off. Strength goes along with
      // the damage here, while the player's hit takes a damage type instead.
      pEntity->Damage(mfDamage, mlStrength);
    }
  }
}

void cGameDamageArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameDamageArea_SaveData*>(apSaveData);
  // The size comes from the body, as the area keeps no copy of its own.
  pData->mvSize = GetAreaSize(this);
  pData->mfDamage = mfDamage;
  pData->mfUpdatesPerSec = mfUpdatesPerSec;
  pData->mfScriptDamage = mfScriptDamage;
  pData->mfScriptUpdatesPerSec = mfScriptUpdatesPerSec;
  pData->mlStrength = mlStrength;
  pData->mbDisableObjects = mbDisableObjects;
  pData->mbDisableEnemies = mbDisableEnemies;
  pData->msDamageSound = msDamageSound;
  pData->mDamageType = mDamageType;
}

void cGameDamageArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameDamageArea_SaveData*>(apSaveData);
  // Damage past reach kills at a touch; updates without end hurt at every step.
  constexpr kes::cNumberRange kRateRange{0, 1000};
  // Set before the table below, which is built with them as the values to fall back on.
  mfScriptDamage = pData->mfScriptDamage;
  mfScriptUpdatesPerSec = pData->mfScriptUpdatesPerSec;
  // Each entry pairs a saved number, its allowed range and the member to fill with the script's
  // value for the same member. A rate of 0 is in range and means a single pass.
  const cSavedAreaNumber vNumbers[] = {
      {{"mfDamage", pData->mfDamage, kSavedAmountRange, "a damage no area does", mfDamage}, mfScriptDamage},
      {{"mfUpdatesPerSec", pData->mfUpdatesPerSec, kRateRange, "not a rate an area hurts at", mfUpdatesPerSec},
       mfScriptUpdatesPerSec},
  };
  LoadSavedAreaNumbers(vNumbers, pData->msReadFrom, msName);
  // A strength of -1 hurts whatever the toughness.
  LoadSavedInt("mlStrength", pData->mlStrength, -1, 1000, "no strength of a blow", mlStrength, pData->msReadFrom,
               msName, "the area keeps its own");
  mbDisableObjects = pData->mbDisableObjects;
  mbDisableEnemies = pData->mbDisableEnemies;
  msDamageSound = pData->msDamageSound;
  // The range is the same one SetDamageType accepts, so a number from a save cannot name a type
  // the player does not have.
  LoadSavedInt("mDamageType", pData->mDamageType, 0, ePlayerDamageType_LastEnum - 1, "no damage type", mDamageType,
               pData->msReadFrom, msName, "the area keeps its own");
}
