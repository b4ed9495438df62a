/*
 * Lets the player save the game at a place in the map. Looking at the area within reach lights the
 * crosshair, and interacting at the same reach hands the area and its first body's position to the
 * save effect, which does the saving. The message, sound name and used flag are copied to and from
 * the save data, so they outlast a reload of the map.
 */
#include "GameSaveArea.h"

#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "Init.h"
#include "game/Game.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"

kBeginSerialize(cGameSaveArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVar(msMessageCat, kes::eSerializeType_String)
kSerializeVar(msMessageEntry, kes::eSerializeType_String)
kSerializeVar(msSound, kes::eSerializeType_String)
kSerializeVar(mbHasBeenUsed, kes::eSerializeType_Bool)
kEndSerialize()

namespace {
/// The reach of a save point, whatever the area's interaction range; compared in double
/// precision so that a float distance of exactly 2.1 counts as within.
constexpr double kSaveReach = 2.1;
}  // namespace

cGameSaveArea::cGameSaveArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_SaveArea;
  if (apInit && apInit->mpGame) msDescription = apInit->mpGame->GetResources()->Translate("Save", "DefaultDesc");
}

// NormalSave gave the save effect a pointer to this area, which would dangle if the effect were
// not told to drop it here.
cGameSaveArea::~cGameSaveArea() {
  if (mpInit && mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetSaveEffect()->ForgetSaveArea(this);
}

void cGameSaveArea::OnPlayerPick() {
  if (static_cast<double>(GetPickedDistance()) <= kSaveReach) {
    SetPlayerCrossHair(eCrossHairState_Active);
  }
}

void cGameSaveArea::OnPlayerInteract() {
  // An area without a first body cannot be used, since the effect needs that body's position.
  if (static_cast<double>(GetPickedDistance()) > kSaveReach || mvBodies.empty() || mvBodies[0] == nullptr) return;
  if (mpInit->mpEffectHandler)
    mpInit->mpEffectHandler->GetSaveEffect()->NormalSave(mvBodies[0]->GetWorldPosition(), this);
}

void cGameSaveArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameSaveArea_SaveData*>(apSaveData);
  pData->mvSize = GetAreaSize(this);
  pData->msMessageCat = msMessageCat;
  pData->msMessageEntry = msMessageEntry;
  pData->msSound = msSound;
  pData->mbHasBeenUsed = mbHasBeenUsed;
}

// The size is written on saving but not read back here; its entry in the serialised list leaves it
// to the owner.
void cGameSaveArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameSaveArea_SaveData*>(apSaveData);
  msMessageCat = pData->msMessageCat;
  msMessageEntry = pData->msMessageEntry;
  msSound = pData->msSound;
  mbHasBeenUsed = pData->mbHasBeenUsed;
}
