/*
 * Turns a loaded entity into a world item. AfterLoad wraps the entity in a cGameItem, lets
 * ReadGameElement fill it, and then registers it and adds it to the map handler. ReadGameElement
 * is static and works from its arguments alone, so AfterLoad passes it the loader's own
 * cItemTargets for translating texts and looking up the image.
 */
#include "GameItemLoader.h"

#include "GameItem.h"
#include "Init.h"
#include "InventoryItem.h"
#include "ItemTargets.h"
#include "MapHandler.h"
#include "system/Log.h"

cItemEntityLoader::cItemEntityLoader(const kes::tString& asName, cInit* apInit)
    : iGameEntityLoader(asName, apInit), mpTargets(new cItemTargets(apInit)) {}

cItemEntityLoader::~cItemEntityLoader() { delete mpTargets; }

void cItemEntityLoader::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                  kes::cWorld3D* apWorld) {
  const kes::tString sName = GetEntityName();
  // Checked before the item is created, so leaving here has nothing to free.
  if (!HasMapHandler(sName)) return;
  cGameItem* pItem = new cGameItem(mpInit, sName);
  SetupEntity(pItem, a_mtxTransform, apWorld);
  pItem->msSubType = msSubType;

  // An item whose file has no GAME element is still registered and added below, since
  // ReadGameElement only logs and returns.
  ReadGameElement(pItem, apRootElem, msFileName, mpTargets);

  Register(pItem);
  mpInit->mpMapHandler->AddGameItem(pItem);
}

void cItemEntityLoader::ReadGameElement(cGameItem* apItem, TiXmlElement* apRootElem, const kes::tString& asFile,
                                        cItemTargets* apTargets) {
  cItemFileData data;
  ReadItemElements(apRootElem, &data);
  if (!data.mbHasGame) {
    kes::Error("Couldn't find game element for entity '%s'\n", apItem->GetName().c_str());
    kes::Error("Item file '%s' has no GAME element\n", asFile.c_str());
    return;
  }
  WarnUnknownItemType(data, asFile);
  apItem->mfEnterFlashDist = data.mfEnterFlashDist;
  apItem->mfExitFlashDist = data.mfExitFlashDist;
  apItem->mbSkipRayCheck = data.mbSkipRayCheck;
  apItem->msImageFile = data.msImageFile;
  apItem->mbCanBeDropped = data.mbCanBeDropped;
  apItem->mbHasCount = data.mbHasCount;
  apItem->mlCount = data.mlCount;
  apItem->msPickUpSound = data.msPickUpSound;
  apItem->mItemType = data.mItemType;
  apItem->msHudModelFile = data.msHudModelFile;
  apItem->msHudModelName = data.msHudModelName;
  apItem->msGameName = TranslateItemText(apTargets, data.msNameCat, data.msNameEntry, asFile);
  apItem->msDescription = TranslateItemText(apTargets, data.msDescCat, data.msDescEntry, asFile);
  // The name is already stored at this point, so an image that can't be found is logged and the
  // item keeps its file name.
  if (!data.msImageFile.empty() && apTargets->FindFile(data.msImageFile).empty())
    kes::Error("Couldn't find image '%s' of item file '%s'\n", data.msImageFile.c_str(), asFile.c_str());
}
