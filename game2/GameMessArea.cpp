/*
 * Turns an area's name into its examination text when the area is created; its own save data adds
 * only the size.
 */
#include "GameMessArea.h"

#include "Init.h"
#include "game/Game.h"
#include "resources/Resources.h"
#include "system/Log.h"

kBeginSerialize(cGameMessArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kEndSerialize()

cGameMessArea::cGameMessArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_MessArea;
}

void cGameMessArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  static_cast<cGameMessArea_SaveData*>(apSaveData)->mvSize = GetAreaSize(this);
}

void cAreaLoader_GameMessArea::AfterCreate(iGameEntity* apEntity) {
  // The first part is the category, the second the entry: "Notes_Diary_2" takes Diary from Notes
  // and ignores the 2, so several areas can share a text.
  const kes::tString sSeparators = "_";
  kes::tStringVec vParts;
  kes::cString::GetStringVec(apEntity->GetName(), vParts, &sSeparators);
  if (vParts.size() < 2) {
    kes::Warning("Too few param for mess area '%s'\n", apEntity->GetName().c_str());
    return;
  }
  if (mpInit->mpGame) apEntity->msDescription = mpInit->mpGame->GetResources()->Translate(vParts[0], vParts[1]);
}
