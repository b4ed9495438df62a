/*
 * Takes the player to another map when a link is used within a fixed reach, or answers with a
 * sound and a message while it is locked. Everything the map change needs is held in the link and
 * handed to the map handler in one call. The fade times exist twice, as the values used for the
 * change and as the script's values, and saving keeps both.
 */
#include "GameLink.h"

#include "GameMessageHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "game/Game.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

kBeginSerialize(cGameLink_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVar(msMapFile, kes::eSerializeType_String)
kSerializeVar(msMapPos, kes::eSerializeType_String)
kSerializeVar(msStartSound, kes::eSerializeType_String)
kSerializeVar(msStopSound, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfFadeOutTime, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFadeInTime, kes::eSerializeType_Float32)
kSerializeVar(msLoadTextCat, kes::eSerializeType_String)
kSerializeVar(msLoadTextEntry, kes::eSerializeType_String)
kSerializeVar(mbLocked, kes::eSerializeType_Bool)
kSerializeVar(msLockedSound, kes::eSerializeType_String)
kSerializeVar(msLockedDesc, kes::eSerializeType_WString)
kSerializeVar(msLoadImage, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfScriptFadeOutTime, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptFadeInTime, kes::eSerializeType_Float32)
kEndSerialize()

namespace {
/// A link's fixed reach, whatever its interaction range; compared in double precision.
constexpr double kLinkReach = 1.8;
}  // namespace

cGameLink::cGameLink(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Link;
}

void cGameLink::OnPlayerPick() {
  // The crosshair shows for a locked link too. A distance of exactly 1.8 is within reach here and
  // in OnPlayerInteract, so what the crosshair offers can also be used.
  if (static_cast<double>(GetPickedDistance()) <= kLinkReach) {
    SetPlayerCrossHair(eCrossHairState_DoorLink);
  }
}

void cGameLink::OnPlayerInteract() {
  if (static_cast<double>(GetPickedDistance()) > kLinkReach) return;
  // Tested before the target map, so a locked link without a map still answers. Sound and message
  // are independent: either may be empty, and with both empty nothing happens.
  if (mbLocked) {
    if (!msLockedSound.empty() && mpInit->mpGame) {
      mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(msLockedSound, false, 1, kes::cVector3f(0, 0, 1),
                                                             kes::eSoundDest_Gui);
    }
    if (!msLockedDesc.empty() && mpInit->mpGameMessageHandler) mpInit->mpGameMessageHandler->Add(msLockedDesc);
    return;
  }
  // A link without a map file leads nowhere, and using it does nothing.
  if (msMapFile.empty() || mpInit->mpMapHandler == nullptr) return;
  mpInit->mpMapHandler->ChangeMap(msMapFile, msMapPos, msStartSound, msStopSound, mfFadeOutTime, mfFadeInTime,
                                  msLoadTextCat, msLoadTextEntry, msLoadImage);
}

void cGameLink::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  // The cast is unchecked, so the record must be a cGameLink_SaveData; the same holds when
  // loading.
  auto* pData = static_cast<cGameLink_SaveData*>(apSaveData);
  // Measured from the area at saving time, as the link keeps no size field here; LoadFromSaveData
  // does not read it back.
  pData->mvSize = GetAreaSize(this);
  pData->msMapFile = msMapFile;
  pData->msMapPos = msMapPos;
  pData->msStartSound = msStartSound;
  pData->msStopSound = msStopSound;
  pData->mfFadeOutTime = mfFadeOutTime;
  pData->mfFadeInTime = mfFadeInTime;
  pData->msLoadTextCat = msLoadTextCat;
  pData->msLoadTextEntry = msLoadTextEntry;
  pData->mbLocked = mbLocked;
  pData->msLockedSound = msLockedSound;
  pData->msLockedDesc = msLockedDesc;
  pData->msLoadImage = msLoadImage;
  pData->mfScriptFadeOutTime = mfScriptFadeOutTime;
  pData->mfScriptFadeInTime = mfScriptFadeInTime;
}

// Copies the fade times in use over the script's pair, so call it after they have been set; any
// earlier script values are lost.
void cGameLink::KeepScriptValues() {
  mfScriptFadeOutTime = mfFadeOutTime;
  mfScriptFadeInTime = mfFadeInTime;
}

void cGameLink::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameLink_SaveData*>(apSaveData);
  msMapFile = pData->msMapFile;
  msMapPos = pData->msMapPos;
  msStartSound = pData->msStartSound;
  msStopSound = pData->msStopSound;
  // A fade without end leaves the screen dark for good.
  mfScriptFadeOutTime = pData->mfScriptFadeOutTime;
  mfScriptFadeInTime = pData->mfScriptFadeInTime;
  // Each entry pairs a fade time, its permitted range and the member it is meant for with the
  // script's value. The script values must therefore be loaded before this table is built, or the
  // entries would start from the old ones.
  const cSavedAreaNumber vNumbers[] = {
      {{"mfFadeOutTime", pData->mfFadeOutTime, kes::kTimeRange, "longer than any play", mfFadeOutTime},
       mfScriptFadeOutTime},
      {{"mfFadeInTime", pData->mfFadeInTime, kes::kTimeRange, "longer than any play", mfFadeInTime},
       mfScriptFadeInTime},
  };
  LoadSavedAreaNumbers(vNumbers, pData->msReadFrom, msName);
  msLoadTextCat = pData->msLoadTextCat;
  msLoadTextEntry = pData->msLoadTextEntry;
  // Only the flag is restored; the locked sound and message wait for the next time the player uses
  // the link.
  mbLocked = pData->mbLocked;
  msLockedSound = pData->msLockedSound;
  msLockedDesc = pData->msLockedDesc;
  msLoadImage = pData->msLoadImage;
}
